/*
 * Shows a list of pictures as side-by-side pages in one paging scroll view, and lets the page in
 * view be shared or saved. viewDidLoad builds a RemoteImageView per item, so setImagePath and
 * setIndex must be called before the view loads. The order of those subviews is the page order,
 * which the re-layout, saving and sharing rely on when they count pictures. page_ remembers the
 * last settled page, while shownPage works out the current one from the scroll offset. Leaving
 * through backAction marks the screen for teardown, which viewDidDisappear carries out.
 */
#include "library/ScrollAllTitlePicViewController.h"

#include "library/MeRows.h"

#include <algorithm>
#include <vector>

#include "core/screens/PictureSaving.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/Wallpapers.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using platform::Color;
using platform::Json;

std::shared_ptr<ScrollAllTitlePicViewController> ScrollAllTitlePicViewController::init(AppContext& context) {
    auto pager = make<ScrollAllTitlePicViewController>(context);
    pager->setHidesBottomBarWhenPushed(true);
    return pager;
}

// An unset list or a JSON value that isn't an array counts as zero pages, so callers needn't check
// imagePath_ themselves.
int ScrollAllTitlePicViewController::itemCount() const {
    return imagePath_ && imagePath_->is_array() ? static_cast<int>(imagePath_->size()) : 0;
}

void ScrollAllTitlePicViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::black());
    const float W = ViewDisplay::of(*context()).screenSize().width;
    const float V = root->bounds().size.height;
    const int count = itemCount();
    scrollView_ = platform::ScrollView::create({0, 0, W, V});
    scrollView_->setContentSize({W * static_cast<float>(count), V});
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(weakSelf<ScrollAllTitlePicViewController>());
    root->addSubview(scrollView_);
    auto weak = weakSelf<ScrollAllTitlePicViewController>();
    // Page i starts at W * i: with W = 320, the third picture (i = 2) sits at x = 640. The tap
    // handler holds the screen weakly, because the screen owns the scroll view that owns the
    // picture.
    for (int i = 0; i < count; ++i) {
        auto picture = RemoteImageView::initWithFrame({W * static_cast<float>(i), 0, W, V});
        picture->setDevice(context()->stores().device);
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            platform::TapGestureRecognizer::create(weak, [weak](platform::GestureRecognizer&) {
                if (auto self = weak.lock()) self->hiddenOrshow();
            }));
        scrollView_->addSubview(picture);
        picture->setImageURL(Wallpapers::fullURL(Wallpapers::pictureAddress((*imagePath_)[static_cast<std::size_t>(i)]),
                                                 MeRows::isTallScreen(ViewDisplay::of(*context()))));
    }
    // An index past the end falls back to the last page: 7 with 5 pictures becomes 4. The inner
    // max keeps the upper bound at 0 for an empty list, since std::clamp needs its low bound not
    // to exceed its high one.
    index_ = std::clamp(index_, 0, std::max(count - 1, 0));
    scrollView_->setContentOffset({W * static_cast<float>(index_), 0}, true);

    addBackButton();
    auto share = platform::Button::buttonWithType(platform::ButtonType::Custom);
    share->setFrame({276, 0, 44, 44});
    const bool seven = platform::Screen::main().systemVersion() >= 7;
    share->setImage(ViewEnvironment::imageNamed(seven ? "icon_header_share_n-7.png" : "icon_header_share_n.png"),
                    platform::StateNormal);
    share->addHandler(
        weak,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::TouchUpInside);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(share));
    setTitle(std::to_string(index_ + 1) + "/" + std::to_string(count));
    // The scroll to index_ is animated and may not have arrived yet, so page_ takes the target
    // instead of being read from the offset. viewWillAppear depends on this when it lays the pages
    // out again.
    page_ = index_;
    isDele_ = false;
}

void ScrollAllTitlePicViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (!scrollView_) return;
    const float W = ViewDisplay::of(*context()).screenSize().width;
    const float V = view()->bounds().size.height;
    // Pages are laid out again only when the height has changed, so returning to an unchanged
    // screen leaves the scroll position alone.
    if (scrollView_->frame().size.height == V) return;
    // Copied before any frame changes, so that a settle reported during the re-layout can't change
    // which page is restored.
    const int shown = page_;
    scrollView_->setFrame({0, 0, W, V});
    int i = 0;
    // The counter advances only for pictures, so any other kind of subview neither moves nor
    // leaves a gap between pages.
    for (const auto& child : scrollView_->subviews())
        if (std::dynamic_pointer_cast<RemoteImageView>(child)) child->setFrame({W * static_cast<float>(i++), 0, W, V});
    scrollView_->setContentSize({W * static_cast<float>(itemCount()), V});
    scrollView_->setContentOffset({W * static_cast<float>(shown), 0});
}

