#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

// What the shared widgets ask of the running application: its first window, the screen (the login state
// is the session's, core/data/Session.h; whether pictures may load now is the device's,
// services::device()->isWiFiConnect()), the picture cache and the comment page. The
// application installs a provider for each at start; until then the answers suit a bare 320 x 480 phone with nobody
// logged in.
class ViewEnvironment {
public:
    using WindowProvider = std::function<std::shared_ptr<platform::View>()>;
    using SizeProvider = std::function<platform::Size()>;
    using ModeProvider = std::function<std::optional<platform::Size>()>;
    using FlagProvider = std::function<bool()>;
    using DataProvider = std::function<std::optional<std::string>(const std::string&)>;
    using ScreenFactory = std::function<std::shared_ptr<platform::ViewController>()>;

    // The application's first window; by default the platform's presentation host.
    static std::shared_ptr<platform::View> firstWindow();
    // The main screen's bounds in points.
    static platform::Size screenSize();
    // The size in pixels of the main screen's current display mode, if it reports one.
    static std::optional<platform::Size> screenModePixels();
    // Whether the system draws with the version 7 look (the platform's system version).
    static bool isSystemVersion7OrLater();
    // The application delegate's picture cache: the bytes kept under key, if any. By default the
    // installed application delegate's catchImageDataWithKey.
    static std::optional<std::string> catchImageDataWithKey(const std::string& key);
    // A new comment page of the article screens; null until the application installs a factory.
    static std::shared_ptr<platform::ViewController> newCommentPage();

    static void setFirstWindowProvider(WindowProvider provider);
    static void setScreenSizeProvider(SizeProvider provider);
    static void setScreenModeProvider(ModeProvider provider);
    static void setPictureCacheProvider(DataProvider provider);
    static void setCommentPageFactory(ScreenFactory factory);
    // Back to the defaults (tests).
    static void reset();

    // A picture of the application's resources by name (the "@2x" one on a 2x screen), or null.
    static std::shared_ptr<const platform::Image> imageNamed(const std::string& name);
    // A picture file of the resources folder read by its exact name ("countTips.png"), or null.
    static std::shared_ptr<const platform::Image> imageAtResourcePath(const std::string& fileName);
    // The text shown for a key of the localized-string table; the key itself when there is no entry.
    static std::string localizedString(const std::string& key);
};

}  // namespace paperlark
