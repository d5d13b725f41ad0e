#include "core/views/RemoteImageView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/views/ViewEnvironment.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageFitting.h"

namespace paperlark {

namespace {
// The part (in the picture's points) of a stored picture, at most at the view's size times the screen's
// scale: the whole picture is decoded scaled down so that the part lands at that size, then cut out.
// The whole scaled picture when the part misses it.
std::shared_ptr<const platform::Image> cutPicture(const std::string& path, platform::Size picture,
                                                  const platform::Rect& part, platform::Size shown) {
    const auto bound = platform::ImageFitting::shownPixelBound(shown);
    double factor = 1;
    if (bound && part.width() > 0 && part.height() > 0)
        factor = std::min({1.0, bound->first / double(part.width()), bound->second / double(part.height())});
    const int maxWidth = std::max(1, int(std::floor(picture.width * factor)));
    const int maxHeight = std::max(1, int(std::floor(picture.height * factor)));
    auto whole = platform::ImageFitting::imageOfFileKeepingSize(path, maxWidth, maxHeight);
    if (!whole) return nullptr;
    // The part's edges rounded to the nearest decoded pixel (not outwards), so that it stays within the
    // bound; a quarter pixel inside them, so that the cut takes exactly those pixels.
    const float scale = whole->scale();
    const float left = std::round(part.x() * scale), top = std::round(part.y() * scale);
    const float right = std::round((part.x() + part.width()) * scale);
    const float bottom = std::round((part.y() + part.height()) * scale);
    if (right - left < 1 || bottom - top < 1) return whole;
    auto cut = whole->crop(
        {(left + 0.25f) / scale, (top + 0.25f) / scale, (right - left - 0.5f) / scale, (bottom - top - 0.5f) / scale});
    return cut ? cut : whole;
}
}  // namespace

// The stored picture, decoded no larger than the view shows it. A view that cuts a part out of it, or
// whose delegate names the part it shows, decodes only enough for that part; a view with a delegate
// that shows it whole takes it whole (within the platform's pixel limit), unless the view knows the
// largest size it shows the picture at.
std::shared_ptr<const platform::Image> RemoteImageView::pictureOfFile(const std::string& path) {
    const platform::Size shown = bounds().size;
    auto d = delegate();
    if (!isCut_ && largestShownSize_.width > 0 && largestShownSize_.height > 0)
        return platform::ImageFitting::imageOfFileForShownSize(path, largestShownSize_);
    if (!isCut_ && !d) return platform::ImageFitting::imageOfFileForShownSize(path, shown);
    const auto pixels = platform::ImageFitting::pixelSizeOfFile(path);
    if (!pixels) return nullptr;
    const platform::Size picture{float(pixels->width), float(pixels->height)};
    std::optional<platform::Rect> part;
    if (isCut_) {
        part = rect_;
    } else {
        part = d->partOfPictureToShow(*this, picture);
    }
    if (part) return cutPicture(path, picture, *part, shown);
    return platform::Image::imageWithContentsOfFile(path);
}

using namespace platform;

std::shared_ptr<RemoteImageView> RemoteImageView::initWithPlaceholderImage(
    std::shared_ptr<const Image> placeholder, std::weak_ptr<RemoteImageViewDelegate> delegate) {
    auto view = std::shared_ptr<RemoteImageView>(new RemoteImageView({}));
    view->placeholderImage_ = placeholder;
    view->delegate_ = std::move(delegate);
    view->setImage(std::move(placeholder));
    return view;
}

std::shared_ptr<RemoteImageView> RemoteImageView::initWithFrame(const Rect& frame) {
    return std::shared_ptr<RemoteImageView>(new RemoteImageView(frame));
}

RemoteImageView::RemoteImageView(const Rect& frame) : ImageView(frame) {
    waitingView_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    waitingView_->setHidesWhenStopped(true);
}

std::shared_ptr<ImageLoaderObserver> RemoteImageView::observerSelf() {
    return std::static_pointer_cast<RemoteImageView>(sharedView());
}

void RemoteImageView::setImageURL(const std::string& url) {
    auto keep = sharedView();
    auto& loader = ImageLoader::shared();
    if (!imageURL_.empty()) {
        loader.removeObserver(observerSelf(), imageURL_);
        imageURL_.clear();
    }
    if (url.empty()) {
        waitingView_->stopAnimating();
        setImage(placeholderImage_);
        return;
    }
    imageURL_ = url;
    loader.removeObserver(observerSelf());

    std::optional<std::string> path =
        ViewEnvironment::isWiFiConnect() ? loader.load(url, observerSelf()) : loader.cachedPath(url);
    if (path) {
        auto picture = pictureOfFile(*path);
        if (picture) {
            showFound(std::move(picture));
            return;
        }
        // A cached file that is not a picture: keep the placeholder and say so.
        setImage(placeholderImage_);
        failed(NetError::make(NetError::CannotDecodeContentData));
        return;
    }
    setImage(placeholderImage_);
    waitingView_->stopAnimating();
    if (ViewEnvironment::isWiFiConnect() && loader.isLoading(url)) startSpinner();
}

void RemoteImageView::showFound(std::shared_ptr<const Image> picture) {
    setImage(std::move(picture));
    waitingView_->stopAnimating();
    isHave_ = true;
    if (auto d = delegate()) d->imageViewLoadedImage(*this);
}

void RemoteImageView::startSpinner() {
    Size size = bounds().size;
    waitingView_->setFrame({size.width / 2 - 10, size.height / 2 - 10, 20, 20});
    if (waitingView_->superview().get() != this) addSubview(waitingView_);
    waitingView_->startAnimating();
}

void RemoteImageView::failed(const NetError& error) {
    waitingView_->stopAnimating();
    if (auto d = delegate()) d->imageViewFailedToLoadImage(*this, error);
}

void RemoteImageView::imageLoaderDidLoad(const std::string& url, const std::string& path) {
    if (url != imageURL_) return;  // a notice for an address this view no longer shows
    auto keep = sharedView();
    std::shared_ptr<const Image> picture = pictureOfFile(path);
    if (!picture) {
        failed(NetError::make(NetError::CannotDecodeContentData));
        return;
    }
    setImage(std::move(picture));
    setNeedsDisplay();
    if (auto d = delegate()) d->imageViewLoadedImage(*this);
    waitingView_->stopAnimating();
}

void RemoteImageView::imageLoaderDidFail(const std::string& url, const NetError& error) {
    if (url != imageURL_) return;
    auto keep = sharedView();
    failed(error);
}

void RemoteImageView::cancelImageLoad() {
    waitingView_->stopAnimating();
    if (imageURL_.empty()) return;
    auto& loader = ImageLoader::shared();
    loader.cancel(imageURL_);
    loader.removeObserver(observerSelf(), imageURL_);
}

}  // namespace paperlark
