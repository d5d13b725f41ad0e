/*
 * Loads one picture from a web address and shows it through a magnifier that follows pinches,
 * drags and double taps. A load shows the cached copy at once if there is one, then fetches the
 * picture again and replaces both. Gestures change only the scale and the lens, a rectangle on the
 * original picture; the part under the lens is cut out, enlarged and centred in the view. One
 * connection is current at a time, and reports from an earlier one are ignored.
 */
#include "article/MoveScaleImageView.h"

#include <cmath>

#include "article/ArticleAddresses.h"
#include "article/PictureGeometry.h"
#include "core/data/AppContext.h"
#include "core/data/ReplyStore.h"
#include "core/views/ViewDisplay.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;

MoveScaleImageView::MoveScaleImageView(const Rect& frame, std::weak_ptr<AppContext> context)
    : View(frame), context_(std::move(context)) {}

std::shared_ptr<MoveScaleImageView> MoveScaleImageView::initWithFrame(const Rect& frame,
                                                                      std::weak_ptr<AppContext> context) {
    auto view = std::shared_ptr<MoveScaleImageView>(new MoveScaleImageView(frame, std::move(context)));
    view->setMultipleTouchEnabled(true);
    view->setUserInteractionEnabled(true);
    view->setClipsToBounds(true);
    view->imageView_ = ImageView::create(view->bounds());
    // The image is stretched to fill its frame. It keeps its proportions because the frame is set
    // to the picture's size, or to the lens size times the scale.
    view->imageView_->setContentMode(ContentMode::ScaleToFill);
    view->addSubview(view->imageView_);
    return view;
}

MoveScaleImageView::~MoveScaleImageView() {
    if (connection_) connection_->cancel();
    // A picture still loading must not leave its overlay on the window.
    if (waitingView_) waitingView_->removeFromSuperview();
}

// The key is the host and path alone, without scheme, user part, port, query or fragment:
// "h:8080/a.png?w=1" gives "h/a.png". Addresses that differ only in the dropped parts share one
// cache entry.
std::string MoveScaleImageView::cacheKey(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const std::string rest = url.substr(scheme + 3);
    const auto pathStart = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathStart);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    // A bracketed IPv6 host has colons of its own, so it is cut at the closing bracket and not at
    // the first colon.
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (const auto colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    std::string path;
    // Without a query or fragment the search returns npos; the length is then still larger than
    // what is left, and substr stops at the end of the text.
    if (pathStart != std::string::npos && rest[pathStart] == '/')
        path = rest.substr(pathStart, rest.find_first_of("?#", pathStart) - pathStart);
    return host + path;
}

// An empty or non-web address returns before dropConnection, so a load already under way goes on
// undisturbed.
void MoveScaleImageView::loadImageFromURL(const std::string& url) {
    if (url.empty()) return;
    // Only web addresses are fetched.
    if (!ArticleAddresses::isWebAddress(url)) return;
    dropConnection();
    loadUrl_ = cacheKey(url);
    auto context = context_.lock();
    // The cached copy only bridges the wait. The request below is made either way, and the overlay
    // appears only when there is no copy to show.
    std::optional<std::string> cached = context ? context->replies().catchImageDataWithKey(loadUrl_) : std::nullopt;
    if (cached && !cached->empty()) {
        data_ = *cached;
        setImage();
        hasCatch_ = true;
    } else {
        hasCatch_ = false;
        if (!waitingView_ && context) {
            waitingView_ = AlertView::init(ViewDisplay::of(*context));
            waitingView_->showWaitingViewWithText(kLoadingText);
        }
    }
    // The buffer must be empty before the connection starts, as each chunk is appended to it.
    data_.clear();
    data_.reserve(2048);
    auto request = URLRequest::requestWithURL(url, kTimeout);
    request.cachePolicy = URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    std::weak_ptr<URLConnectionDelegate> delegate = std::static_pointer_cast<MoveScaleImageView>(shared_from_this());
    connection_ = URLConnection::start(request, delegate);
}

void MoveScaleImageView::connectionDidReceiveData(const std::shared_ptr<URLConnection>& connection,
                                                  const std::string& data) {
    if (connection != connection_) return;
    data_ += data;
}

// The bytes are stored before setImage runs, because setImage empties data_.
void MoveScaleImageView::connectionDidFinishLoading(const std::shared_ptr<URLConnection>& connection) {
    if (connection != connection_) return;
    dropConnection();
    // Only a picture goes into the cache: an error page would be shown from it next time.
    if (auto context = context_.lock(); context && Image::imageWithData(data_))
        context->replies().catchImageData(data_, loadUrl_);
    setImage();
}

// The cache and the picture on show are left alone, so a cached copy stays visible when the
// refresh fails.
void MoveScaleImageView::connectionDidFailWithError(const std::shared_ptr<URLConnection>& connection, const NetError&) {
    if (connection != connection_) return;
    dropConnection();
    data_.clear();
    closeWaiting();
}

void MoveScaleImageView::dropConnection() {
    if (!connection_) return;
    connection_->cancel();
    connection_.reset();
}

void MoveScaleImageView::closeWaiting() {
    if (!waitingView_) return;
    waitingView_->showEndViewWithText();
    waitingView_.reset();
}

