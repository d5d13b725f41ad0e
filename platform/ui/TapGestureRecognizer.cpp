/*
 * Counts taps until enough have been made, then ends the gesture. A tap counts when the last
 * finger lifts, provided the most fingers down at once matched the required number. Between taps a
 * timeout runs that fails the gesture unless the next touch cancels it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace platform {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(const std::weak_ptr<void>& target, Action action) {
    auto r = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer());
    if (action) r->addTarget(target, std::move(action));
    return r;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    cancelTimeout();
    // No finger is down yet, so a new tap begins and its finger count starts afresh.
    if (this->touches().empty()) maxTouches_ = 0;
    GestureRecognizer::touchesBegan(touches, event);
    maxTouches_ = std::max(maxTouches_, this->touches().size());
    if (maxTouches_ > std::size_t(touchesRequired_)) return fail();
    if (tapsSoFar_ == 0 && !touches.empty()) start_ = touches.front()->locationInWindow;
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (auto& t : touches)
        if (std::hypot(t->locationInWindow.x - start_.x, t->locationInWindow.y - start_.y) > kSlop) return fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (!this->touches().empty() || state() != GestureState::Possible) return;
    // Too many fingers already failed in touchesBegan, so this catches too few, such as one when
    // two are required.
    if (maxTouches_ != std::size_t(touchesRequired_)) return fail();
    if (++tapsSoFar_ >= taps_) return setState(GestureState::Ended);
    scheduleTimeout(kTapInterval, [this] { fail(); });
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    tapsSoFar_ = 0;
    maxTouches_ = 0;
}

}  // namespace platform
