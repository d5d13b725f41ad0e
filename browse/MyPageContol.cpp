/*
 * Keeps one picture view inside each dot of the platform's page control and swaps its image as the
 * page changes. Setting a picture, setting the page and ending a touch all lead to updateDots.
 */
#include "browse/MyPageContol.h"

#include "platform/ui/ImageView.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<MyPageContol> MyPageContol::initWithFrame(const Rect& frame) {
    return std::shared_ptr<MyPageContol>(new MyPageContol(frame));
}

void MyPageContol::setImagePageStateNormal(std::shared_ptr<const Image> image) {
    imagePageStateNormal_ = std::move(image);
    updateDots();
}

void MyPageContol::setImagePageStateHighlighted(std::shared_ptr<const Image> image) {
    imagePageStateHighlighted_ = std::move(image);
    updateDots();
}

void MyPageContol::setCurrentPage(int page) {
    // The base class goes first, because updateDots reads currentPage to tell the dots apart.
    PageControl::setCurrentPage(page);
    updateDots();
}

void MyPageContol::endTracking(Point location, bool inside) {
    PageControl::endTracking(location, inside);
    updateDots();
}

void MyPageContol::updateDots() {
    if (!imagePageStateNormal_ && !imagePageStateHighlighted_) return;
    const auto& dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const auto& dot = dots[i];
        // Found again by its tag, so repeated updates reuse one view per dot instead of piling up
        // new ones.
        auto picture = std::dynamic_pointer_cast<ImageView>(dot->viewWithTag(kDotPictureTag));
        if (!picture) {
            picture = ImageView::create(dot->bounds());
            picture->setTag(kDotPictureTag);
            picture->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
            dot->addSubview(picture);
        }
        // With three dots and page 1 current, dot 1 gets the normal picture and dots 0 and 2 the
        // highlighted one.
        picture->setImage(int(i) == currentPage() ? imagePageStateNormal_ : imagePageStateHighlighted_);
    }
}

}  // namespace paperlark
