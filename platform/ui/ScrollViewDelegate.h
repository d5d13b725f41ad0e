#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {

class ScrollView;
class View;

// What a scroll view tells its delegate. Every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset: drags, animations and programmatic sets alike.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // targetContentOffset is where the scroll will come to rest; the delegate may move it.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // After an animated setContentOffset (or scrollRectToVisible) has arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
    // The content came to rest, however it was moved: a drag let go where it stays (a finger held
    // still, the keys, the wheel), a deceleration or a paging snap ended, an animated scroll arrived.
    // Sent after the callback of that particular end. A pager reads the page it shows here, once.
    virtual void scrollViewDidSettle(ScrollView& scrollView) {}
    // Home or End on a row of pages that holds only some of its pages at a time: true when the
    // delegate showed its first (or last) page itself; false lets the content go to its own end.
    virtual bool scrollViewShowsEndPage(ScrollView& scrollView, bool last) { return false; }

    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, const std::shared_ptr<View>& view) {}
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, const std::shared_ptr<View>& view, float scale) {}

    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
};

}  // namespace platform