// The division is truncated, so a page counts as shown once the offset reaches its left edge: at
// width 320, offset 480 is still page 1 and 640 is page 2. Without a width there is nothing to
// divide by, and the last settled page is returned. The clamp keeps the result inside the list.
int ScrollAllTitlePicViewController::shownPage() const {
    const float width = scrollView_ ? scrollView_->bounds().size.width : 0;
    if (width <= 0) return page_;
    return std::clamp(static_cast<int>(scrollView_->contentOffset().x / width), 0, std::max(itemCount() - 1, 0));
}

void ScrollAllTitlePicViewController::scrollViewDidSettle(platform::ScrollView&) {
    page_ = shownPage();
    setTitle(std::to_string(page_ + 1) + "/" + std::to_string(itemCount()));
}

void ScrollAllTitlePicViewController::hiddenOrshow() {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
}

void ScrollAllTitlePicViewController::shareAction() {
    auto sheet = platform::ActionSheet::create("", weakSelf<ScrollAllTitlePicViewController>(), "取消", "",
                                               {"分享给朋友", "保存到相册"});
    sheet->showInView(view());
}

void ScrollAllTitlePicViewController::clickedButtonAtIndex(platform::ActionSheet&, int index) {
    // The picture on screen now, whether or not a deceleration has ended.
    const int shown = shownPage();
    // The indices follow the order of the titles given in shareAction: 0 shares and 1 saves. Any
    // other index does nothing.
    if (index == 1) savePicture(shown);
    if (index == 0) sharePicture(shown);
}

void ScrollAllTitlePicViewController::savePicture(int shown) {
    std::shared_ptr<const platform::Image> image;
    bool failed = false;
    const auto& pages = scrollView_->subviews();
    std::vector<std::shared_ptr<RemoteImageView>> pictures;
    for (const auto& child : pages)
        if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(child)) pictures.push_back(picture);
    // When the page has no picture view, image stays null and failed stays false. Otherwise both
    // are passed on, so that savePictureToAlbum can tell a failed load from a picture that has not
    // arrived.
    if (shown >= 0 && static_cast<std::size_t>(shown) < pictures.size()) {
        image = pictures[static_cast<std::size_t>(shown)]->image();
        failed = pictures[static_cast<std::size_t>(shown)]->loadFailed();
    }
    savePictureToAlbum(self(), image, failed);
}

void ScrollAllTitlePicViewController::sharePicture(int shown) {
    std::shared_ptr<RemoteImageView> picture;
    int i = 0;
    for (const auto& child : scrollView_->subviews()) {
        auto candidate = std::dynamic_pointer_cast<RemoteImageView>(child);
        // The && skips i++ for subviews that aren't pictures, so i counts pages and not subviews.
        if (candidate && i++ == shown) picture = candidate;
    }
    auto& menu = platform::ShareMenu::shared();
    menu.registerWeChatAppId(platform::Settings::shared().weChatAppId());
    platform::ShareContent content;
    content.url = picture ? picture->imageURL() : std::string();
    content.title = "MorvenleafPaperlark分享";
    content.description = " 分享自MorvenleafPaperlark:";
    content.pictureUrl = content.url;
    // The address can be known before the picture has loaded, so hasPicture also requires the
    // image itself.
    content.hasPicture = picture && picture->image();
    // The share can end after this screen has gone; the listeners then still log the outcome but
    // show no message.
    auto weak = weakSelf<ScrollAllTitlePicViewController>();
    platform::ShareListeners listeners;
    listeners.cancel = [] { platform::Log::line("OnCancel: share is cancelled"); };
    listeners.failure = [weak](int code, const std::string& message) {
        platform::Log::line("OnFailure: " + std::to_string(code) + "  " + message);
        if (auto self = weak.lock()) self->showEndText("分享失败" + message);
    };
    listeners.result = [weak](const std::string& response) {
        platform::Log::line("OnResult: " + response);
        if (auto self = weak.lock()) self->showEndText("分享成功");
    };
    menu.show(content, listeners);
}

void ScrollAllTitlePicViewController::backAction() {
    // Set before the base class leaves the screen, so that the viewDidDisappear that follows can
    // tell a real exit from being covered by another screen. With the list dropped, itemCount
    // gives 0 from here on.
    isDele_ = true;
    imagePath_.reset();
    ScreenBase::backAction();
}

void ScrollAllTitlePicViewController::viewDidDisappear(bool animated) {
    ScreenBase::viewDidDisappear(animated);
    if (!isDele_ || !scrollView_) return;
    // Iterates over a copy, so the loop stays valid and the pictures stay alive even if cancelling
    // a load changes the subviews. Loads are cancelled before the scroll view is let go.
    for (const auto& child : std::vector<std::shared_ptr<platform::View>>(scrollView_->subviews()))
        if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(child)) picture->cancelImageLoad();
    scrollView_->removeFromSuperview();
    scrollView_.reset();
}

}  // namespace paperlark
