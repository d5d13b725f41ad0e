/*
 * Creates picture views and chooses between the normal and the highlighted picture. Measuring uses
 * the normal picture alone, so highlighting does not change the fitted size.
 */
#include "platform/ui/ImageView.h"

namespace platform {

std::shared_ptr<ImageView> ImageView::create(const Rect& frame) {
    return std::shared_ptr<ImageView>(new ImageView(frame));
}

std::shared_ptr<ImageView> ImageView::createWithImage(std::shared_ptr<const Image> image) {
    Size s = image ? image->size() : Size{};
    auto view = create({{0, 0}, s});
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<const Image> ImageView::currentImage() const {
    // Being highlighted is not enough: without a highlighted picture, image_ is still the one
    // returned, and it may be null.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

}  // namespace platform
