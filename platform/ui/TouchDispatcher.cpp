/*
 * Carries each touch to gesture recognisers and to the view under it. At touch-down the hit view
 * and the recognisers found from it up to the root are stored weakly in the touch, and later
 * phases reuse them, so a finger that leaves the view still reports to it. In each phase the
 * recognisers go first, those that have recognised then shut out undecided rivals, and only after
 * that is it settled whether the view gets the phase, a cancel or nothing.
 */
#include "platform/ui/TouchDispatcher.h"

#include <algorithm>

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

bool insideControl(const std::shared_ptr<View>& hit, const std::shared_ptr<View>& owner) {
    // The walk stops before the owner, so an owner that is itself a control doesn't count.
    for (auto v = hit; v && v != owner; v = v->superview())
        if (std::dynamic_pointer_cast<Control>(v)) return true;
    return false;
}

void collectRecognizers(Touch& touch, const std::shared_ptr<View>& hit) {
    touch.gestureRecognizers.clear();
    // Goes from the hit view outwards, so inner recognisers see the touch before outer ones.
    for (auto v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            // Lets a button keep its touch when a view around it has a yielding recogniser.
            // Recognisers on the hit view itself are exempt.
            if (v != hit && r->yieldsToControls() && insideControl(hit, v)) continue;
            // dispatch passes over finished recognisers, so one left from an earlier touch must be
            // reset to take part again.
            if (r->isFinished()) r->reset();
            if (auto d = r->delegate(); d && !d->shouldReceiveTouch(*r, touch)) continue;
            touch.gestureRecognizers.push_back(r);
        }
    }
}

std::vector<std::shared_ptr<GestureRecognizer>> alive(const Touch& touch) {
    // Strong references keep the recognisers alive through the phase even if a handler removes one
    // from its view.
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (auto& w : touch.gestureRecognizers)
        if (auto r = w.lock()) out.push_back(r);
    return out;
}

// A recogniser that has recognised makes the undecided ones fail unless both may run together.
void excludeOthers(const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers) {
    for (auto& winner : recognizers) {
        if (!winner->hasRecognized()) continue;
        for (auto& other : recognizers) {
            // Only undecided recognisers are shut out; two that have both recognised carry on side
            // by side.
            if (other == winner || other->state() != GestureState::Possible) continue;
            if (winner->canRecognizeSimultaneouslyWith(*other)) continue;
            other->touchesCancelled({}, Event{});
        }
    }
}

void deliverToView(View& view, const TouchSet& one, TouchPhase phase, const Event& event) {
    switch (phase) {
        case TouchPhase::Began:
            view.touchesBegan(one, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view.touchesMoved(one, event);
            break;
        case TouchPhase::Ended:
            view.touchesEnded(one, event);
            break;
        case TouchPhase::Cancelled:
            view.touchesCancelled(one, event);
            break;
    }
}

void deliverToRecognizer(GestureRecognizer& r, const TouchSet& one, TouchPhase phase, const Event& event) {
    switch (phase) {
        case TouchPhase::Began:
            r.touchesBegan(one, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            r.touchesMoved(one, event);
            break;
        case TouchPhase::Ended:
            r.touchesEnded(one, event);
            break;
        case TouchPhase::Cancelled:
            r.touchesCancelled(one, event);
            break;
    }
}

}  // namespace

std::shared_ptr<Touch> TouchDispatcher::makeTouch(Point location, int tapCount) {
    auto t = std::make_shared<Touch>();
    // Both positions start equal, so a new touch shows no movement.
    t->locationInWindow = t->previousLocationInWindow = location;
    t->tapCount = tapCount;
    return t;
}

void TouchDispatcher::moveTouch(const std::shared_ptr<Touch>& touch, Point location) {
    // The old position must be saved before it is overwritten.
    touch->previousLocationInWindow = touch->locationInWindow;
    touch->locationInWindow = location;
}

void TouchDispatcher::dispatch(const std::shared_ptr<View>& window, const TouchSet& touches, TouchPhase phase,
                               double timestamp) {
    if (!window) return;
    Event event{touches, timestamp};
    for (auto& touch : touches) {
        touch->phase = phase;
        touch->timestamp = timestamp;
        if (phase == TouchPhase::Began) {
            // Pending layout is done first, so the hit test works with current frames.
            window->layoutIfNeeded();
            auto hit = window->hitTest(window->convertPointFromView(touch->locationInWindow, nullptr));
            touch->view = hit;
            touch->window = window;
            touch->cancelledForView = false;
            // With no view hit, this leaves the list empty and the touch reaches nobody.
            collectRecognizers(*touch, hit);
        }
        // Touches are delivered one by one, while the event still carries the whole set.
        TouchSet one{touch};
        auto recognizers = alive(*touch);
        // The state is checked right before each delivery, as an earlier recogniser's handler may
        // have changed it.
        for (auto& r : recognizers)
            if (r->isEnabled() && !r->isFinished()) deliverToRecognizer(*r, one, phase, event);
        excludeOthers(recognizers);

        auto view = touch->view.lock();
        bool taken = std::any_of(recognizers.begin(), recognizers.end(),
                                 [](const auto& r) { return r->hasRecognized() && r->cancelsTouchesInView(); });
        if (view && !touch->cancelledForView) {
            // The view has already seen this touch begin, so it gets one cancel in place of the
            // phase, and the flag keeps later phases from it.
            if (taken && phase != TouchPhase::Began) {
                touch->cancelledForView = true;
                deliverToView(*view, one, TouchPhase::Cancelled, event);
            } else if (!taken) {
                deliverToView(*view, one, phase, event);
            } else {
                // Recognised already at touch-down: the view never saw the touch, so no cancel is
                // owed.
                touch->cancelledForView = true;
            }
        }
        // A finished recogniser that still follows another finger is left alone until that one is
        // gone too.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            for (auto& r : recognizers)
                if (r->isFinished() && r->numberOfTouches() == 0) r->reset();
    }
}

}  // namespace platform
