/*
 * Recognises a press by waiting on a timeout that starts at touch down. Moving too far or lifting
 * early fails the gesture while it is still Possible; otherwise the timeout begins it, and later
 * moves and the last lift report Changed and Ended.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace platform {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(const std::weak_ptr<void>& target,
                                                                               Action action) {
    auto r = std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer());
    if (action) r->addTarget(target, std::move(action));
    return r;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // Goes on only when the new touches are all the touches held. A finger joining one already
    // down neither restarts the timeout nor moves start_.
    if (touches.empty() || this->touches().size() != touches.size()) return;
    start_ = touches.front()->locationInWindow;
    scheduleTimeout(minimumPressDuration_, [this] {
        if (state() == GestureState::Possible && numberOfTouches() > 0) setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    Point p = touches.front()->locationInWindow;
    if (state() == GestureState::Possible) {
        // Measured in a straight line from the start, not along the path. With a limit of 10, a
        // shift of 6 and 8 is exactly 10 and still passes.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) fail();
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    // The gesture ends with the last finger, not the first one lifted.
    if (numberOfTouches() > 0) return;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

}  // namespace platform
