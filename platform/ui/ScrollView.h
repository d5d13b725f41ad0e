#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollAnimation.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {

// A view that shows a part of a larger content: bounds.origin is the content offset. Scrolls are
// programmatic (setContentOffset, scrollRectToVisible), from raw touches, or simulated by the test
// driver with beginDrag / dragBy / endDrag. Animated moves step through the main loop's clock.
// Scroll indicators are drawn by the renderer from the flags and add no subviews.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    std::string className() const override { return "ScrollView"; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly; a scroll view may be its own delegate.
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin; }
    // Every offset change made by the toolkit (animation steps, paging snaps, deceleration, bounce,
    // scrollRectToVisible, a table's scrollToRow) goes through this method, so a subclass that
    // overrides it sees them all. An unanimated set stops a running scroll animation.
    virtual void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    EdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& inset) { scrollIndicatorInsets_ = inset; }

    // The range the offset rests in (it may leave it only while bouncing).
    Point minContentOffset() const;
    Point maxContentOffset() const;
    Point clampedContentOffset(Point offset) const;

    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
    void setDirectionalLockEnabled(bool on) { directionalLockEnabled_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVerticalScrollIndicator_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontalScrollIndicator_ = on; }
    void flashScrollIndicators() {}

    // The status-bar tap: scrolls to the top, animated, if the delegate agrees.
    void scrollToTop();

    // Zooming works when the delegate names a view for zooming and maximum > minimum.
    float minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(float scale) { minimumZoomScale_ = scale; }
    float maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(float scale) { maximumZoomScale_ = scale; }
    float zoomScale() const { return zoomScale_; }
    void setZoomScale(float scale, bool animated = false);
    void zoomToRect(const Rect& rect, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return false; }

    // Whether the content can move along an axis (larger than the view, or always bouncing).
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // Whether the content is on a clock-driven move (an animated scroll or a deceleration).
    bool isScrollAnimating() const { return animation_.has_value(); }

    // Drag simulation. dragBy moves the content offset by (dx, dy) (positive dy shows what is further
    // down); past an edge the move counts half when bouncing, otherwise it stops at the edge.
    // endDrag lets go with a velocity in points per second and decides what follows: a paging snap,
    // a deceleration, a bounce back into range, or nothing.
    void beginDrag();
    void dragBy(float dx, float dy);
    void endDrag(Point velocity = {});
    // A user's pinch to scale, with the zoom callbacks.
    void pinchTo(float scale);
    // The same pinch made about a point of the content (in this view's coordinates): what lies under
    // the point stays under it.
    void pinchTo(float scale, Point centre);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    void setBounds(const Rect& bounds) override;
    void setFrame(const Rect& frame) override;

    // Timings of the clock-driven moves, in seconds.
    static constexpr double kScrollAnimationDuration = 0.3;
    static constexpr double kDecelerationDuration = 0.5;
    // A release at velocity v travels v * this before resting (without paging).
    static constexpr float kDecelerationTravel = 0.4f;
    // Raw touches move this far before they count as a drag.
    static constexpr float kDragSlop = 10;

protected:
    explicit ScrollView(const Rect& frame);
    // Called whenever the visible rect (offset or size) changed, before the delegate hears of it.
    virtual void visibleBoundsDidChange() {}
    // Whether the touches since the last touch-down turned into a drag.
    bool touchesDidDrag() const { return touchesDidDrag_; }

private:
    void notifyDidScroll();
    void startAnimation(ScrollAnimation::Kind kind, Point target, double duration);
    void stepAnimation();
    void stopAnimation();
    void finishDeceleration();
    void notifySettledIfAtRest();
    Point restingTarget(Point velocity) const;
    std::shared_ptr<View> zoomingView();
    void applyZoomScale(float scale);
    void endZooming(const std::shared_ptr<View>& view, bool animated);
    std::weak_ptr<ScrollView> weakSelf() { return std::static_pointer_cast<ScrollView>(sharedView()); }

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets scrollIndicatorInsets_;
    std::optional<ScrollAnimation> animation_;
    RunLoop::TaskId animationTask_ = 0;
    RunLoop::TaskId zoomTask_ = 0;
    bool animationStepping_ = false;
    int didScrollDepth_ = 0;
    enum class Axis { None, Horizontal, Vertical } lockedAxis_ = Axis::None;
    Point touchStart_;
    Point touchLast_;
    float minimumZoomScale_ = 1;
    float maximumZoomScale_ = 1;
    float zoomScale_ = 1;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLockEnabled_ = false;
    bool scrollEnabled_ = true;
    bool scrollsToTop_ = true;
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool bouncesZoom_ = true;
    bool zooming_ = false;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool touchesDidDrag_ = false;
    bool scrollingToTop_ = false;
    unsigned animationGeneration_ = 0;
};

}  // namespace platform
