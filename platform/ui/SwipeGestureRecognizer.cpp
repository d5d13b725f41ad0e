/*
 * Measures a stroke from where the first touches landed and decides once it is long enough.
 * touchesBegan records the start, touchesMoved ends the gesture as recognised or failed, and
 * touchesEnded fails what is still undecided.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace platform {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(const std::weak_ptr<void>& target,
                                                                       Action action) {
    auto r = std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer());
    if (action) r->addTarget(target, std::move(action));
    return r;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (this->touches().size() > std::size_t(touchesRequired_)) return fail();
    // Holds only when the touches just landed are the whole tracked set, so a second finger
    // arriving later doesn't move the start point or restart the clock.
    if (!touches.empty() && this->touches().size() == touches.size()) {
        start_ = touches.front()->locationInWindow;
        startTime_ = event.timestamp;
    }
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    if (touches.empty() || state() != GestureState::Possible) return;
    Point p = touches.front()->locationInWindow;
    float dx = p.x - start_.x, dy = p.y - start_.y;
    float major = std::max(std::fabs(dx), std::fabs(dy));
    // A short stroke may still grow, so it fails only when a move arrives after the time limit.
    if (major < kMinimumDistance) {
        if (event.timestamp - startTime_ > kMaximumDuration) fail();
        return;
    }
    if (event.timestamp - startTime_ > kMaximumDuration) return fail();
    // Too many fingers already failed in touchesBegan; this catches too few.
    if (this->touches().size() != std::size_t(touchesRequired_)) return fail();
    // Window y grows downwards, so a positive dy is a swipe down. An exact diagonal counts as
    // horizontal here, then fails the axis test below.
    unsigned dir = std::fabs(dx) >= std::fabs(dy) ? (dx > 0 ? SwipeRight : SwipeLeft) : (dy > 0 ? SwipeDown : SwipeUp);
    // The stroke must be mostly along its axis.
    float minor = std::min(std::fabs(dx), std::fabs(dy));
    // Example: dx = 60, dy = -20 gives right with minor 20 against a limit of 30, and passes if
    // right is allowed; dy = -40 would fail.
    if ((direction_ & dir) && minor <= major / 2)
        setState(GestureState::Ended);
    else
        fail();
}

// Any lifted finger ends an undecided gesture, even if others are still down.
void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == GestureState::Possible) fail();
}

}  // namespace platform
