#include "core/views/ViewEnvironment.h"

#include <utility>

#include "core/data/AppContext.h"

#include "core/data/Services.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/PresentationHost.h"

namespace paperlark {

ViewDisplay::ViewDisplay(AppContext& context) : context_(context.weak_from_this()) {}

ViewDisplay& ViewDisplay::of(AppContext& context) {
    return *context.attached<ViewDisplay>([&context] { return std::make_shared<ViewDisplay>(context); });
}

std::shared_ptr<platform::View> ViewDisplay::firstWindow() const {
    return window_ ? window_() : platform::presentationHost();
}

platform::Size ViewDisplay::screenSize() const {
    return screenSize_ ? screenSize_() : platform::Size{320, 480};
}

std::optional<platform::Size> ViewDisplay::screenModePixels() const {
    if (screenMode_) return screenMode_();
    return std::nullopt;
}

std::optional<std::string> ViewDisplay::catchImageDataWithKey(const std::string& key) const {
    if (pictureCache_) return pictureCache_(key);
    const auto context = context_.lock();
    return context ? context->replies().catchImageDataWithKey(key) : std::nullopt;
}

namespace {
ViewDisplay& display() {
    return ViewDisplay::of(*AppContext::installed());
}
}  // namespace

std::shared_ptr<platform::View> ViewEnvironment::firstWindow() {
    return display().firstWindow();
}

platform::Size ViewEnvironment::screenSize() {
    return display().screenSize();
}

std::optional<platform::Size> ViewEnvironment::screenModePixels() {
    return display().screenModePixels();
}

bool ViewEnvironment::isSystemVersion7OrLater() {
    return platform::Device::current().systemVersionNumber() >= 7;
}

std::optional<std::string> ViewEnvironment::catchImageDataWithKey(const std::string& key) {
    return display().catchImageDataWithKey(key);
}

void ViewEnvironment::setFirstWindowProvider(WindowProvider provider) {
    display().setFirstWindowProvider(std::move(provider));
}
void ViewEnvironment::setScreenSizeProvider(SizeProvider provider) {
    display().setScreenSizeProvider(std::move(provider));
}
void ViewEnvironment::setScreenModeProvider(ModeProvider provider) {
    display().setScreenModeProvider(std::move(provider));
}
void ViewEnvironment::setPictureCacheProvider(DataProvider provider) {
    display().setPictureCacheProvider(std::move(provider));
}
void ViewEnvironment::reset() {
    const auto context = AppContext::installed();
    ViewDisplay::of(*context) = ViewDisplay(*context);
}

std::shared_ptr<const platform::Image> ViewEnvironment::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto path = platform::Bundle::main().pathForImage(name);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

std::shared_ptr<const platform::Image> ViewEnvironment::imageAtResourcePath(const std::string& fileName) {
    auto path = platform::Bundle::main().pathForResource(fileName, "");
    return path ? platform::Image::imageWithContentsOfFile(*path, 1) : nullptr;
}

std::string ViewEnvironment::localizedString(const std::string& key) {
    // The application's Chinese texts for keys written in English; every other key is its own text.
    static const std::pair<const char*, const char*> kTable[] = {
        {"%i of %i", "%i / %i 页"},  // the PDF viewer's page number: page, then the page count
    };
    for (const auto& [english, chinese] : kTable)
        if (key == english) return chinese;
    return key;
}

}  // namespace paperlark
