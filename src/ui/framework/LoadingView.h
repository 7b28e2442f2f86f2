#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

class ILoadingView;

// Static facade of the loading screen. Calls before a view is installed do nothing.
class LoadingView {
public:
    static void SetImpl(ILoadingView* view);
    static ILoadingView* impl();

    static void Init(const std::any& data);
    static void Show(int type);
    static void Update(double progress, const std::optional<std::string>& msg = std::nullopt,
                       const std::optional<std::string>& title = std::nullopt);
    static void Hide(std::function<void()> callback = {});
    static void LoadScene(const std::string& sceneName, std::function<void()> callback = {});
};
