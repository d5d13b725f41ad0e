/*
 * Turns touch positions in window coordinates into a drag with a translation and a velocity.
 * touchesBegan sets the start point, touchesMoved follows the front touch and takes the state from
 * Possible to Began to Changed, and touchesEnded closes the drag when no touch is left.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace platform {

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(const std::weak_ptr<void>& target, Action action) {
    auto r = std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer());
    if (action) r->addTarget(target, std::move(action));
    return r;
}

Point PanGestureRecognizer::translationInView(const std::shared_ptr<const View>&) const {
    return {current_.x - start_.x, current_.y - start_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const std::shared_ptr<const View>&) {
    // Moves the start so that current minus start gives the wanted translation; zero restarts the
    // count from here.
    start_ = {current_.x - translation.x, current_.y - translation.y};
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // A finger added to a running drag makes the counts differ, so the start stays put.
    if (touches.empty() || this->touches().size() != touches.size()) return;
    start_ = current_ = touches.front()->locationInWindow;
    lastTime_ = event.timestamp;
    velocity_ = {};
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    Point p = touches.front()->locationInWindow;
    double dt = event.timestamp - lastTime_;
    // Two events with the same time keep the old velocity, which avoids dividing by zero.
    if (dt > 0) velocity_ = {float((p.x - current_.x) / dt), float((p.y - current_.y) / dt)};
    lastTime_ = event.timestamp;
    current_ = p;
    if (state() == GestureState::Possible) {
        // A move of (6, 8) is exactly 10 points and begins the drag; (6, 7) is about 9.2 and does
        // not.
        if (std::hypot(p.x - start_.x, p.y - start_.y) >= kHysteresis) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (numberOfTouches() > 0) return;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

}  // namespace platform
