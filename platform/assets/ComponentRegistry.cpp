/*
 * Keeps one process-wide map from type names to component factories. PrefabDescription asks Has
 * about a whole tree first and then calls Create for each component. The map starts empty and is
 * emptied again by a process reset, so registration has to be repeated after one.
 */
#include "platform/assets/ComponentRegistry.h"

#include <map>

#include "platform/assets/AssetError.h"
#include "platform/engine/Process.h"

namespace platform::assets {

namespace {

// The transparent comparator lets find take a string_view without building a string. The static
// flag makes the reset hook register once, however often this is called.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    static const bool registered = [] {
        engine::Process::OnReset([] { factories.clear(); });
        return true;
    }();
    (void)registered;
    return factories;
}

}  // namespace

void ComponentRegistry::Register(std::string type, Factory factory) {
    Factories()[std::move(type)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view type) {
    const auto& factories = Factories();
    return factories.find(type) != factories.end();
}

void ComponentRegistry::Create(std::string_view type, engine::GameObject& object,
                               const nlohmann::json& params) {
    const auto& factories = Factories();
    const auto found = factories.find(type);
    if (found == factories.end() || !found->second) {
        throw AssetError("Unknown component type '" + std::string(type) + "'");
    }
    // Copy: the factory may register further types while it runs.
    const Factory factory = found->second;
    factory(object, params);
}

}  // namespace platform::assets
