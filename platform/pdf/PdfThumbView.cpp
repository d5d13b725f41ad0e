/*
 * Shows a fetched picture through a child image view and keeps the link to the fetch still under
 * way. showImage() ends that link, while reuse() and the destructor leave the fetch through
 * dropView().
 */
#include "platform/pdf/PdfThumbView.h"

#include "platform/pdf/PdfThumbQueue.h"

namespace platform {

std::shared_ptr<PdfThumbView> PdfThumbView::create(const Rect& frame) {
    auto view = std::shared_ptr<PdfThumbView>(new PdfThumbView(frame));
    view->setUp();
    return view;
}

PdfThumbView::PdfThumbView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setAutoresizesSubviews(false);
    setBackgroundColor(Color::clear());
}

void PdfThumbView::setUp() {
    imageView_ = ImageView::create(bounds());
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    imageView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    imageView_->setBackgroundColor(Color::clear());
    addSubview(imageView_);
}

void PdfThumbView::showImage(const std::shared_ptr<const Image>& image) {
    imageView_->setImage(image);
    operation_.reset();
}

PdfThumbView::~PdfThumbView() {
    // The view is named by its raw address, as no shared pointer to it can be obtained during
    // destruction.
    if (operation_) operation_->dropView(this);
}

void PdfThumbView::reuse() {
    targetKey_.clear();
    if (operation_) operation_->dropView(this);
    operation_.reset();
    imageView_->setImage(nullptr);
}

}  // namespace platform
