/*
 * Turns a spinner by chaining single tasks on the main run loop. Starting, showing, entering a
 * window and drawing all lead to keepTurning(), which schedules one step while the spinner can be
 * seen; that step asks for a redraw and schedules the next. The spoke is worked out from the
 * loop's clock and not counted, so a late step does not make the spinner lag.
 */
#include "platform/ui/ActivityIndicator.h"

#include <cmath>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/SyncWait.h"

namespace platform {

namespace {
constexpr double kStepSeconds = SyncWait::kFrameMilliseconds / 1000.0;
}

std::shared_ptr<ActivityIndicator> ActivityIndicator::create(ActivityIndicatorStyle style) {
    return std::shared_ptr<ActivityIndicator>(new ActivityIndicator(style));
}

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : View({}), style_(style) {
    setStyle(style);
    setUserInteractionEnabled(false);
    setOpaque(false);
    // Not turning yet: nothing to stop.
    View::setHidden(true);
}

ActivityIndicator::~ActivityIndicator() {
    cancelStep();
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle s) {
    style_ = s;
    float side = s == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    setFrame({frame().origin, {side, side}});
    // Replaces a colour given earlier to setColor(), so a custom colour has to be set after the
    // style.
    color_ = s == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
}

void ActivityIndicator::startAnimating() {
    assertMainThread("an activity indicator");
    // Set before setHidden(), whose keepTurning() call reads it.
    animating_ = true;
    setHidden(false);
    keepTurning();
}

void ActivityIndicator::stopAnimating() {
    assertMainThread("an activity indicator");
    animating_ = false;
    cancelStep();
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    // While the spinner animates only the flag changes; stopAnimating() applies it later.
    if (!animating_) setHidden(on);
}

void ActivityIndicator::setHidden(bool hidden) {
    View::setHidden(hidden);
    keepTurning();
}

void ActivityIndicator::didMoveToWindow() {
    View::didMoveToWindow();
    keepTurning();
}

int ActivityIndicator::leadingSpoke() const {
    if (!animating_) return 0;
    const double steps = std::floor(RunLoop::main().now() / (kTurnSeconds / kSpokes));
    // A step lasts 1/12 second, so at 1.3 seconds 15 whole steps have passed and the spoke is 15
    // mod 12 = 3.
    return static_cast<int>(std::fmod(steps, kSpokes));
}

void ActivityIndicator::drawn() const {
    keepTurning();
}

bool ActivityIndicator::showing() const {
    if (!animating_ || !window()) return false;
    // The walk starts at the spinner itself, so its own hidden flag and alpha count too.
    for (auto view = sharedView(); view; view = view->superview())
        if (view->isHidden() || view->alpha() <= 0.01f) return false;
    return true;
}

void ActivityIndicator::cancelStep() const {
    // An id means something only on the loop that gave it out; on a replaced loop it might name
    // another task.
    if (step_ && stepLoop_ == RunLoop::main().serial()) RunLoop::main().cancel(step_);
    step_ = 0;
}

void ActivityIndicator::keepTurning() const {
    // A picture drawn off the main thread leaves the turning to the main thread's frames.
    if (!RunLoop::main().isMainThread()) return;
    // A step scheduled on a loop since replaced will never run.
    if (step_ && stepLoop_ != RunLoop::main().serial()) step_ = 0;
    if (!showing()) return cancelStep();
    // Keeps at most one step pending, however many callers ask.
    if (step_) return;
    // Weak, so a pending step does not keep the spinner alive.
    std::weak_ptr<const View> weak = sharedView();
    stepLoop_ = RunLoop::main().serial();
    step_ = RunLoop::main().schedule(kStepSeconds, [weak] {
        auto view = std::static_pointer_cast<const ActivityIndicator>(weak.lock());
        if (!view) return;
        // Cleared first, or keepTurning() below would take this finished step for a pending one
        // and the turning would end.
        view->step_ = 0;
        if (!view->showing()) return;
        const_cast<ActivityIndicator&>(*view).setNeedsDisplay();
        view->keepTurning();
    });
}

}  // namespace platform
