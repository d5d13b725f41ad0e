/*
 * Shows one remote picture that can be pinched and double-tapped or, when built without a picture,
 * acts as a plain scroll view that can refuse animated scrolling. A loaded image goes through
 * changeImageView, which fits it to the page; pinches and double taps then end in applyScale or
 * scrollViewDidEndZooming, which record the scale in imageValue_ and centre the picture. Single
 * and double taps are told apart by a delayed task whose id stays in singleTapTask_, zero when
 * none waits.
 */
#include "article/MyScrollView.h"

#include "article/PictureGeometry.h"
#include "core/data/Notifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Touch.h"

namespace paperlark {

using namespace platform;

MyScrollView::MyScrollView(const Rect& frame) : ScrollView(frame) {}

MyScrollView::~MyScrollView() {
    // The task holds a weak reference and would do nothing by now; cancelling also takes it off
    // the main loop.
    if (singleTapTask_) RunLoop::main().cancel(singleTapTask_);
}

std::shared_ptr<MyScrollView> MyScrollView::contentView(const Rect& frame) {
    return std::shared_ptr<MyScrollView>(new MyScrollView(frame));
}

std::shared_ptr<MyScrollView> MyScrollView::initWithFrame(const Rect& frame) {
    auto view = std::shared_ptr<MyScrollView>(new MyScrollView(frame));
    // The view is its own delegate, which needs an owning pointer, so this is done here and not in
    // the constructor.
    view->setDelegate(view);
    view->setMinimumZoomScale(1);
    view->setMaximumZoomScale(3);
    view->setShowsHorizontalScrollIndicator(false);
    view->setShowsVerticalScrollIndicator(false);
    view->remoteImageView_ = RemoteImageView::initWithFrame({0, 0, frame.size.width, frame.size.height});
    view->remoteImageView_->setBackgroundColor(Color::clear());
    view->remoteImageView_->setPlaceholderImage(nullptr);
    // Decoded no larger than the page shows it at its largest zoom.
    view->remoteImageView_->setLargestShownSize(
        {frame.size.width * view->maximumZoomScale(), frame.size.height * view->maximumZoomScale()});
    if (auto spinner = view->remoteImageView_->waitingView()) spinner->setStyle(ActivityIndicatorStyle::White);
    view->remoteImageView_->setDelegate(view);
    view->remoteImageView_->setContentMode(ContentMode::ScaleAspectFit);
    view->addSubview(view->remoteImageView_);
    return view;
}

void MyScrollView::setUrlPath(const std::string& url) {
    urlPath_ = url;
    // Old failure words go before the load starts, so a failure reported during setImageURL would
    // stay on show.
    showFailure(false);
    if (remoteImageView_) remoteImageView_->setImageURL(url);
}

void MyScrollView::setContentOffset(Point offset, bool animated) {
    // Plain offset changes still pass while scrolling is prevented; the animated ones are dropped.
    if (preventScrolling_ && animated) return;
    ScrollView::setContentOffset(offset, animated);
}

void MyScrollView::imageViewLoadedImage(RemoteImageView&) {
    showFailure(false);
    changeImageView();
}

void MyScrollView::imageViewFailedToLoadImage(RemoteImageView&, const NetError&) {
    showFailure(true);
}

// The words sit in the page's middle, outside the zoomed picture view.
void MyScrollView::showFailure(bool on) {
    if (!on) {
        if (failedLabel_) failedLabel_->removeFromSuperview();
        return;
    }
    if (!failedLabel_) {
        failedLabel_ = Label::create({0, bounds().height() / 2 - 15, bounds().width(), 30});
        failedLabel_->setBackgroundColor(Color::clear());
        failedLabel_->setTextColor(Color::white());
        failedLabel_->setFont(Font::systemFontOfSize(15));
        failedLabel_->setTextAlignment(TextAlignment::Center);
        failedLabel_->setText(kFailedText);
    }
    // The label is made once and reused, so a repeated failure must not add it a second time.
    if (failedLabel_->superview().get() != this) addSubview(failedLabel_);
}

// Fits the picture on the page at zoom 1.
void MyScrollView::changeImageView() {
    if (!remoteImageView_) return;
    auto image = remoteImageView_->image();
    if (!image) return;
    const auto fit = PictureGeometry::fit(image->size(), bounds().size);
    remoteImageView_->setFrame(fit.frame);
    setMinimumZoomScale(fit.minimumZoomScale);
    setContentSize(bounds().size);
}

void MyScrollView::changeTheImage() {
    // The zoom goes back to 1 first, because changeImageView computes the picture's frame and the
    // content size for that scale.
    setZoomScale(1);
    imageValue_ = 1;
    changeImageView();
}

std::shared_ptr<View> MyScrollView::viewForZoomingInScrollView(ScrollView&) {
    return remoteImageView_;
}

// A zoom that ended outside the range springs back into it; one that ended inside stays (setting it
// again would end another zoom, and so on for ever).
void MyScrollView::scrollViewDidEndZooming(ScrollView&, const std::shared_ptr<View>&, float scale) {
    const float settled = PictureGeometry::pinchEndScale(scale);
    // Compared with the view's current zoom: a difference starts an animated correction through
    // applyScale, and its end comes back here and takes the branch below.
    if (settled != zoomScale()) {
        applyScale(settled);
        return;
    }
    imageValue_ = settled;
    recentre();
}

void MyScrollView::applyScale(float scale) {
    // recentre reads the content size and the picture's frame, so the zoom is set before it.
    // imageValue_ takes the target at once, without waiting for the animation.
    setZoomScale(scale, true);
    imageValue_ = scale;
    recentre();
}

void MyScrollView::recentre() {
    if (!remoteImageView_) return;
    const Size content = contentSize();
    const Size page = bounds().size;
    Rect frame = remoteImageView_->frame();
    // The larger of content and page gives the centre. On a 320 by 480 page with 480 by 720
    // content, the centre is (240, 360), and a 480 by 300 picture gets the origin (0, 210).
    // Content narrower than the page is centred on the page instead.
    const float cx = std::max(content.width, page.width) / 2;
    const float cy = std::max(content.height, page.height) / 2;
    frame.origin = {cx - frame.size.width / 2, cy - frame.size.height / 2};
    remoteImageView_->setFrame(frame);
}

// A second tap coming down rules the single tap out before it is lifted.
void MyScrollView::touchesBegan(const TouchSet& touches, const Event& event) {
    ScrollView::touchesBegan(touches, event);
    if (touches.empty() || touches.front()->tapCount < 2 || !singleTapTask_) return;
    RunLoop::main().cancel(singleTapTask_);
    singleTapTask_ = 0;
}

void MyScrollView::touchesEnded(const TouchSet& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    // A touch that dragged is not a tap, and a content view has no picture to act on.
    if (!remoteImageView_ || touches.empty() || touchesDidDrag()) return;
    const int taps = touches.front()->tapCount;
    std::weak_ptr<MyScrollView> weak = std::static_pointer_cast<MyScrollView>(sharedView());
    if (taps == 1) {
        if (singleTapTask_) RunLoop::main().cancel(singleTapTask_);
        // The tap waits in case a second one follows. The id is cleared before singleTap runs, so
        // a later touch does not cancel a task that has already fired.
        singleTapTask_ = RunLoop::main().schedule(kSingleTapDelay, [weak] {
            if (auto self = weak.lock()) {
                self->singleTapTask_ = 0;
                self->singleTap();
            }
        });
    } else if (taps == 2) {
        if (singleTapTask_) {
            RunLoop::main().cancel(singleTapTask_);
            singleTapTask_ = 0;
        }
        // Posted to the main loop, so the zoom starts after this touch has been handled. Three or
        // more taps match neither branch and do nothing.
        RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->doubleTap();
        });
    }
}

void MyScrollView::singleTap() {
    NotificationCenter::defaultCenter()->post(notifications::kToggleBars);
}

void MyScrollView::doubleTap() {
    // Steps from the actual zoom, so a double tap after a pinch goes on from where the pinch
    // settled.
    applyScale(PictureGeometry::nextDoubleTapScale(zoomScale()));
}

}  // namespace paperlark
