#include "platform/host/HostPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/SyncWait.h"
#include "platform/host/HostKeyboard.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// Views that follow a drag themselves rather than letting a scroll view around them move.
bool followsOwnDrags(const std::shared_ptr<View>& view) {
    return std::dynamic_pointer_cast<PickerView>(view) || std::dynamic_pointer_cast<Slider>(view);
}

std::shared_ptr<PickerView> pickerAt(const std::shared_ptr<View>& window, Point p) {
    for (auto view = window->hitTest(p); view; view = view->superview())
        if (auto picker = std::dynamic_pointer_cast<PickerView>(view)) return picker;
    return nullptr;
}

// The bar of a wheel shown in the keyboard's place under root, if any.
std::shared_ptr<PickerBar> shownPickerBar(const std::shared_ptr<View>& root) {
    if (!root || root->isHidden() || root->alpha() <= 0.01f) return nullptr;
    if (auto bar = std::dynamic_pointer_cast<PickerBar>(root)) return bar;
    const auto& children = root->subviews();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (auto bar = shownPickerBar(*child)) return bar;
    return nullptr;
}

// A press away from an open wheel and its bar puts the wheel away, as Escape does; the press goes on
// to what is under it.
void closeWheelPressedOutside(const std::shared_ptr<View>& window, Point p) {
    auto bar = shownPickerBar(window);
    if (!bar) return;
    for (auto view = window->hitTest(p); view; view = view->superview())
        if (view == bar || std::dynamic_pointer_cast<PickerView>(view)) return;
    bar->cancel();
}

// The nearest row of pages around the view under p: a paged scroll view that moves only sideways.
std::shared_ptr<ScrollView> pagerAt(const std::shared_ptr<View>& window, Point p) {
    for (auto view = window->hitTest(p); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (scroll && scroll->isScrollEnabled() && scroll->isPagingEnabled() && scroll->canScrollHorizontally() &&
            !scroll->canScrollVertically())
            return scroll;
    }
    return nullptr;
}

bool isZoomable(const ScrollView& scroll) {
    return scroll.maximumZoomScale() > scroll.minimumZoomScale();
}

// The zoomable scroll view under p, nearest first.
std::shared_ptr<ScrollView> zoomableAt(const std::shared_ptr<View>& window, Point p) {
    for (auto view = window->hitTest(p); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (scroll && scroll->isScrollEnabled() && isZoomable(*scroll)) return scroll;
    }
    return nullptr;
}

bool isInside(const std::shared_ptr<View>& view, const std::shared_ptr<View>& ancestor) {
    for (auto v = view; v; v = v->superview())
        if (v == ancestor) return true;
    return false;
}

}  // namespace

HostPointer::~HostPointer() {
    *alive_ = false;
    cancelLongPress();
    if (wheelTask_) RunLoop::main().cancel(wheelTask_);
    if (spentTask_) RunLoop::main().cancel(spentTask_);
}

std::shared_ptr<ScrollView> HostPointer::scrollViewFor(const std::shared_ptr<View>& window, Point p, float dx,
                                                       float dy) {
    bool sideways = std::fabs(dx) > std::fabs(dy);
    std::shared_ptr<ScrollView> fallback;
    for (auto view = window->hitTest(p); view; view = view->superview()) {
        if (followsOwnDrags(view)) return nullptr;
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        if (sideways ? scroll->canScrollHorizontally() : scroll->canScrollVertically()) return scroll;
        // An up-and-down drag over a list that cannot move still pulls it (bounce, pull-to-refresh);
        // a sideways one over a list belongs to its rows (swipe-to-delete).
        if (!sideways && !fallback && !scroll->canScrollHorizontally()) fallback = scroll;
    }
    return fallback;
}

void HostPointer::dispatch(TouchPhase phase, double time) {
    auto window = window_.lock();
    if (!window || !touch_) return;
    TouchDispatcher::dispatch(window, {touch_}, phase, time);
}

void HostPointer::cancelLongPress() {
    if (longPressTask_) RunLoop::main().cancel(longPressTask_);
    longPressTask_ = 0;
}

void HostPointer::press(Point p, double time) {
    // Input made while a synchronous request holds the main thread is aimed at a screen that may be gone
    // when the wait ends: it is dropped, not delivered now (the screen is mid-request) nor later.
    if (SyncWait::isWaiting()) return;
    if (touch_) release(last_, time);
    endWheel();
    endSpentTurn();
    if (auto window = window_.lock()) closeWheelPressedOutside(window, p);
    double sinceClick = time - lastClickTime_;
    bool again = lastClickTime_ >= 0 && sinceClick >= 0 && sinceClick <= kDoubleClickTime &&
                 std::hypot(p.x - lastClick_.x, p.y - lastClick_.y) <= kDoubleClickDistance;
    tapCount_ = again ? lastClickCount_ + 1 : 1;
    touch_ = TouchDispatcher::makeTouch(p, tapCount_);
    dragged_.reset();
    held_ = false;
    ownsMoves_ = false;
    start_ = last_ = p;
    lastTime_ = time;
    velocity_ = {};
    cancelLongPress();
    std::weak_ptr<bool> alive = alive_;
    longPressTask_ = RunLoop::main().schedule(kLongPressTime, [this, alive] {
        if (alive.expired()) return;
        longPressTask_ = 0;
        if (touch_ && dragged_.expired()) held_ = true;
    });
    dispatch(TouchPhase::Began, time);
}

