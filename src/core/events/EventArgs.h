#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/events/EventArg.h"

#include "platform/engine/Process.h"

// An event argument holding one value, with a pool per T. Create() hands out pooled objects;
// Release() returns them. Objects made with the plain constructor are never pooled.
// @warning The pool owns its objects: a process reset frees them all, including any still held.
template <typename T>
class EventArgs : public EventArg {
public:
    static constexpr std::size_t kPoolRefill = 32;

    // Idle pooled objects of this type.
    static inline std::vector<EventArgs*> instances;

    bool pooled = false;
    T data{};

    EventArgs() = default;
    EventArgs(const EventArgs&) = delete;
    EventArgs& operator=(const EventArgs&) = delete;

    static EventArgs* Create() {
        RegisterResetOnce();
        if (instances.empty()) {
            for (std::size_t i = 0; i < kPoolRefill; ++i) {
                auto fresh = std::make_unique<EventArgs>();
                fresh->pooled = true;
                fresh->idle_ = true;
                instances.push_back(fresh.get());
                allocated_.push_back(std::move(fresh));
            }
        }
        EventArgs* taken = instances.back();
        instances.pop_back();
        taken->idle_ = false;
        return taken;
    }

    // A second release of the same object is ignored, so no object is handed out twice.
    void Release() override {
        if (pooled && !idle_) {
            idle_ = true;
            instances.push_back(this);
        }
    }

    std::string ToString() const override { return "[EventArgs:" + EventArg::Format(data); }

private:
    static void RegisterResetOnce() {
        static const bool registered = [] {
            platform::engine::Process::OnReset([] {
                instances.clear();
                allocated_.clear();
            });
            return true;
        }();
        (void)registered;
    }

    static inline std::vector<std::unique_ptr<EventArgs>> allocated_;
    bool idle_ = false;
};
