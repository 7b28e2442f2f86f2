#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

class ILoadingView;

// Static facade of the loading screen. Show, Update and Hide before Init make a bare loading
// view first (it has no component yet, so it only remembers a Show), because start-up reports
// progress before the loading package is loaded.
class LoadingView {
public:
    static ILoadingView* impl();
    static void SetImpl(ILoadingView* view);

    // Takes an FGUILoadingData: creates the component from its package, attaches the loading
    // screen to it and initialises it.
    static void Init(const std::any& data);
    static void Show(int type);
    static void Update(double progress, const std::optional<std::string>& msg = std::nullopt,
                       const std::optional<std::string>& title = std::nullopt);
    static void Hide(std::function<void()> callback = {});
    static void LoadScene(const std::string& sceneName, std::function<void()> callback = {});
};