void HostPointer::move(Point p, double time) {
    if (!touch_ || SyncWait::isWaiting()) return;
    auto window = window_.lock();
    if (!window) return;
    auto scroll = dragged_.lock();
    if (!scroll && !held_ && !ownsMoves_ && std::hypot(p.x - start_.x, p.y - start_.y) > kDragSlop) {
        cancelLongPress();
        if (auto found = scrollViewFor(window, start_, start_.x - p.x, start_.y - p.y)) {
            TouchDispatcher::moveTouch(touch_, p);
            dispatch(TouchPhase::Cancelled, time);
            scroll = found;
            dragged_ = found;
            scroll->beginDrag();
            scroll->dragBy(start_.x - last_.x, start_.y - last_.y);
        } else {
            ownsMoves_ = true;
        }
    }
    Point delta{last_.x - p.x, last_.y - p.y};
    if (scroll) {
        scroll->dragBy(delta.x, delta.y);
        double dt = time - lastTime_;
        if (dt > 0) velocity_ = {float(delta.x / dt), float(delta.y / dt)};
    } else {
        TouchDispatcher::moveTouch(touch_, p);
        dispatch(TouchPhase::Moved, time);
    }
    last_ = p;
    lastTime_ = time;
}

void HostPointer::release(Point p, double time) {
    if (!touch_) return;
    cancelLongPress();
    if (SyncWait::isWaiting()) {
        // A press from before the wait ends as cancelled: no click comes of it, now or afterwards.
        dispatch(TouchPhase::Cancelled, time);
        if (auto scroll = dragged_.lock()) scroll->endDrag({});
        lastClickTime_ = -1;
        lastClickCount_ = 0;
        touch_.reset();
        dragged_.reset();
        held_ = false;
        ownsMoves_ = false;
        return;
    }
    if (last_.x != p.x || last_.y != p.y) move(p, time);
    bool dragged = false;
    if (auto scroll = dragged_.lock()) {
        dragged = true;
        // A pause before letting go stops the content where it is.
        scroll->endDrag(time - lastTime_ > 0.1 ? Point{} : velocity_);
    } else {
        TouchDispatcher::moveTouch(touch_, p);
        dispatch(TouchPhase::Ended, time);
    }
    bool click = !dragged && !held_ && !ownsMoves_;
    lastClickTime_ = click ? time : -1;
    lastClick_ = p;
    lastClickCount_ = click ? tapCount_ : 0;
    touch_.reset();
    dragged_.reset();
    held_ = false;
    ownsMoves_ = false;
}

void HostPointer::restartQuietTime() {
    if (wheelTask_) RunLoop::main().cancel(wheelTask_);
    std::weak_ptr<bool> alive = alive_;
    // Content the wheel pulls down past its top is let go only when the turn has ended, as a finger
    // lets go once: a pause between notches does not refresh the list again and again.
    double quiet = kWheelQuietTime;
    if (auto scroll = wheeled_.lock();
        scroll && scroll->isDragging() && scroll->contentOffset().y < scroll->minContentOffset().y - 0.5f)
        quiet = kWheelSpinPause;
    wheelTask_ = RunLoop::main().schedule(quiet, [this, alive] {
        if (alive.expired()) return;
        wheelTask_ = 0;
        endWheel();
    });
}

void HostPointer::spendTurn(const std::shared_ptr<ScrollView>& scroll, double now) {
    spent_ = scroll;
    spentInsetTop_ = scroll->contentInset().top;
    spentSince_ = now;
    // Let go as a finger pulled as far as it can: the list's pull header sees one release.
    endWheel();
    checkSpentTurnRests();
}

void HostPointer::checkSpentTurnRests() {
    if (spentTask_) RunLoop::main().cancel(spentTask_);
    spentTask_ = 0;
    auto scroll = spent_.lock();
    if (!scroll) return endSpentTurn();
    const double now = RunLoop::main().now();
    // A list holding itself open further than before the pull is refreshing: the rest counts from
    // the end of its refresh, seen within a quiet time.
    double wait = kWheelQuietTime;
    if (scroll->contentInset().top > spentInsetTop_ + 0.5f) {
        spentSince_ = now;
    } else {
        const double rested = now - spentSince_;
        if (rested >= kWheelSpinPause - 1e-6) return endSpentTurn();
        wait = std::min(wait, kWheelSpinPause - rested);
    }
    std::weak_ptr<bool> alive = alive_;
    spentTask_ = RunLoop::main().schedule(wait, [this, alive] {
        if (alive.expired()) return;
        spentTask_ = 0;
        checkSpentTurnRests();
    });
}

void HostPointer::endSpentTurn() {
    if (spentTask_) RunLoop::main().cancel(spentTask_);
    spentTask_ = 0;
    spent_.reset();
}

