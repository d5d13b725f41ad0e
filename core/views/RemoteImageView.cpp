#include "core/views/RemoteImageView.h"

#include "core/views/ViewEnvironment.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageFitting.h"

namespace paperlark {

namespace {
// The stored picture, decoded no larger than the view shows it; whole (within the platform's pixel limit)
// when a part is cut out of it, here or by the delegate, which chooses the part by the picture's size,
// unless the view knows the largest size it shows the picture at.
std::shared_ptr<const platform::Image> shownPicture(const std::string& path, bool cut, bool delegated,
                                                    platform::Size shown, platform::Size largest) {
    if (cut) return platform::Image::imageWithContentsOfFile(path);
    if (largest.width > 0 && largest.height > 0) return platform::ImageFitting::imageOfFileForShownSize(path, largest);
    if (delegated) return platform::Image::imageWithContentsOfFile(path);
    return platform::ImageFitting::imageOfFileForShownSize(path, shown);
}
}  // namespace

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
        auto picture = shownPicture(*path, isCut_, delegate() != nullptr, bounds().size, largestShownSize_);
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
    std::shared_ptr<const Image> picture =
        shownPicture(path, isCut_, delegate() != nullptr, bounds().size, largestShownSize_);
    if (!picture) {
        failed(NetError::make(NetError::CannotDecodeContentData));
        return;
    }
    if (isCut_) {
        float scale = picture->scale() > 0 ? picture->scale() : 1;
        Rect points{rect_.x() / scale, rect_.y() / scale, rect_.width() / scale, rect_.height() / scale};
        if (auto cut = picture->crop(points)) picture = std::move(cut);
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
