/*
 * Builds a black picture screen around a magnifier view made in init, ahead of the view's loading,
 * and lets go of both view and picture on going back or on a memory warning.
 */
#include "article/ContentImageViewController.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<ContentImageViewController> ContentImageViewController::init(AppContext& context) {
    auto screen = make<ContentImageViewController>(context);
    screen->setHidesBottomBarWhenPushed(true);
    screen->fileContent_ = MoveScaleImageView::initWithFrame({0, 0, 320, 436}, screen->context());
    screen->fileContent_->setBackgroundColor(Color::black());
    return screen;
}

void ContentImageViewController::viewDidLoad() {
    setTitle("图片");
    addBackButton();
    view()->setBackgroundColor(Color::black());
    // A memory warning may have dropped the magnifier before the view loads; the screen then stays
    // plain black.
    if (fileContent_) view()->addSubview(fileContent_);
}

void ContentImageViewController::backAction() {
    ScreenBase::backAction();
    fileContent_.reset();
    image_.reset();
}

void ContentImageViewController::didReceiveMemoryWarning() {
    image_.reset();
    fileContent_.reset();
}

}  // namespace paperlark
