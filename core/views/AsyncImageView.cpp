/*
 * Loads a picture by address in two stages: a copy from the picture cache is shown at once if
 * there is one, then the network reply replaces it. Both stages gather their bytes in data_ and
 * hand them to showData(), which decodes them and swaps the subviews. connection_ names the load
 * in progress, and the delegate callbacks compare themselves with it, so late news of a replaced
 * load is dropped. flag_ carries over from the cached stage to the fetched one and decides whether
 * the new picture fades in.
 */
#include "core/views/AsyncImageView.h"

#include "core/data/AppContext.h"
#include "core/views/ViewDisplay.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageFitting.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<AsyncImageView> AsyncImageView::initWithFrame(AppContext& context, const Rect&) {
    auto view = std::shared_ptr<AsyncImageView>(new AsyncImageView());
    view->context_ = context.weak_from_this();
    return view;
}

AsyncImageView::AsyncImageView() : View({0, 0, 200, 200}) {}

AsyncImageView::~AsyncImageView() {
    // A load still running is cancelled, as nothing is left to show its result.
    if (connection_) connection_->cancel();
}

// Cuts the scheme, user, port, query and fragment off the address. With a scheme in front,
// "me@host:80/a.png?v=2" gives "host/a.png", so addresses that differ only in their query share
// one key. An address without "://" is read from its first character, and one without a path gives
// the host alone.
std::string AsyncImageView::cacheKeyForURL(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::size_t pathStart = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, pathStart == std::string::npos ? std::string::npos : pathStart - start);
    // The host leaves out the user and the port.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // A colon with a ']' after it lies inside a bracketed IPv6 host and is kept: "[::1]" stays
    // whole, while "[::1]:80" loses its ":80".
    if (auto colon = authority.rfind(':');
        colon != std::string::npos && authority.find(']', colon) == std::string::npos)
        authority.erase(colon);
    std::string path;
    if (pathStart != std::string::npos && url[pathStart] == '/') {
        std::size_t end = url.find_first_of("?#", pathStart);
        path = url.substr(pathStart, end == std::string::npos ? std::string::npos : end - pathStart);
    }
    return authority + path;
}

void AsyncImageView::loadImageFromURL(const std::string& url) {
    // The return comes before dropConnection(), so an empty address also leaves a running load
    // going.
    if (url.empty()) return;
    auto keep = sharedView();
    // A load still running would mix its bytes into this one's.
    dropConnection();
    data_.clear();

    if (!noWaiting_) placeSpinner();
    loadUrl_ = cacheKeyForURL(url);
    const auto context = context_.lock();
    // A context that is already gone counts as a cache miss, and the fetch below still goes ahead.
    if (auto cached = context ? ViewDisplay::of(*context).catchImageDataWithKey(loadUrl_) : std::nullopt) {
        data_ = *cached;
        // Set before showData(), which reads it: the cached copy then appears without a fade, and
        // so does the fetched picture that later takes its place.
        flag_ = true;
        hasCatch_ = true;
        // showData() empties data_ only when it succeeds, so undecodable cached bytes are cleared
        // here.
        if (!showData()) data_.clear();
    } else {
        hasCatch_ = false;
        if (waitingView_) waitingView_->startAnimating();
    }

    auto request = URLRequest::requestWithURL(url, kTimeoutSeconds);
    // The fetch is meant to renew the picture even when a cached copy is on screen, so the request
    // bypasses the local URL cache.
    request.cachePolicy = URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    // Cleared for the new load, or an error status left from the last one would make
    // connectionDidFinishLoading() throw away good bytes.
    failedStatus_ = false;
    connection_ = URLConnection::connectionWithRequest(request, std::static_pointer_cast<AsyncImageView>(sharedView()));
}

void AsyncImageView::placeSpinner() {
    if (!waitingView_) {
        waitingView_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
        waitingView_->setHidesWhenStopped(true);
    }
    Size size = bounds().size;
    // Centres a 20 by 20 spinner: in a view 200 wide its left edge is at 200 / 2 - 10 = 90.
    waitingView_->setFrame({size.width / 2 - 10, size.height / 2 - 10, 20, 20});
    if (waitingView_->superview().get() != this) addSubview(waitingView_);
}

std::shared_ptr<ImageView> AsyncImageView::imageView() const {
    const auto& subs = subviews();
    return subs.empty() ? nullptr : std::dynamic_pointer_cast<ImageView>(subs.front());
}

// Decodes first and changes the view only once there is a picture, so a failure leaves the
// subviews and data_ untouched. On success the earlier subviews go, the spinner among them, and
// the new picture becomes the first subview, which is where imageView() looks.
bool AsyncImageView::showData() {
    // Decoded no larger than it is shown: the bytes come from outside.
    auto picture = platform::ImageFitting::imageForShownSize(data_, bounds().size);
    if (!picture) return false;
    auto shown = ImageView::createWithImage(std::move(picture));
    shown->setContentMode(ContentMode::ScaleToFill);
    shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    shown->setBackgroundColor(Color::clear());
    shown->setFrame(bounds());
    // A copy of the list, since removing the views changes the list being walked.
    auto earlier = subviews();
    for (auto& view : earlier) view->removeFromSuperview();
    addSubview(shown);
    if (!flag_) {
        shown->setAlpha(0);
        Animation::animate(kFadeIn, 0, AnimationCurve::EaseInOut, [&] { shown->setAlpha(1); });
    }
    data_.clear();
    if (!noWaiting_) dropSpinner();
    return true;
}

void AsyncImageView::dropSpinner() {
    if (!waitingView_) return;
    waitingView_->stopAnimating();
    waitingView_->removeFromSuperview();
    waitingView_.reset();
}

void AsyncImageView::dropConnection() {
    if (connection_) connection_->cancel();
    connection_.reset();
}

void AsyncImageView::connectionDidReceiveResponse(const std::shared_ptr<URLConnection>& connection,
                                                  const URLResponse& response) {
    // Compares the connection itself: a callback from a load that dropConnection() has replaced no
    // longer matches and must not touch data_.
    if (connection != connection_) return;
    // The body of an error reply is no picture.
    data_.clear();
    // A status of 404 marks the load as failed, 200 does not. The body is still collected, and
    // connectionDidFinishLoading() discards it.
    failedStatus_ = response.statusCode >= 400;
}

void AsyncImageView::connectionDidReceiveData(const std::shared_ptr<URLConnection>& connection,
                                              const std::string& data) {
    if (connection == connection_) data_ += data;
}

void AsyncImageView::connectionDidFinishLoading(const std::shared_ptr<URLConnection>& connection) {
    if (connection != connection_) return;
    // Holds the view until the method ends, whatever references are let go by the reset and the
    // subview changes below.
    auto keep = sharedView();
    connection_.reset();
    // Bytes that are no picture leave what is shown as it is.
    if (failedStatus_ || !showData()) {
        data_.clear();
        dropSpinner();
    }
}

void AsyncImageView::connectionDidFailWithError(const std::shared_ptr<URLConnection>& connection, const NetError&) {
    if (connection != connection_) return;
    auto keep = sharedView();
    dropSpinner();
    dropConnection();
    data_.clear();
}

}  // namespace paperlark
