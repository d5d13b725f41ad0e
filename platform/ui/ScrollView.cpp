/*
 * Moves the visible origin over a larger content for direct sets, timed moves, drags and zooms.
 * These go through setContentOffset and on to setBounds, which detects the change and reports it.
 * Timed moves reschedule themselves on the main loop under a generation number, so a step left
 * over from a superseded move does nothing. The dragging, decelerating and animation state
 * together decide whether the content is at rest, and the settle callback waits until none of them
 * holds. Delegate callbacks may re-enter these methods, so several of them look at that state
 * again after a callback.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Nested didScroll calls allowed before further ones are dropped: a delegate that keeps moving the
// offset from inside didScroll must not overflow the stack.
constexpr int kMaxDidScrollDepth = 16;

// The lower bound wins if lo exceeds hi, because the max is applied last.
float clampTo(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}

// One axis of a drag step: inside the range the offset follows the finger; past an edge it moves
// half as far when bouncing, else it stops at the edge.
float rubberBand(float current, float delta, float lo, float hi, bool bounces) {
    float next = current + delta;
    // The range is widened to take in current, so an offset already outside it is not pulled back
    // by a drag; it just cannot go further out.
    if (!bounces) return clampTo(next, std::min(lo, current), std::max(hi, current));
    if (delta < 0) {
        // Only the part beyond the edge is halved: from 10 with lo = 0, a delta of -30 uses up 10
        // of room and ends at 0 - 20 / 2 = -10. From a place already past the edge there is no
        // room, and the whole step is halved.
        float room = std::max(0.f, current - lo);
        if (-delta <= room) return next;
        return std::min(current, lo) - (-delta - room) / 2;
    }
    float room = std::max(0.f, hi - current);
    if (delta <= room) return next;
    return std::max(current, hi) + (delta - room) / 2;
}

// The page an axis rests on: the nearest one, or the next one in the direction of the release.
float pageTarget(float offset, float page, float velocity) {
    // A view without size on this axis has no pages, and dividing by it must be avoided.
    if (page <= 0) return offset;
    float pos = offset / page;
    // With pages of 100, offset 130 goes to 200 for a positive velocity and to 100 for a negative
    // one or none. Exactly on page 200, a flick still moves a full page, to 300 or 100. The caller
    // clamps the result to the range.
    float index = velocity > 0 ? std::floor(pos) + 1 : velocity < 0 ? std::ceil(pos) - 1 : std::round(pos);
    return index * page;
}
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return std::shared_ptr<ScrollView>(new ScrollView(frame));
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

// ---- offset

Point ScrollView::minContentOffset() const {
    // Insets extend the range below zero: a top inset of 64 lets the content rest at -64.
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maxContentOffset() const {
    Point lo = minContentOffset();
    // Content smaller than the view would put the upper end below the lower one; the max makes
    // them meet, so such content rests at the minimum. A height of 1000 with a bottom inset of 50
    // in a view 400 high gives 650.
    Size b = bounds().size;
    return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampedContentOffset(Point offset) const {
    Point lo = minContentOffset(), hi = maxContentOffset();
    return {clampTo(offset.x, lo.x, hi.x), clampTo(offset.y, lo.y, hi.y)};
}

// An unanimated set moves the bounds at once. An animated one only starts a move, whose steps come
// back here with animated false.
void ScrollView::setContentOffset(Point offset, bool animated) {
    if (animated) {
        if (offset == contentOffset()) {
            stopAnimation();  // already there: an earlier move is superseded, nothing to animate
            if (decelerating_) finishDeceleration();
            return;
        }
        // The move takes over from a deceleration under way (a list's header going away as its load
        // ends, say): the deceleration ends where it is, and the move tells its own end.
        if (decelerating_) {
            stopAnimation();
            decelerating_ = false;
            if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
        }
        startAnimation(ScrollAnimation::Kind::Scroll, offset, kScrollAnimationDuration);
        return;
    }
    // A set from outside the clock's steps stops what moved the content; a deceleration it stops has
    // ended where the content now rests.
    const bool stopsDeceleration = !animationStepping_ && decelerating_;
    // The steps of a running animation pass through here too and must not cancel it, which is what
    // animationStepping_ prevents.
    if (!animationStepping_) {
        stopAnimation();
        decelerating_ = false;
    }
    Rect b = bounds();
    b.origin = offset;
    // Delegate and subclass code runs inside setBounds and could drop the last other reference to
    // this view.
    auto keep = sharedView();
    setBounds(b);
    if (stopsDeceleration) {
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
        notifySettledIfAtRest();
    }
}

void ScrollView::setBounds(const Rect& newBounds) {
    Rect old = bounds();
    View::setBounds(newBounds);
    if (old == bounds()) return;
    auto keep = sharedView();
    visibleBoundsDidChange();
    // A change of size alone reaches the hook above but is no scroll, so the delegate is not told.
    if (old.origin != newBounds.origin) notifyDidScroll();
}

void ScrollView::setFrame(const Rect& frame) {
    Size old = bounds().size;
    View::setFrame(frame);
    // Only the size matters here: moving the view within its parent leaves the part of the content
    // it shows unchanged.
    if (old != bounds().size) visibleBoundsDidChange();
}

void ScrollView::notifyDidScroll() {
    // Past the limit the offset still changes; only the callback is left out.
    if (didScrollDepth_ >= kMaxDidScrollDepth) return;
    ++didScrollDepth_;
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    --didScrollDepth_;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect visible = bounds().inset(contentInset_);
    Point off = contentOffset();
    // Moves the least distance that shows the rect, except that one starting before the visible
    // part, or too long for it, is aligned at its start. With 0 to 100 visible, a rect from 120 to
    // 150 moves the offset by 50.
    auto axis = [](float& offset, float visMin, float visLen, float rMin, float rLen) {
        if (rMin < visMin || rLen > visLen)
            offset += rMin - visMin;
        else if (rMin + rLen > visMin + visLen)
            offset += rMin + rLen - (visMin + visLen);
    };
    axis(off.x, visible.x(), visible.width(), rect.x(), rect.width());
    axis(off.y, visible.y(), visible.height(), rect.y(), rect.height());
    setContentOffset(clampedContentOffset(off), animated);
}

void ScrollView::scrollToTop() {
    if (!scrollsToTop_) return;
    auto keep = sharedView();
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return;
    // The top is the minimum offset, which is negative with a top inset, and the horizontal
    // position is kept.
    Point top{contentOffset().x, minContentOffset().y};
    if (top == contentOffset()) return;
    scrollingToTop_ = true;
    setContentOffset(top, true);
}

// ---- clock-driven moves

void ScrollView::startAnimation(ScrollAnimation::Kind kind, Point target, double duration) {
    stopAnimation();
    auto& loop = RunLoop::main();
    animation_ = ScrollAnimation(kind, contentOffset(), target, loop.now(), duration);
    // stopAnimation has already raised the number, so this task carries the new move's own, and a
    // task of an earlier move no longer matches.
    unsigned generation = animationGeneration_;
    // The task holds the view weakly, so a pending step does not keep it alive. A move of 0.3
    // seconds in 6 steps runs one every 0.05.
    animationTask_ = loop.schedule(duration / ScrollAnimation::kSteps, [w = weakSelf(), generation] {
        if (auto self = w.lock(); self && self->animationGeneration_ == generation) self->stepAnimation();
    });
}

void ScrollView::stopAnimation() {
    // Raised even when nothing is running, because stepAnimation compares it to learn whether a
    // callback started or stopped a move. The decelerating_ flag is left to the callers, since
    // they decide whether an end is to be reported.
    ++animationGeneration_;
    if (animationTask_) RunLoop::main().cancel(animationTask_);
    animationTask_ = 0;
    animation_.reset();
}

void ScrollView::stepAnimation() {
    if (!animation_) return;
    // Copied because callbacks during the step may reset or replace animation_.
    ScrollAnimation anim = *animation_;
    auto keep = sharedView();
    auto& loop = RunLoop::main();
    // This task has fired, so its id must not be cancelled by a stopAnimation called from a
    // callback.
    animationTask_ = 0;
    double now = loop.now();
    // The small allowance lets a step that rounding puts just before the end time count as the
    // last, which then lands exactly on the target.
    bool done = anim.isFinishedAt(now + 1e-9);
    Point p = done ? anim.target() : anim.offsetAt(now);
    unsigned generation = animationGeneration_;
    animationStepping_ = true;
    setContentOffset(p, false);
    animationStepping_ = false;
    if (generation != animationGeneration_) return;  // a new move took over from a callback
    if (!done) {
        // The last step is shortened to fall on the end time, and the floor keeps rounding from
        // leaving a delay of almost nothing.
        double step = std::max(1e-6, std::min(anim.duration() / ScrollAnimation::kSteps, anim.endTime() - now));
        animationTask_ = loop.schedule(step, [w = weakSelf(), generation] {
            if (auto self = w.lock(); self && self->animationGeneration_ == generation) self->stepAnimation();
        });
        return;
    }
    // Cleared before the end callbacks, so that whatever notifySettledIfAtRest finds in animation_
    // is a move one of them started.
    animation_.reset();
    if (anim.kind() == ScrollAnimation::Kind::Deceleration) {
        finishDeceleration();
        return;
    }
    // Read and cleared before the callbacks, as the delegate may call scrollToTop from one and set
    // it anew.
    bool toTop = scrollingToTop_;
    scrollingToTop_ = false;
    if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    if (toTop)
        if (auto d = delegate()) d->scrollViewDidScrollToTop(*this);
    notifySettledIfAtRest();
}

void ScrollView::finishDeceleration() {
    // The flag goes down first; otherwise notifySettledIfAtRest would find the view still
    // decelerating and send nothing.
    decelerating_ = false;
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    notifySettledIfAtRest();
}

void ScrollView::notifySettledIfAtRest() {
    // A callback of the end may have started another move: its own end tells.
    if (dragging_ || decelerating_ || animation_) return;
    if (auto d = delegate()) d->scrollViewDidSettle(*this);
}

// ---- dragging

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    // Insets count as content: a height of 380 with 30 above and below makes 440 and can scroll in
    // a view 400 high.
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::beginDrag() {
    // Disabled scrolling refuses a new drag, while one already begun goes on, since dragBy and
    // endDrag look only at dragging_.
    if (!scrollEnabled_ || dragging_) return;
    auto keep = sharedView();
    stopAnimation();
    decelerating_ = false;
    dragging_ = true;
    lockedAxis_ = Axis::None;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(float dx, float dy) {
    if (!dragging_) return;
    // The first step that moves at all picks the axis for the rest of the drag; a tie such as (5,
    // 5) goes to vertical.
    if (directionalLockEnabled_ && lockedAxis_ == Axis::None && (dx != 0 || dy != 0))
        lockedAxis_ = std::fabs(dx) > std::fabs(dy) ? Axis::Horizontal : Axis::Vertical;
    if (lockedAxis_ == Axis::Horizontal || !canScrollVertically()) dy = 0;
    if (lockedAxis_ == Axis::Vertical || !canScrollHorizontally()) dx = 0;
    Point off = contentOffset(), lo = minContentOffset(), hi = maxContentOffset();
    Point next{rubberBand(off.x, dx, lo.x, hi.x, bounces_), rubberBand(off.y, dy, lo.y, hi.y, bounces_)};
    if (next != off) setContentOffset(next, false);
}

Point ScrollView::restingTarget(Point velocity) const {
    Point off = contentOffset();
    Point target = off;
    if (pagingEnabled_) {
        target = {pageTarget(off.x, bounds().width(), velocity.x), pageTarget(off.y, bounds().height(), velocity.y)};
    } else {
        // A release at 500 points per second aims 500 * 0.4 = 200 points further on.
        target = {off.x + velocity.x * kDecelerationTravel, off.y + velocity.y * kDecelerationTravel};
    }
    // Clamping also produces the bounce: let go at -30 without velocity or paging, with a minimum
    // of 0, the target becomes 0 and endDrag animates back to it.
    return clampedContentOffset(target);
}

void ScrollView::endDrag(Point velocity) {
    if (!dragging_) return;
    auto keep = sharedView();
    // beginDrag refuses while this is set, so clearing it first lets a callback start a new drag.
    dragging_ = false;
    lockedAxis_ = Axis::None;
    // Velocity along an axis that cannot move is dropped before the delegate sees it and before it
    // can count as a glide below.
    if (!canScrollHorizontally()) velocity.x = 0;
    if (!canScrollVertically()) velocity.y = 0;
    Point proposed = restingTarget(velocity);
    Point target = proposed;
    // The delegate may write to target; comparing it with the proposal afterwards tells whether it
    // chose another place.
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
    bool delegateMoved = target != proposed;
    bool willDecelerate = target != contentOffset();
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return notifySettledIfAtRest();  // let go where it rests: no deceleration follows
    if (dragging_) return;                                // a callback may have started a new drag
    // didEndDragging may have changed the insets (a pull-to-refresh header), so the resting place
    // is worked out again unless the delegate chose it.
    target = delegateMoved ? clampedContentOffset(target) : restingTarget(velocity);
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    // The callback may have moved the content or begun a drag, both of which clear decelerating_;
    // starting the animation now would override that.
    if (!decelerating_ || dragging_) return notifySettledIfAtRest();
    // Only a free release with speed takes the longer glide time; a page snap or a bounce from
    // standstill uses the shorter scroll time.
    bool glide = !pagingEnabled_ && (velocity.x != 0 || velocity.y != 0);
    startAnimation(ScrollAnimation::Kind::Deceleration, target,
                   glide ? kDecelerationDuration : kScrollAnimationDuration);
}

// ---- raw touches

void ScrollView::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    tracking_ = true;
    touchesDidDrag_ = false;
    // Window coordinates are used because the view's own shift with the offset while the content
    // moves.
    touchStart_ = touchLast_ = touches.front()->locationInWindow;
    // A finger put down catches a decelerating content where it is. An animated scroll runs on
    // until the touch becomes a drag, when beginDrag stops it.
    if (decelerating_) {
        stopAnimation();
        decelerating_ = false;
    }
}

void ScrollView::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty() || !tracking_) return;
    Point p = touches.front()->locationInWindow;
    if (!dragging_) {
        // touchLast_ stays at the touch-down point until the slop is passed, so the first drag
        // step covers the whole distance: a finger first seen 12 points away moves the content by
        // 12, not 2.
        if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) < kDragSlop) return;
        beginDrag();
        if (!dragging_) return;
        touchesDidDrag_ = true;
    }
    // The content follows the finger: moving it down shows what is above.
    dragBy(touchLast_.x - p.x, touchLast_.y - p.y);
    touchLast_ = p;
}

void ScrollView::touchesEnded(const TouchSet&, const Event&) {
    tracking_ = false;
    // No speed is measured from raw touches, so the release snaps to the nearest page or bounces
    // back but does not glide.
    if (dragging_) endDrag({});
}

// A cancelled touch is no tap: subclasses that act on a lift-off do not hear of it.
void ScrollView::touchesCancelled(const TouchSet& touches, const Event& event) {
    // The qualified call goes round any override of touchesEnded in a subclass.
    ScrollView::touchesEnded(touches, event);
}

// ---- zoom

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoomScale(float scale) {
    auto view = zoomingView();
    if (!view) return;
    // Limits set the wrong way round are put in order, so the clamp has a proper range.
    float lo = std::min(minimumZoomScale_, maximumZoomScale_);
    scale = clampTo(scale, lo, std::max(minimumZoomScale_, maximumZoomScale_));
    // Limits of zero or less can let such a scale through the clamp; it is refused and the
    // previous scale stays.
    if (!(scale > 0)) return;
    zoomScale_ = scale;
    // The view keeps its bounds; the transform scales it, and the content grows with it.
    view->setTransform(AffineTransform::makeScale(scale, scale));
    // The size is taken unscaled, so repeated zooms do not compound: a view 200 wide at scale 3
    // gives content 600 wide, whatever the scale was before.
    Size base = view->bounds().size;
    contentSize_ = {base.width * scale, base.height * scale};
    // Zooming out shrinks the range and can leave the offset beyond its new end.
    Point clamped = clampedContentOffset(contentOffset());
    if (clamped != contentOffset()) setContentOffset(clamped, false);
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

// The scale is already in place when this is called; animated only delays the end callback. A
// callback still waiting from an earlier zoom is cancelled, so zooms in quick succession report
// one end.
void ScrollView::endZooming(const std::shared_ptr<View>& view, bool animated) {
    if (zoomTask_) RunLoop::main().cancel(zoomTask_);
    zoomTask_ = 0;
    if (!animated) {
        if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view, zoomScale_);
        return;
    }
    // Held weakly, so the delegate receives null if the zoomed view is gone by the time the task
    // runs.
    std::weak_ptr<View> weakView = view;
    zoomTask_ = RunLoop::main().schedule(kScrollAnimationDuration, [w = weakSelf(), weakView] {
        auto self = w.lock();
        if (!self) return;
        self->zoomTask_ = 0;
        if (auto d = self->delegate()) d->scrollViewDidEndZooming(*self, weakView.lock(), self->zoomScale_);
    });
}

void ScrollView::setZoomScale(float scale, bool animated) {
    auto keep = sharedView();
    auto view = zoomingView();
    if (!view) return;
    applyZoomScale(scale);
    endZooming(view, animated);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto keep = sharedView();
    auto view = zoomingView();
    if (!view || rect.isEmpty()) return;
    // The smaller ratio keeps the whole rect in view: a 400 by 300 view and a 100 by 100 rect give
    // min(4, 3) = 3.
    applyZoomScale(std::min(bounds().width() / rect.width(), bounds().height() / rect.height()));
    float s = zoomScale_;
    // Uses the scale reached after clamping and splits the space left over evenly. In that example
    // a rect at x = 50 is 300 wide when scaled, so the offset is 50 * 3 - (400 - 300) / 2 = 100.
    Point centred{rect.x() * s - (bounds().width() - rect.width() * s) / 2,
                  rect.y() * s - (bounds().height() - rect.height() * s) / 2};
    setContentOffset(clampedContentOffset(centred), false);
    endZooming(view, animated);
}

void ScrollView::pinchTo(float scale) {
    auto keep = sharedView();
    auto view = zoomingView();
    if (!view || !scrollEnabled_) return;
    // The whole pinch happens within this call, so the flag is up during the begin and zoom
    // callbacks and down again for the end one.
    zooming_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view);
    applyZoomScale(scale);
    zooming_ = false;
    endZooming(view, false);
}

void ScrollView::pinchTo(float scale, Point centre) {
    auto keep = sharedView();
    auto view = zoomingView();
    if (!view || !scrollEnabled_) return;
    const float from = zoomScale_ > 0 ? zoomScale_ : 1;
    // Taken before the zoom, because applyZoomScale may shift the offset when it clamps.
    const Point offset = contentOffset();
    const Point onView{centre.x - offset.x, centre.y - offset.y};
    zooming_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view);
    applyZoomScale(scale);
    // The ratio uses the scale actually reached, which the limits may have held back. Going from 1
    // to 2 about 150 with the offset at 100, the point lies 50 into the view, and 150 * 2 - 50 =
    // 250 keeps it there.
    const float by = zoomScale_ / from;
    setContentOffset(clampedContentOffset({centre.x * by - onView.x, centre.y * by - onView.y}), false);
    zooming_ = false;
    endZooming(view, false);
}

}  // namespace platform
