#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

// The loading screen behind the LoadingView facade.
class ILoadingView {
public:
    virtual ~ILoadingView() = default;
    virtual void Init(const std::any& data) = 0;
    virtual void Show(int type) = 0;
    // A negative progress leaves the bar alone; an absent text leaves its element alone.
    virtual void UpdateProgress(double progress, const std::optional<std::string>& msg,
                                const std::optional<std::string>& title) = 0;
    virtual void Hide(std::function<void()> callback) = 0;
    virtual void LoadScene(const std::string& sceneName, std::function<void()> callback) = 0;
};
