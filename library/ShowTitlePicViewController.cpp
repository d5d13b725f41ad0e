/*
 * Shows a single picture across the screen and saves it to the photo album on request. viewDidLoad
 * builds two buttons, the picture itself and the save button over it; viewWillAppear then puts the
 * image in and hides the navigation bar, which a tap on the picture brings back or hides again.
 * The save button leads to saveAction, which answers with a short message.
 */
#include "library/ShowTitlePicViewController.h"

#include "core/screens/PictureSaving.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace paperlark {

std::shared_ptr<ShowTitlePicViewController> ShowTitlePicViewController::init(AppContext& context) {
    auto page = make<ShowTitlePicViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

void ShowTitlePicViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto root = view();
    const float W = ViewDisplay::of(*context()).screenSize().width;
    const float extra = MeRows::isTallScreen(ViewDisplay::of(*context())) ? 88 : 0;
    imageView_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    imageView_->setFrame({0, 0, W, root->bounds().size.height + extra});
    auto weak = weakSelf<ShowTitlePicViewController>();
    // The screen owns the button and the button keeps its handler, so the handler holds the screen
    // weakly; a strong pointer would keep both alive for good.
    imageView_->addHandler(
        weak,
        [weak](platform::Control&) {
            auto self = weak.lock();
            auto navigation = self ? self->navigationController() : nullptr;
            if (navigation) navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
        },
        platform::TouchUpInside);
    root->addSubview(imageView_);
    auto save = platform::Button::buttonWithType(platform::ButtonType::Custom);
    save->setFrame({260, 10, 50, 50});
    save->setImage(ViewEnvironment::imageNamed("downLoadDeskPicBtn.png"), platform::StateNormal);
    save->setImage(ViewEnvironment::imageNamed("downLoadDeskPicBtn.png"), platform::StateSelected);
    save->setAccessibilityLabel(kSaveLabel);
    save->addHandler(
        weak,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) self->saveAction();
        },
        platform::TouchUpInside);
    // Added after the picture, which covers the same area; the other way round the picture would
    // lie on top and take the taps.
    root->addSubview(save);
    addBackButton();
}

void ShowTitlePicViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    imageView_->setImage(image_, platform::StateNormal);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void ShowTitlePicViewController::saveAction() {
    if (!image_) {
        showEndText("图片保存失败");
        return;
    }
    showWaitViewWith("正在保存图片");
    auto weak = weakSelf<ShowTitlePicViewController>();
    // An empty error string means success. The save may end after the screen has gone, and then no
    // message is shown.
    platform::PhotoAlbum::shared().saveImage(image_, [weak](const std::string& error) {
        if (!error.empty()) {
            if (auto self = weak.lock()) self->showEndText("图片保存失败");
        } else if (auto self = weak.lock()) {
            self->showEndText(pictureSavedText(), kPictureSavedSeconds);
        }
    });
}

}  // namespace paperlark
