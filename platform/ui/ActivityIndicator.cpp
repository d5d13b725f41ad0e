#include "platform/ui/ActivityIndicator.h"

namespace platform {

std::shared_ptr<ActivityIndicator> ActivityIndicator::create(ActivityIndicatorStyle style) {
    return std::shared_ptr<ActivityIndicator>(new ActivityIndicator(style));
}

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : View({}), style_(style) {
    setStyle(style);
    setUserInteractionEnabled(false);
    setOpaque(false);
    setHidden(true);
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle s) {
    style_ = s;
    float side = s == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    setFrame({frame().origin, {side, side}});
    color_ = s == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    if (!animating_) setHidden(on);
}

}  // namespace platform
