// What the shared widgets learn of the running application: its first window, the screen and where fetched
// pictures are kept.
#include "app/AppDelegate.h"

#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace paperlark {

void AppDelegate::installViewEnvironment() {
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    ViewEnvironment::setFirstWindowProvider([weak]() -> std::shared_ptr<platform::View> {
        // The first window on show (one made before the application's and hidden never shows a message).
        const auto windows = platform::Application::shared().windows();
        for (const auto& window : windows)
            if (window && !window->isHidden()) return window;
        if (!windows.empty()) return windows.front();
        // Before the window is shown, widgets made during the launch still go onto it.
        auto self = weak.lock();
        return self ? self->window() : nullptr;
    });
    ViewEnvironment::setScreenSizeProvider([] { return platform::Screen::main().bounds().size; });
    ViewEnvironment::setScreenModeProvider([]() -> std::optional<platform::Size> {
        const auto& screen = platform::Screen::main();
        if (screen.currentMode() == platform::ScreenMode::None) return std::nullopt;
        return screen.currentModeSize();
    });
    // The remote pictures' disk cache; without one a fetched picture has nowhere to go and never shows.
    platform::ImageLoader::shared().setCacheDirectory(platform::Sandbox::caches() + "/images");
}

}  // namespace paperlark
