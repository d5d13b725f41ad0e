/*
 * Answers what views ask about window, screen and cached pictures: a function set for the question
 * decides, otherwise a fallback does. After reset only the fallbacks answer.
 */
#include "core/views/ViewDisplay.h"

#include "core/data/AppContext.h"
#include "platform/ui/PresentationHost.h"

namespace paperlark {

// Held weakly, since the context keeps this object attached and a strong pointer back would keep
// both alive.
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
    // A set function has the last word: its empty answer does not lead on to the context's
    // replies.
    if (pictureCache_) return pictureCache_(key);
    const auto context = context_.lock();
    return context ? context->replies().catchImageDataWithKey(key) : std::nullopt;
}

void ViewDisplay::reset() {
    window_ = nullptr;
    screenSize_ = nullptr;
    screenMode_ = nullptr;
    pictureCache_ = nullptr;
}

}  // namespace paperlark
