/*
 * Provides the state machine, touch list and dependency handling that recognisers share. setState
 * asks the delegate before a gesture starts, may hold a recognition back while a required
 * recogniser is undecided, informs the waiters and then runs the actions. required_ and waiters_
 * are the two ends of a weak link, through which a failure releases a waiting recogniser and a
 * success makes it fail. reset() goes back to Possible directly and sends no actions.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace platform {

void GestureRecognizer::addTarget(const std::weak_ptr<void>& target, Action action) {
    if (action) targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && state_ != GestureState::Possible) {
        // A gesture in progress passes through Cancelled so that its targets hear of the end; from
        // other states the reset is silent.
        if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
        reset();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    // Both directions are stored: this recogniser polls required_, and the other one reports its
    // outcome through waiters_. Weak pointers keep the two from owning each other.
    required_.push_back(other);
    other->waiters_.push_back(weak_from_this());
}

// A yes from either delegate is enough, and each is asked with its own recogniser first.
bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
    auto mine = delegate();
    if (mine && mine->shouldRecognizeSimultaneouslyWith(*this, other)) return true;
    auto theirs = other.delegate();
    return theirs && theirs->shouldRecognizeSimultaneouslyWith(other, *this);
}

Point GestureRecognizer::locationInView(const std::shared_ptr<const View>& view) const {
    // With no touches left, the window position of the last one removed is used, so an action sent
    // after the finger lifts still has a location. Otherwise the result is the mean: touches at x
    // 10 and 30 give 20.
    if (touches_.empty()) return view ? view->convertPointFromView(lastLocation_, nullptr) : lastLocation_;
    Point sum;
    for (auto& t : touches_) {
        Point p = t->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / float(touches_.size()), sum.y / float(touches_.size())};
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const std::shared_ptr<const View>& view) const {
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    // A touch already held is skipped, as a duplicate would pull the mean location towards it.
    for (auto& t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
}

void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    forgetTouches(touches);
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event&) {
    forgetTouches(touches);
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        fail();
}

void GestureRecognizer::forgetTouches(const TouchSet& touches) {
    for (auto& t : touches) {
        auto it = std::find(touches_.begin(), touches_.end(), t);
        if (it == touches_.end()) continue;
        lastLocation_ = (*it)->locationInWindow;
        touches_.erase(it);
    }
}

void GestureRecognizer::reset() {
    cancelTimeout();
    touches_.clear();
    pendingRecognition_ = false;
    state_ = GestureState::Possible;
}

void GestureRecognizer::scheduleTimeout(double seconds, std::function<void()> action) {
    cancelTimeout();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timeout_ = RunLoop::main().schedule(seconds, [weak, action = std::move(action)] {
        if (auto self = weak.lock()) {
            // Cleared before the action runs, because the action may schedule a new timeout whose
            // id must not be overwritten. If the recogniser has died in the meantime, the action
            // does not run.
            self->timeout_ = 0;
            action();
        }
    });
}

void GestureRecognizer::cancelTimeout() {
    if (timeout_) RunLoop::main().cancel(timeout_);
    timeout_ = 0;
}

bool GestureRecognizer::waitingForRequired() const {
    for (auto& w : required_) {
        auto r = w.lock();
        // A required recogniser blocks until it has failed, so one that is still Possible blocks
        // too. Dead or disabled ones are ignored; they might never report a failure.
        if (r && r->isEnabled() && r->state() != GestureState::Failed) return true;
    }
    return false;
}

void GestureRecognizer::setState(GestureState state) {
    // An action or a waiter may drop the last outside reference, so this one keeps the object
    // alive until the method returns.
    auto keep = shared_from_this();
    bool starting = (state == GestureState::Began || state == GestureState::Ended) && state_ == GestureState::Possible;
    if (starting) {
        auto d = delegate();
        if (d && !d->gestureRecognizerShouldBegin(*this)) state = GestureState::Failed;
    }
    // A held recognition leaves state_ at Possible, so the delegate is asked again when
    // requiredFailed resumes it.
    if (starting && state != GestureState::Failed && waitingForRequired()) {
        // Recognised, but a recogniser this one depends on may still succeed: wait for it.
        pendingRecognition_ = true;
        return;
    }
    state_ = state;
    if (state == GestureState::Failed) {
        cancelTimeout();
        // Copied because a waiter's reaction can lead to changes in the list. A failure only
        // releases waiters; the return below skips the actions.
        auto waiters = waiters_;
        for (auto& w : waiters)
            if (auto r = w.lock()) r->requiredFailed();
        return;
    }
    // Waiters that are still Possible are made to fail before this recogniser's own actions run.
    if (state == GestureState::Began || state == GestureState::Ended) {
        auto waiters = waiters_;
        for (auto& w : waiters)
            if (auto r = w.lock()) r->requiredRecognized();
    }
    sendActions();
}

void GestureRecognizer::requiredFailed() {
    // With two required recognisers, the first failure stops here because the second still blocks;
    // the second failure lets the recognition through.
    if (!pendingRecognition_ || waitingForRequired()) return;
    pendingRecognition_ = false;
    setState(GestureState::Ended);
    reset();
}

void GestureRecognizer::requiredRecognized() {
    // A recogniser that has already left Possible is not pulled back by a later success of the one
    // it required.
    if (state_ != GestureState::Possible) return;
    pendingRecognition_ = false;
    setState(GestureState::Failed);
    reset();
}

void GestureRecognizer::sendActions() {
    // The copy lets an action add targets during the loop. The locked owner is held while its
    // action runs, and a dead owner gets no call.
    auto targets = targets_;
    for (auto& t : targets) {
        if (auto alive = t.owner.lock()) t.action(*this);
    }
}

}  // namespace platform
