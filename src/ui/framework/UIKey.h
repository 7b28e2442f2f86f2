#pragma once

#include <string>
#include <utility>

// A screen key. Keys are compared by identity (the table in UINames holds the only instances
// game code uses), so they are neither copied nor moved once made.
class UIKey {
public:
    UIKey(std::string key, std::string layerId)
        : key(std::move(key)), layerId(std::move(layerId)) {}
    virtual ~UIKey() = default;
    UIKey(const UIKey&) = delete;
    UIKey& operator=(const UIKey&) = delete;

    // The screen's root component inside its package.
    const std::string key;
    // The layer that hosts the screen (a LayerIDS value).
    const std::string layerId;
};
