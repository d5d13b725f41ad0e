#include "core/views/ViewEnvironment.h"

#include <mutex>
#include <utility>

#include "core/data/Services.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/PresentationHost.h"

namespace paperlark {

namespace {
struct Providers {
    ViewEnvironment::WindowProvider window;
    ViewEnvironment::SizeProvider screenSize;
    ViewEnvironment::ModeProvider screenMode;
    ViewEnvironment::DataProvider pictureCache;
    ViewEnvironment::ScreenFactory commentPage;
};

Providers& providers() {
    static Providers p;
    return p;
}
}  // namespace

std::shared_ptr<platform::View> ViewEnvironment::firstWindow() {
    auto& p = providers();
    return p.window ? p.window() : platform::presentationHost();
}

platform::Size ViewEnvironment::screenSize() {
    auto& p = providers();
    return p.screenSize ? p.screenSize() : platform::Size{320, 480};
}

std::optional<platform::Size> ViewEnvironment::screenModePixels() {
    auto& p = providers();
    if (p.screenMode) return p.screenMode();
    return std::nullopt;
}

bool ViewEnvironment::isSystemVersion7OrLater() {
    return platform::Device::current().systemVersionNumber() >= 7;
}

std::optional<std::string> ViewEnvironment::catchImageDataWithKey(const std::string& key) {
    auto& p = providers();
    if (p.pictureCache) return p.pictureCache(key);
    return services::replyCache()->catchImageDataWithKey(key);
}

std::shared_ptr<platform::ViewController> ViewEnvironment::newCommentPage() {
    auto& p = providers();
    return p.commentPage ? p.commentPage() : nullptr;
}

void ViewEnvironment::setFirstWindowProvider(WindowProvider provider) {
    providers().window = std::move(provider);
}
void ViewEnvironment::setScreenSizeProvider(SizeProvider provider) {
    providers().screenSize = std::move(provider);
}
void ViewEnvironment::setScreenModeProvider(ModeProvider provider) {
    providers().screenMode = std::move(provider);
}
void ViewEnvironment::setPictureCacheProvider(DataProvider provider) {
    providers().pictureCache = std::move(provider);
}
void ViewEnvironment::setCommentPageFactory(ScreenFactory factory) {
    providers().commentPage = std::move(factory);
}
void ViewEnvironment::reset() {
    providers() = Providers{};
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
