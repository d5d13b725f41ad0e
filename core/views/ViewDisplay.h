#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace paperlark {

class AppContext;

// What the widgets ask of the running application's display: its first window, the screen and the
// picture cache. Each context has one (ViewDisplay::of); the application sets a provider for each at
// start in its context; until then the answers suit a bare 320 x 480 phone. A screen asks its context's
// (ViewDisplay::of(*context())) and hands the display, or what it answers, down to the widgets it makes.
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
    // Every provider back to the default.
    void reset();

private:
    std::weak_ptr<AppContext> context_;
    WindowProvider window_;
    SizeProvider screenSize_;
    ModeProvider screenMode_;
    DataProvider pictureCache_;
};

}  // namespace paperlark
