#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/events/EventHandlerAttribute.h"
#include "core/events/EventHandlerFunc.h"

// The marked handler methods a class declares itself (not those of its bases), in order:
//
//   class Main : public BehaviourEvent {
//   public:
//       Main() { helper.Bind(this); }
//       static EventHandlerTable<Main> EventHandlers() {
//           EventHandlerTable<Main> table("Main");
//           table.Add<&Main::OnReady>("OnReady", {"ready", "restart"});
//           return table;
//       }
//       void OnReady(const UEvent& evt);
//   };
//
// Every class with its own table calls helper.Bind(this) in its constructor; base constructors
// run first, so base handlers are bound before derived ones. Bind(this) from a class without a
// table of its own binds nothing.
template <typename Self>
class EventHandlerTable {
public:
    struct Entry {
        EventHandlerAttribute marker;
        std::string method;
        // Makes the handler bound to an object of Self (passed as void*).
        EventHandlerFunc (*bind)(void* self);
    };

    explicit EventHandlerTable(std::string typeName) : typeName(std::move(typeName)) {}

    // Marks `Method` (void(const UEvent&), of Self or of a base) as the handler of `events`.
    template <auto Method>
    EventHandlerTable& Add(std::string method, std::initializer_list<std::string_view> events) {
        entries.push_back(Entry{EventHandlerAttribute(events), std::move(method),
                                [](void* self) -> EventHandlerFunc {
                                    return EventHandlerFunc::Bind<Method>(static_cast<Self*>(self));
                                }});
        return *this;
    }

    std::string typeName;
    std::vector<Entry> entries;
};
