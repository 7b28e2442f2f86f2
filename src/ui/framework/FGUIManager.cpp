#include "ui/framework/FGUIManager.h"

#include <algorithm>
#include <stdexcept>

#include "ui/framework/FGUIKey.h"

namespace {

const FGUIKey& AsFGUIKey(const UIKey& info) {
    const auto* key = dynamic_cast<const FGUIKey*>(&info);
    if (key == nullptr) {
        throw std::invalid_argument("screen key '" + info.key + "' is not a package screen key");
    }
    return *key;
}

}  // namespace

FGUIManager::FGUIManager() {
    showedMap.reserve(16);
}

FGUIManager::~FGUIManager() = default;

std::vector<std::pair<std::string_view, FGUIProxy*>>::iterator FGUIManager::FindShowed(
    std::string_view instanceKey) {
    return std::find_if(showedMap.begin(), showedMap.end(),
                        [&](const auto& entry) { return entry.first == instanceKey; });
}

void FGUIManager::Call(const UIKey& info, bool open) {
    Call(info, open, nullptr);
}

void FGUIManager::Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) {
    const FGUIKey& key = AsFGUIKey(info);
    const std::string& instanceKey = key.InstanceKey();
    if (open) {
        if (FindShowed(instanceKey) != showedMap.end()) {
            return;
        }
        auto found = instanceMap.find(instanceKey);
        if (found == instanceMap.end()) {
            // Filed before Init so that a proxy whose creation fails stays where it got to.
            found = instanceMap.emplace(instanceKey, std::make_unique<FGUIProxy>()).first;
            found->second->Init(key);
        }
        FGUIProxy* proxy = found->second.get();
        showedMap.emplace_back(found->first, proxy);
        proxy->Show(std::move(data));
        return;
    }
    const auto showed = FindShowed(instanceKey);
    if (showed == showedMap.end() || !instanceMap.contains(instanceKey)) {
        return;
    }
    FGUIProxy* proxy = showed->second;
    if (!proxy->_showing) {
        // Asked again from inside its own Hide (a mediator closing itself): the same close.
        return;
    }
    // Hide first: while the screen hides it is still open to anyone who asks. Hide may open or
    // close other screens, so the entry is looked up again; a Hide that throws still closes.
    const auto leave = [this, &instanceKey] {
        const auto closed = FindShowed(instanceKey);
        if (closed != showedMap.end()) {
            showedMap.erase(closed);
        }
    };
    try {
        proxy->Hide();
    } catch (...) {
        leave();
        throw;
    }
    leave();
}

bool FGUIManager::IsOpen(const UIKey& info) const {
    const std::string& instanceKey = AsFGUIKey(info).InstanceKey();
    return std::any_of(showedMap.begin(), showedMap.end(),
                       [&](const auto& entry) { return entry.first == instanceKey; });
}

void FGUIManager::CloseAll(const std::vector<const UIKey*>& excludes) {
    std::vector<const UIKey*> closing;
    for (const auto& [instanceKey, proxy] : showedMap) {
        if (std::find(excludes.begin(), excludes.end(), proxy->info) == excludes.end()) {
            closing.push_back(proxy->info);
        }
    }
    for (const UIKey* key : closing) {
        Call(*key, false, nullptr);
    }
}
