#include "core/views/RemoteImageView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/views/ViewEnvironment.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

namespace {
// The part (in the picture's points) of a stored picture, at most at the view's size times the screen's
// scale: the whole picture is decoded scaled down so that the part lands at that size, then cut out.
// The whole scaled picture when the part misses it.
std::shared_ptr<const platform::Image> cutPicture(const std::string& path, platform::Size picture,
                                                  const platform::Rect& part, platform::Size shown, float screenScale) {
    const auto bound = platform::ImageFitting::shownPixelBound(shown, screenScale);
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

platform::Size sizeOf(const platform::ImageFitting::PixelSize& pixels) {
    return {float(pixels.width), float(pixels.height)};
}
}  // namespace

// The stored picture, decoded no larger than the view shows it. A view that cuts a part out of it, or
// whose delegate names the part it shows, decodes only enough for that part; a view with a delegate
// that shows it whole takes it whole (within the platform's pixel limit), unless the view knows the
// largest size it shows the picture at. What the view and its delegate say is asked here, on the main
// thread; the decoding itself asks nothing of them.
RemoteImageView::PictureDecode RemoteImageView::pictureDecode(const std::string& path) {
    using platform::Image;
    using platform::ImageFitting::PixelSize;
    const platform::Size shown = bounds().size;
    const float scale = platform::ImageFitting::screenScale();
    auto d = delegate();
    if (!isCut_ && largestShownSize_.width > 0 && largestShownSize_.height > 0)
        return [path, largest = largestShownSize_, scale]() -> std::shared_ptr<const Image> {
            return platform::ImageFitting::imageOfFileForShownSize(path, largest, scale);
        };
    if (!isCut_ && !d)
        return [path, shown, scale]() -> std::shared_ptr<const Image> {
            return platform::ImageFitting::imageOfFileForShownSize(path, shown, scale);
        };
    if (isCut_)
        return [path, part = rect_, shown, scale]() -> std::shared_ptr<const Image> {
            const auto pixels = platform::ImageFitting::pixelSizeOfFile(path);
            return pixels ? cutPicture(path, sizeOf(*pixels), part, shown, scale) : nullptr;
        };
    // The delegate names the part from the picture's size, which its header gives.
    const std::optional<PixelSize> pixels = platform::ImageFitting::pixelSizeOfFile(path);
    if (!pixels) return [] { return std::shared_ptr<const Image>(); };
    const platform::Size picture = sizeOf(*pixels);
    if (auto part = d->partOfPictureToShow(*this, picture))
        return [path, picture, part = *part, shown, scale]() -> std::shared_ptr<const Image> {
            return cutPicture(path, picture, part, shown, scale);
        };
    return [path]() -> std::shared_ptr<const Image> { return Image::imageWithContentsOfFile(path); };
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

RemoteImageView::~RemoteImageView() {
    // Nothing is decoded for a row that is gone.
    if (decoding_) decoding_->cancel();
}

bool RemoteImageView::decodesAway() const {
    if (decodesAtOnce_) return false;
    for (auto view = superview(); view; view = view->superview())
        if (dynamic_cast<const TableViewCell*>(view.get())) return true;
    return false;
}

void RemoteImageView::cancelDecoding() {
    owedPath_.reset();
    if (!decoding_) return;
    decoding_->cancel();
    decoding_.reset();
}

void RemoteImageView::showFile(const std::string& path, bool atOnce) {
    cancelDecoding();
    if (!decodesAway()) {
        showDecoded(pictureDecode(path)(), atOnce);
        return;
    }
    if (atOnce) {
        // Until the stored picture is decoded, the placeholder; no spinner, nothing is fetched.
        setImage(placeholderImage_);
        waitingView_->stopAnimating();
    }
    // A row out of view (a cell waiting to be reused) decodes nothing until it shows again.
    owedPath_ = path;
    owedAtOnce_ = atOnce;
    if (window()) startDecoding();
}

void RemoteImageView::startDecoding() {
    const auto owed = owedPath_;
    if (!owed || decoding_) return;
    const bool atOnce = owedAtOnce_;
    std::weak_ptr<RemoteImageView> weak = std::static_pointer_cast<RemoteImageView>(sharedView());
    decoding_ = ImageDecodeQueue::shared().add(pictureDecode(*owed),
                                               [weak, url = imageURL_, atOnce](std::shared_ptr<const Image> picture) {
                                                   auto self = weak.lock();
                                                   // A view given another address meanwhile has cancelled this; the
                                                   // address is checked all the same.
                                                   if (!self || self->imageURL_ != url) return;
                                                   self->decoding_.reset();
                                                   self->owedPath_.reset();
                                                   self->showDecoded(std::move(picture), atOnce);
                                               });
}

void RemoteImageView::didMoveToWindow() {
    ImageView::didMoveToWindow();
    if (window()) {
        startDecoding();
    } else if (decoding_) {
        // Out of view before its picture came: the decoding waits for the row to show again.
        decoding_->cancel();
        decoding_.reset();
    }
}

void RemoteImageView::showDecoded(std::shared_ptr<const Image> picture, bool atOnce) {
    auto keep = sharedView();
    if (!picture) {
        // A stored file that is not a picture: keep the placeholder and say so.
        if (atOnce) setImage(placeholderImage_);
        failed(NetError::make(NetError::CannotDecodeContentData));
        return;
    }
    if (atOnce) {
        showFound(std::move(picture));
        return;
    }
    setImage(std::move(picture));
    setNeedsDisplay();
    if (auto d = delegate()) d->imageViewLoadedImage(*this);
    waitingView_->stopAnimating();
}

std::shared_ptr<ImageLoaderObserver> RemoteImageView::observerSelf() {
    return std::static_pointer_cast<RemoteImageView>(sharedView());
}

void RemoteImageView::setImageURL(const std::string& url) {
    auto keep = sharedView();
    cancelDecoding();
    loadFailed_ = false;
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

    const auto device = device_.lock();
    const bool mayFetch = device && device->isWiFiConnect();
    std::optional<std::string> path = mayFetch ? loader.load(url, observerSelf()) : loader.cachedPath(url);
    if (path) {
        showFile(*path, true);
        return;
    }
    setImage(placeholderImage_);
    waitingView_->stopAnimating();
    if (mayFetch && loader.isLoading(url)) startSpinner();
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
    loadFailed_ = true;
    waitingView_->stopAnimating();
    if (auto d = delegate()) d->imageViewFailedToLoadImage(*this, error);
}

void RemoteImageView::imageLoaderDidLoad(const std::string& url, const std::string& path) {
    if (url != imageURL_) return;  // a notice for an address this view no longer shows
    auto keep = sharedView();
    showFile(path, false);
}

void RemoteImageView::imageLoaderDidFail(const std::string& url, const NetError& error) {
    if (url != imageURL_) return;
    auto keep = sharedView();
    failed(error);
}

void RemoteImageView::cancelImageLoad() {
    waitingView_->stopAnimating();
    cancelDecoding();
    if (imageURL_.empty()) return;
    auto& loader = ImageLoader::shared();
    loader.cancel(imageURL_);
    loader.removeObserver(observerSelf(), imageURL_);
}

}  // namespace paperlark
