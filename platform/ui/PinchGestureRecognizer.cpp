/*
 * Measures the distance between two touches and turns it into a scale and gesture states. The
 * second touch fixes the starting distance, later moves compare against it, and reset clears both
 * values for the next gesture.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace platform {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(const std::weak_ptr<void>& target,
                                                                       Action action) {
    auto r = std::shared_ptr<PinchGestureRecognizer>(new PinchGestureRecognizer());
    if (action) r->addTarget(target, std::move(action));
    return r;
}

float PinchGestureRecognizer::distance() const {
    if (touches().size() < 2) return 0;
    Point a = touches()[0]->locationInWindow, b = touches()[1]->locationInWindow;
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(float s) {
    // Later moves continue from the given scale.
    float d = distance();
    // At a distance of 150, setting 1.5 makes the starting distance 100, so a move to 200 then
    // gives 2. With fewer than two touches, or a scale of zero or less, only scale_ changes.
    if (d > 0 && s > 0) startDistance_ = d / s;
    scale_ = s;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (this->touches().size() > 2) return fail();
    if (this->touches().size() == 2) startDistance_ = distance();
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    // Two touches at the same point give a starting distance of 0, which must not become the
    // divisor.
    if (touches().size() != 2 || startDistance_ <= 0) return;
    scale_ = distance() / startDistance_;
    if (state() == GestureState::Possible) {
        // Below 5 the state stays Possible although scale_ has already changed: 100 to 104 gives
        // 1.04 and no Began.
        if (std::fabs(distance() - startDistance_) >= 5) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    // Lifting one finger is enough to end a pinch that has begun.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (numberOfTouches() == 0 && state() == GestureState::Possible)
        fail();
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    startDistance_ = 0;
    scale_ = 1;
}

}  // namespace platform