bool HostPointer::wheelTurnsPage(const std::shared_ptr<View>& window, Point p, float dy,
                                 const std::shared_ptr<ScrollView>& scroll) {
    auto pager = pagerAt(window, p);
    if (!pager) return false;
    if (pager == pagedByWheel_.lock()) {
        // One page a burst: the rest of the burst is spent.
        restartQuietTime();
        return true;
    }
    // Only pages of their own (or nothing that scrolls) lie under the mouse: a list inside the row
    // scrolls, as does a list around it.
    if (scroll && scroll != pager) {
        if (!isInside(scroll, pager) || !isZoomable(*scroll)) return false;
        if (scroll->canScrollVertically()) {
            // A zoomed page scrolls; a new burst at its end goes on to the next page.
            const bool newBurst = scroll != wheeled_.lock() || !scroll->isDragging();
            const float at = scroll->contentOffset().y;
            const bool atEnd =
                dy < 0 ? at >= scroll->maxContentOffset().y - 0.5f : at <= scroll->minContentOffset().y + 0.5f;
            if (!newBurst || !atEnd) return false;
        }
    }
    endWheel();
    // The turn a short swipe makes: the page's own end-of-swipe handling runs.
    const float direction = dy < 0 ? 1.f : -1.f;
    pager->beginDrag();
    if (!pager->isDragging()) return false;
    pager->dragBy(direction, 0);
    pager->endDrag({direction * pager->bounds().width(), 0});
    pagedByWheel_ = pager;
    restartQuietTime();
    return true;
}

void HostPointer::wheel(Point p, float dx, float dy, unsigned modifiers) {
    auto window = window_.lock();
    if (!window || (dx == 0 && dy == 0) || SyncWait::isWaiting()) return;
    if (modifiers & ModControl) {
        endWheel();
        auto scroll = zoomableAt(window, p);
        const float steps = dy != 0 ? dy : dx;
        if (!scroll || steps == 0) return;
        const float from = scroll->zoomScale() > 0 ? scroll->zoomScale() : 1;
        const float lo = std::min(scroll->minimumZoomScale(), scroll->maximumZoomScale());
        const float hi = std::max(scroll->minimumZoomScale(), scroll->maximumZoomScale());
        const float to = std::clamp(from * std::pow(kWheelZoomStep, steps), lo, hi);
        if (to != from) scroll->pinchTo(to, scroll->convertPointFromView(p, nullptr));
        return;
    }
    if (auto picker = pickerAt(window, p)) {
        endWheel();
        // One step turns the wheel by one row; up shows the rows above.
        int component = picker->componentAtPoint(picker->convertPointFromView(p, nullptr));
        if (component >= 0) picker->spinBy(dy > 0 ? -int(std::ceil(dy)) : int(std::ceil(-dy)), component);
        return;
    }
    auto scroll = scrollViewFor(window, p, -dx, -dy);
    if (dx == 0 && wheelTurnsPage(window, p, dy, scroll)) return;
    if (!scroll) return endWheel();
    // A turn that spent itself pulling this content ends when the wheel turns down or goes elsewhere.
    if (auto spent = spent_.lock(); spent && (spent != scroll || dy < 0)) endSpentTurn();
    const double now = RunLoop::main().now();
    const bool spentTurn = dy > 0 && !spent_.expired();
    if (spentTurn) {
        spentSince_ = now;
        // The rest of the turn brings the content to its top, not past it (nor further past it).
        const float room = scroll->contentOffset().y - scroll->minContentOffset().y;
        dy = std::min(dy, std::max(0.f, room) / kWheelStep);
        if (dy < 0.01f) dy = 0;
        if (dx == 0 && dy == 0) return;
    }
    if (scroll != wheeled_.lock() || !scroll->isDragging()) {
        endWheel();
        scroll->beginDrag();
        if (!scroll->isDragging()) return;
        wheeled_ = scroll;
    }
    scroll->dragBy(-dx * kWheelStep, -dy * kWheelStep);
    // A finger cannot pull the content further than the screen lets it; a wheel could spin on for
    // ever, so past an edge it stops at kWheelOverscroll.
    const Point off = scroll->contentOffset(), lo = scroll->minContentOffset(), hi = scroll->maxContentOffset();
    const Point held{std::clamp(off.x, lo.x - kWheelOverscroll, std::max(lo.x, hi.x) + kWheelOverscroll),
                     std::clamp(off.y, lo.y - kWheelOverscroll, std::max(lo.y, hi.y) + kWheelOverscroll)};
    if (held != off) scroll->setContentOffset(held, false);
    // Pulled down as far as the wheel goes: let go there, once for the whole turn.
    if (!spentTurn && dy > 0 && held.y <= lo.y - kWheelOverscroll + 0.5f) return spendTurn(scroll, now);
    restartQuietTime();
}

void HostPointer::endWheel() {
    if (wheelTask_) RunLoop::main().cancel(wheelTask_);
    wheelTask_ = 0;
    pagedByWheel_.reset();
    auto scroll = wheeled_.lock();
    wheeled_.reset();
    // Let go where the wheel left it: the content bounces back into range.
    if (scroll && scroll->isDragging()) scroll->endDrag({});
}

}  // namespace platform
