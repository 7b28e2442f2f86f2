#include "app/LoadingOnces.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"

LoadingOnces* LoadingOnces::Instance = nullptr;

LoadingOnces::LoadingOnces(bool isLogEnabled) : isLogEnabled(isLogEnabled) {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Instance = nullptr; });
        return true;
    }();
    (void)registered;
}

LoadingOnces::~LoadingOnces() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void LoadingOnces::Awake() {
    currentGameLanguage = GameLanguage::English;
    Instance = this;
    DontDestroyOnLoad(&gameObject());
}

void LoadingOnces::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void LoadingOnces::RegisterComponentType() {
    using platform::assets::AssetError;
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            if (!params.is_object()) {
                throw AssetError("LoadingOnces: parameters must be an object");
            }
            bool isLogEnabled = true;
            for (const auto& [key, value] : params.items()) {
                if (key != "isLogEnabled") {
                    throw AssetError("LoadingOnces: unknown member '" + key + "'");
                }
                if (!value.is_boolean()) {
                    throw AssetError("LoadingOnces: 'isLogEnabled' must be true or false");
                }
                isLogEnabled = value.get<bool>();
            }
            object.AddComponent<LoadingOnces>(isLogEnabled);
        });
}
