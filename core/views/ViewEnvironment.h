#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

class AppContext;

// What the widgets ask of the running application's display: its first window, the screen and the
// picture cache. The application sets a provider for each at start in its context
// (ViewDisplay::of); until then the answers suit a bare 320 x 480 phone.
class ViewDisplay {
public:
    using WindowProvider = std::function<std::shared_ptr<platform::View>()>;
    using SizeProvider = std::function<platform::Size()>;
    using ModeProvider = std::function<std::optional<platform::Size>()>;
    using DataProvider = std::function<std::optional<std::string>(const std::string&)>;

    explicit ViewDisplay(AppContext& context);
    // The display of context, made on first use.
    static ViewDisplay& of(AppContext& context);

    // The application's first window; by default the platform's presentation host.
    std::shared_ptr<platform::View> firstWindow() const;
    // The main screen's bounds in points.
    platform::Size screenSize() const;
    // The size in pixels of the main screen's current display mode, if it reports one.
    std::optional<platform::Size> screenModePixels() const;
    // The application delegate's picture cache: the bytes kept under key, if any; by default the reply
    // store's of the display's context.
    std::optional<std::string> catchImageDataWithKey(const std::string& key) const;

    void setFirstWindowProvider(WindowProvider provider) { window_ = std::move(provider); }
    void setScreenSizeProvider(SizeProvider provider) { screenSize_ = std::move(provider); }
    void setScreenModeProvider(ModeProvider provider) { screenMode_ = std::move(provider); }
    void setPictureCacheProvider(DataProvider provider) { pictureCache_ = std::move(provider); }

private:
    std::weak_ptr<AppContext> context_;
    WindowProvider window_;
    SizeProvider screenSize_;
    ModeProvider screenMode_;
    DataProvider pictureCache_;
};

// What the shared widgets ask of the running application, as free calls for code below the screens: the
// installed context's display (ViewDisplay; the login state is the session's, core/data/Session.h; whether
// pictures may load now is the device's, services::device()->isWiFiConnect()), and the shipped pictures and
// texts, which are the same for every context.
class ViewEnvironment {
public:
    using WindowProvider = ViewDisplay::WindowProvider;
    using SizeProvider = ViewDisplay::SizeProvider;
    using ModeProvider = ViewDisplay::ModeProvider;
    using DataProvider = ViewDisplay::DataProvider;

    // The application's first window; by default the platform's presentation host.
    static std::shared_ptr<platform::View> firstWindow();
    // The main screen's bounds in points.
    static platform::Size screenSize();
    // The size in pixels of the main screen's current display mode, if it reports one.
    static std::optional<platform::Size> screenModePixels();
    // Whether the system draws with the version 7 look (the platform's system version).
    static bool isSystemVersion7OrLater();
    // The application delegate's picture cache: the bytes kept under key, if any.
    static std::optional<std::string> catchImageDataWithKey(const std::string& key);

    static void setFirstWindowProvider(WindowProvider provider);
    static void setScreenSizeProvider(SizeProvider provider);
    static void setScreenModeProvider(ModeProvider provider);
    static void setPictureCacheProvider(DataProvider provider);
    // The installed context's display back to the defaults.
    static void reset();

    // A picture of the application's resources by name (the "@2x" one on a 2x screen), or null.
    static std::shared_ptr<const platform::Image> imageNamed(const std::string& name);
    // A picture file of the resources folder read by its exact name ("countTips.png"), or null.
    static std::shared_ptr<const platform::Image> imageAtResourcePath(const std::string& fileName);
    // The text shown for a key of the localized-string table; the key itself when there is no entry.
    static std::string localizedString(const std::string& key);
};

}  // namespace paperlark