void MoveScaleImageView::setImage() {
    // At its own size in points (the lens measures the picture so), decoded no larger than the view
    // (the screen, before the view is laid out) shows it at the largest scale.
    Size view = bounds().size;
    if (view.width <= 0 || view.height <= 0) {
        const auto context = context_.lock();
        view = context ? ViewDisplay::of(*context).screenSize() : Size{320, 480};
    }
    std::shared_ptr<const Image> picture;
    // If there is no bound, picture stays null and the call ends below like one with undecodable
    // bytes.
    if (const auto bound = ImageFitting::shownPixelBound({view.width * kMaxScale, view.height * kMaxScale}))
        picture = ImageFitting::imageKeepingSize(data_, bound->first, bound->second);
    data_.clear();
    data_.shrink_to_fit();
    closeWaiting();
    // Bytes that are no picture leave what is on show.
    if (!picture) return;
    originImage_ = picture;
    const Size size = picture->size();
    // The bounds are read again because view may hold the screen size used for decoding, while
    // centring needs the view's real size.
    view = bounds().size;
    imageView_->setImage(originImage_);
    // A 200 x 100 picture in a 320 x 480 view lands at (60, 190). One 400 wide starts at x = -40,
    // and the view clips what sticks out on both sides.
    imageView_->setFrame({(view.width - size.width) / 2, (view.height - size.height) / 2, size.width, size.height});
}

void MoveScaleImageView::resetLens(float dx, float dy) {
    const Size picture = originImage_ ? originImage_->size() : Size{0, 0};
    lensRect_ = PictureGeometry::lens(lensRect_, dx, dy, scale_, bounds().size, picture);
}

// The part is always cut from originImage_, never from what is on show, so repeated moves and
// zooms don't add up losses. With no picture or an empty lens the image view is cleared.
void MoveScaleImageView::moveToX(float dx, float dy) {
    resetLens(dx, dy);
    std::shared_ptr<Image> part;
    if (originImage_ && lensRect_.size.width > 0 && lensRect_.size.height > 0) part = originImage_->crop(lensRect_);
    imageView_->setImage(part);
    resetMonitor();
}

// A lens of 160 x 100 at scale 2 becomes a frame of 320 x 200, centred at (0, 140) in a 320 x 480
// view.
void MoveScaleImageView::resetMonitor() {
    const Size view = bounds().size;
    const float w = lensRect_.size.width * scale_;
    const float h = lensRect_.size.height * scale_;
    auto shown = imageView_;
    Animation::animate(kMonitorDuration, 0, AnimationCurve::EaseInOut, [&] {
        shown->setFrame({(view.width - w) / 2, (view.height - h) / 2, w, h});
    });
}

// The scale is clamped before the lens is worked out from it, and the move by (0, 0) redraws the
// picture at the new scale without shifting it.
void MoveScaleImageView::scaleTo(float scale) {
    scale_ = PictureGeometry::clampMagnifierScale(scale);
    moveToX(0, 0);
}

float MoveScaleImageView::spaceToPoint(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The fingers on this view: the platform hands touches over one at a time, with every finger of
// the gesture in the event.
TouchSet MoveScaleImageView::fingersOnView(const TouchSet& touches, const Event& event) const {
    if (event.allTouches.empty()) return touches;
    TouchSet out;
    for (const auto& touch : event.allTouches) {
        // A finger counts if the view it touched is this one or lies anywhere inside it, hence the
        // walk up through the superviews.
        for (auto v = touch->view.lock(); v; v = v->superview()) {
            if (v.get() == this) {
                out.push_back(touch);
                break;
            }
        }
    }
    return out;
}

// Two fingers record their distance as the base for the pinch, and one finger records where the
// drag starts. touchesMoved measures against these values.
void MoveScaleImageView::touchesBegan(const TouchSet& delivered, const Event& event) {
    const TouchSet touches = fingersOnView(delivered, event);
    auto me = std::static_pointer_cast<const View>(shared_from_this());
    if (touches.size() == 2) {
        originSpace_ = spaceToPoint(touches[0]->locationInView(me), touches[1]->locationInView(me));
    } else if (touches.size() == 1) {
        gestureStartPoint_ = touches[0]->locationInView(me);
    }
}

void MoveScaleImageView::touchesMoved(const TouchSet& delivered, const Event& event) {
    const TouchSet touches = fingersOnView(delivered, event);
    // Each finger of a gesture is handed over on its own; the first one carries the whole move.
    if (touches.size() == 2 && !delivered.empty() && delivered.front() != touches.front()) return;
    auto me = std::static_pointer_cast<const View>(shared_from_this());
    if (touches.size() == 2) {
        const float d = spaceToPoint(touches[0]->locationInView(me), touches[1]->locationInView(me));
        // The base is the divisor below, so a zero is replaced by the present distance, and this
        // move then counts as no change. With a base of 100, a distance of 150 asks for scale 1.5.
        if (originSpace_ == 0) originSpace_ = d;
        // The scale follows the finger distance at the gesture's start, not the last scale.
        if (std::fabs(d - originSpace_) >= kMoveThreshold) scaleTo(d / originSpace_);
    } else if (touches.size() == 1) {
        const Point location = touches[0]->locationInView(me);
        offsetX_ = location.x - gestureStartPoint_.x;
        offsetY_ = location.y - gestureStartPoint_.y;
        if (std::fabs(offsetX_) >= kMoveThreshold || std::fabs(offsetY_) >= kMoveThreshold) {
            moveToX(offsetX_, offsetY_);
            // The start point advances only when a move was carried out. Smaller movements thus
            // add up until they reach the threshold, and no distance is applied twice.
            gestureStartPoint_ = location;
        }
    }
}

void MoveScaleImageView::touchesEnded(const TouchSet& delivered, const Event& event) {
    const TouchSet touches = fingersOnView(delivered, event);
    if (touches.size() != 1 || touches[0]->tapCount != 2) return;
    // ascent_ carries the direction of the steps from one double tap to the next, so it must be
    // stored along with the new scale.
    const auto step = PictureGeometry::nextMagnifierStep(scale_, ascent_);
    ascent_ = step.ascent;
    scaleTo(step.scale);
}

}  // namespace paperlark
