/*
 * Shows a list of pictures side by side in a paging scroll view, with a position title and a
 * caption bar. viewDidLoad builds the pages once from the picture list; after that the pager's
 * settling sets the current page, and title, caption, sharing and saving follow from it. The
 * caption bar slides away or back on a toggle notification or on a single tap that reaches this
 * screen. Callbacks handed to the run loop, the notification centre and the share menu hold the
 * screen weakly, so none of them keeps it alive.
 */
#include "article/ImageScrollViewController.h"

#include "article/ArticleAddresses.h"
#include "article/PictureGeometry.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/screens/PictureSaving.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

namespace paperlark {

using namespace platform;

// Pictures and captions have to be set between this call and the loading of the view: viewDidLoad
// makes one page for each picture, and no later step adds pages.
std::shared_ptr<ImageScrollViewController> ImageScrollViewController::init(AppContext& context) {
    auto viewer = make<ImageScrollViewController>(context);
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setPageNames({kAnalyticsPage});
    return viewer;
}

// singleTapTask_ and hiddenObserver_ are zero while nothing is scheduled or registered, so a
// screen whose view never loaded has nothing to undo here.
ImageScrollViewController::~ImageScrollViewController() {
    if (singleTapTask_) RunLoop::main().cancel(singleTapTask_);
    if (hiddenObserver_) NotificationCenter::defaultCenter()->removeObserver(hiddenObserver_);
}

// Pages are found by the tag viewDidLoad gave them, 100 plus the index, so picture 2 has tag 102.
// The result is null before the view loads and for an index without a page.
std::shared_ptr<MyScrollView> ImageScrollViewController::pageAt(int index) const {
    if (!scrollView_) return nullptr;
    return std::dynamic_pointer_cast<MyScrollView>(scrollView_->viewWithTag(100 + index));
}

void ImageScrollViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::black());
    const Size screen = ViewDisplay::of(*context()).screenSize();
    const float W = screen.width, H = screen.height;
    std::weak_ptr<ImageScrollViewController> weak =
        std::static_pointer_cast<ImageScrollViewController>(shared_from_this());

    if (auto nav = navigationController()) {
        const bool seven = Screen::main().systemVersion() >= 7;
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(seven ? "bg_header_4.png" : "bg_header_3.png"), BarMetrics::Default);
    }
    auto back = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_back_n.png", "icon_header_back_n.png");
    back->BarBtn()->addAction(weak, &ImageScrollViewController::backAction);
    navigationItem()->setLeftBarButtonItems(back->items());
    auto share = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_share_white_n.png", "icon_share_white_n.png");
    share->BarBtn()->addAction(weak, &ImageScrollViewController::shareAction);
    navigationItem()->setRightBarButtonItems(share->items());

    const int count = static_cast<int>(imgs_.size());
    setTitle("1/" + std::to_string(count));

    scrollView_ = ScrollView::create({0, 0, W, H - 64});
    scrollView_->setBackgroundColor(Color::clear());
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(weak);
    // The content is as wide as all pages together, for example 960 for three pictures on a
    // 320-point screen. Its height of 0 leaves nothing to scroll vertically.
    scrollView_->setContentSize({W * static_cast<float>(count), 0});
    // The pager goes in at the very back, so the caption bar added further down lies over it.
    root->insertSubview(scrollView_, 0);
    for (int i = 0; i < count; ++i) {
        auto page = MyScrollView::initWithFrame({W * static_cast<float>(i), 0, W, H - 64});
        page->setTag(100 + i);
        page->remoteImageView()->setDevice(context()->stores().device);
        scrollView_->addSubview(page);
        page->setUrlPath(imgs_[static_cast<size_t>(i)]);
    }

    // The bar stands on the bottom edge of the view (under the navigation bar), so a caption shows
    // from the start.
    const float viewHeight = root->bounds().size.height > 0 ? root->bounds().size.height : H - 64;
    footView_ = View::create({0, viewHeight - 88, W, 88});
    footView_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);  // stays on the bottom edge
    footView_->setBackgroundColor(Color::rgba(0, 0, 0, 0.5f));
    footView_->setAccessibilityLabel("图片说明");
    // The label keeps 5 points free on each side: 5 + 78 + 5 fills the bar's 88 points of height.
    // The same 88 is used again in hiddenOrshow, so the two must change together.
    titleLabel_ = Label::create({5, 5, W - 10, 78});
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setFont(Font::systemFontOfSize(14));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(1);
    footView_->addSubview(titleLabel_);
    root->addSubview(footView_);
    // The bar and its label must exist by now, since showCaption uses both without a check.
    showCaption(0);

    hiddenObserver_ =
        NotificationCenter::defaultCenter()->addObserver(weak, notifications::kToggleBars, [weak](const Notification&) {
            if (auto self = weak.lock()) self->hiddenOrshow();
        });
}

// A second tap coming down rules the single tap out before it is lifted.
void ImageScrollViewController::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty() || touches.front()->tapCount < 2 || !singleTapTask_) return;
    RunLoop::main().cancel(singleTapTask_);
    singleTapTask_ = 0;
}

// The caption moves on a single tap once a second tap can no longer follow: the first click of a
// double click must not set it moving.
void ImageScrollViewController::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    // A task still waiting is cancelled first, so at most one toggle is ever pending.
    if (singleTapTask_) RunLoop::main().cancel(singleTapTask_);
    singleTapTask_ = 0;
    if (touches.front()->tapCount != 1) return;
    std::weak_ptr<ImageScrollViewController> weak =
        std::static_pointer_cast<ImageScrollViewController>(shared_from_this());
    singleTapTask_ = RunLoop::main().schedule(kDoubleTapTime, [weak] {
        if (auto self = weak.lock()) {
            // The id is cleared as the task runs, so that neither the next touch nor the
            // destructor cancels a task that is already over.
            self->singleTapTask_ = 0;
            self->hiddenOrshow();
        }
    });
}

