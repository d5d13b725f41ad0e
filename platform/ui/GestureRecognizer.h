#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer, GestureRecognizer& other) {
        return false;
    }
};

// Watches the touches on its view (and the view's subviews) and reports a gesture to its targets.
// Touches reach it before the view; once it recognises, the view's touches are cancelled if
// cancelsTouchesInView.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;
    virtual std::string className() const { return "GestureRecognizer"; }

    // The action runs only while target is alive.
    void addTarget(const std::weak_ptr<void>& target, Action action);
    void removeAllTargets() { targets_.clear(); }

    std::shared_ptr<View> view() const { return view_.lock(); }
    void setView(const std::shared_ptr<View>& view) { view_ = view; }  // by View::addGestureRecognizer
    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // This one recognises only after other has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);

    Point locationInView(const std::shared_ptr<const View>& view) const;
    Point locationOfTouch(std::size_t index, const std::shared_ptr<const View>& view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // Fed by the touch dispatcher.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event) {}
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // A single tap on a superview leaves a tap on a control to the control.
    virtual bool yieldsToControls() const { return false; }
    // Back to Possible, forgetting touches; called when a gesture is over.
    virtual void reset();
    // Whether it has recognised (Began, Changed or Ended) and so owns its touches.
    bool hasRecognized() const {
        return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
    }
    bool isFinished() const {
        return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
    }

protected:
    GestureRecognizer() = default;
    // State changes notify the targets (Began, Changed, Ended, Cancelled) and the recognisers waiting
    // for this one to fail. Ended while a required recognizer is undecided waits for it.
    void setState(GestureState state);
    void fail() { setState(GestureState::Failed); }
    void forgetTouches(const TouchSet& touches);
    const TouchSet& touches() const { return touches_; }
    // Schedules a call on the main loop's clock, cancelled by reset().
    void scheduleTimeout(double seconds, std::function<void()> action);
    void cancelTimeout();

private:
    void sendActions();
    void requiredFailed();
    void requiredRecognized();
    bool waitingForRequired() const;

    struct Target {
        std::weak_ptr<void> owner;
        Action action;
    };
    std::vector<Target> targets_;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> required_;
    std::vector<std::weak_ptr<GestureRecognizer>> waiters_;
    TouchSet touches_;
    Point lastLocation_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool pendingRecognition_ = false;
    RunLoop::TaskId timeout_ = 0;
};

}  // namespace platform