// The caption list may be shorter than the picture list. A page without a caption, or with an
// empty one, hides the whole bar instead of showing an empty strip.
void ImageScrollViewController::showCaption(int page) {
    const std::string caption =
        page >= 0 && page < static_cast<int>(imagename_.size()) ? imagename_[static_cast<size_t>(page)] : "";
    titleLabel_->setText(caption);
    footView_->setHidden(caption.empty());
}

void ImageScrollViewController::backAction() {
    ScreenBase::backAction();
    imgs_.clear();
    imagename_.clear();
}

// Pages count from 0 and the title from 1: settling on page 2 of 5 pictures shows "3/5". nowPage_
// changes nowhere else, so sharing and saving act on the page that last came to rest.
void ImageScrollViewController::settle() {
    const int count = static_cast<int>(imgs_.size());
    const int page = PictureGeometry::pageAt(scrollView_->contentOffset().x, scrollView_->bounds().size.width, count);
    nowPage_ = page;
    showCaption(page);
    setTitle(std::to_string(page + 1) + "/" + std::to_string(count));
    lastPage_ = page;
}

void ImageScrollViewController::scrollViewDidSettle(ScrollView& s) {
    if (&s == scrollView_.get()) settle();
}

// The page is worked out from the offset at the moment the drag starts rather than taken from
// nowPage_, which lags behind until the pager settles.
void ImageScrollViewController::scrollViewWillBeginDragging(ScrollView& s) {
    if (&s != scrollView_.get()) return;
    const int page =
        PictureGeometry::pageAt(s.contentOffset().x, s.bounds().size.width, static_cast<int>(imgs_.size()));
    if (auto leaving = pageAt(page)) leaving->changeTheImage();
}

void ImageScrollViewController::hiddenOrshow() {
    auto root = view();
    const float height = root->bounds().size.height;
    const float W = ViewDisplay::of(*context()).screenSize().width;
    // The bar's own frame is the record of its state; there is no separate flag. In a view 600
    // points high it stands at y 512 when shown and at 600, just past the bottom edge, when away.
    // Hiding through showCaption is independent of this, so a page without a caption shows no bar
    // in either position.
    const bool below = footView_->frame().origin.y >= height;
    if (below) {
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
    }
    auto foot = footView_;
    // The block holds the bar itself and copies of the numbers, so it doesn't depend on this
    // screen.
    Animation::animate(0.5, [foot, below, height, W] { foot->setFrame({0, below ? height - 88 : height, W, 88}); });
}

void ImageScrollViewController::shareAction() {
    AnalyticsClient::shared().event("CycleContent", "图片分享");
    // The order of the two titles fixes the indexes clickedButtonAtIndex tests: 0 shares, 1 saves.
    auto sheet = ActionSheet::create("", std::static_pointer_cast<ImageScrollViewController>(shared_from_this()),
                                     "取消", "", {"分享给朋友", "保存到相册"});
    sheet->showInView(view());
}

void ImageScrollViewController::clickedButtonAtIndex(ActionSheet&, int index) {
    if (index != 0 && index != 1) return;  // cancel
    auto page = pageAt(nowPage_);
    // The picture is taken from the page when the choice is made, and stays null if the page has
    // none yet. theImageFailed_ tells a failed load apart from one still under way, which a null
    // picture alone can't do.
    theImage_ = page && page->remoteImageView() ? page->remoteImageView()->image() : nullptr;
    theImageFailed_ = !theImage_ && page && page->remoteImageView() && page->remoteImageView()->loadFailed();
    if (index == 1)
        savePicture();
    else
        sharePicture();
}

void ImageScrollViewController::savePicture() {
    AnalyticsClient::shared().event("CycleContent", "保存到相册");
    savePictureToAlbum(self(), theImage_, theImageFailed_);
}

void ImageScrollViewController::sharePicture() {
    auto& menu = ShareMenu::shared();
    menu.registerWeChatAppId(ArticleAddresses::weChatAppId());
    ShareContent content;
    content.url = shareURL_;
    content.title = "MorvenleafPaperlark分享";
    content.description = shareContent_;
    // nowPage_ starts at 0 and backAction empties the list, so without this test an empty list
    // would be read out of range.
    content.pictureUrl = nowPage_ < static_cast<int>(imgs_.size()) ? imgs_[static_cast<size_t>(nowPage_)] : "";
    content.hasPicture = theImage_ != nullptr;
    std::weak_ptr<ImageScrollViewController> weak =
        std::static_pointer_cast<ImageScrollViewController>(shared_from_this());
    // The menu is shared by the whole application and may report after this screen has gone; the
    // weak reference then drops the message. Cancelling is only logged, while success and failure
    // are shown to the user.
    ShareListeners listeners;
    listeners.cancel = [] { Log::line("OnCancel: share is cancelled"); };
    listeners.failure = [weak](int, const std::string& message) {
        if (auto self = weak.lock()) self->showEndText("分享失败" + message);
    };
    listeners.result = [weak](const std::string&) {
        if (auto self = weak.lock()) self->showEndText("分享成功");
    };
    menu.show(content, listeners);
}

}  // namespace paperlark
