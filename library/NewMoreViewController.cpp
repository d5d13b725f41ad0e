/*
 * Builds the more page as a table of titled rows, each bound to a member action, and the help page
 * that one of those actions opens. Actions that lead to a web page or the store first pass
 * needsNetwork, which shows the offline message and stops them; the help pictures and the
 * wallpaper grid are pushed without that check. The help page creates its views once in
 * viewDidLoad and lays the pictures out in resetView at each appearance. The swiped position and
 * the small bar button's index_ are separate states: neither moves the other.
 */
#include "library/NewMoreViewController.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/screens/KeyWait.h"
#include "core/screens/Navigator.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "library/TitlePicViewController.h"
#include "library/VersionCheckUpdate.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Color;

namespace {
// The paper the help pictures are drawn on.
constexpr const char* kPicturePaper = "#F3F3F3";
}  // namespace

// --- The more page.

std::shared_ptr<NewMoreViewController> NewMoreViewController::init(AppContext& context) {
    auto page = make<NewMoreViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

std::string NewMoreViewController::aboutURL() {
    return platform::Settings::shared().staticPageHost() + "/static/public/aboutUs.html?";
}

// The login key travels as a query value, so it is percent-escaped first; a character that an
// address cannot carry raw would otherwise break it.
std::string NewMoreViewController::contactURL(const std::string& sessionKey) {
    return platform::Settings::shared().staticPageHost() + "/static/public/contact.html?" +
           "sessionKey=" + platform::percentEscape(sessionKey);
}

std::string NewMoreViewController::termsURL() {
    return platform::Settings::shared().staticPageHost() + "/static/public/privacy_medicalJournals.html?";
}

void NewMoreViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("更多");
    auto root = view();
    root->setBackgroundColor(Color::fromHex(MeRows::kPageBackground));
    addBackButton();
    const float w = root->bounds().size.width;
    auto weak = weakSelf<NewMoreViewController>();
    // Rows appear in table order. A new row needs only its title and member function here; the
    // loop below places and wires it.
    const std::pair<const char*, void (NewMoreViewController::*)()> rows[] = {
        {"关于Morvenleaf", &NewMoreViewController::AboutQDVAction},
        {"给我们评分", &NewMoreViewController::WriteAction},
        {"联系客服", &NewMoreViewController::CallQDVAction},
        {"新功能介绍", &NewMoreViewController::NeedHelpAction},
        {"服务和隐私条款", &NewMoreViewController::TermsAction},
        {"主题壁纸", &NewMoreViewController::WallpaperAction}};
    float y = 10;
    for (const auto& [title, action] : rows) {
        // The page owns the row through its view, so the row's callback holds the page weakly; a
        // strong pointer would form a cycle that keeps both alive. The capture action = action
        // copies the member pointer, because the loop variable is a structured binding that ends
        // with each turn.
        root->addSubview(MeRows::row({0, y, w, MeRows::kRowHeight}, title, weak, [weak, action = action] {
            if (auto self = weak.lock()) ((*self).*action)();
        }));
        // The extra point leaves a gap in which the page background shows between rows: the tops
        // are 10, 11 + kRowHeight, 12 + 2 * kRowHeight and so on.
        y += MeRows::kRowHeight + 1;
    }
}

// Returns true when the action may go on. On false the reader has already been told why, so
// callers just stop.
bool NewMoreViewController::needsNetwork() {
    if (context()->device().isConnect()) return true;
    showEndText(NTDataService::kOfflineMessage);
    return false;
}

void NewMoreViewController::AboutQDVAction() {
    if (needsNetwork()) navigator()->openServicePage(self<platform::ViewController>(), aboutURL(), "关于Morvenleaf");
}

void NewMoreViewController::WriteAction() {
    if (needsNetwork()) platform::Application::shared().openURL(VersionCheckUpdate::reviewPageURL());
}

void NewMoreViewController::CallQDVAction() {
    if (!needsNetwork()) return;
    // The address carries the login key: a device without one waits for its registration, the page
    // showing that it waits and staying usable.
    auto weak = weakSelf<NewMoreViewController>();
    // The key may come well after the tap, so the callback looks the page up again and opens
    // nothing if it has gone. The address is built inside the callback because the key is known
    // only then.
    KeyWait::whenKeyReady(self(), [weak](const std::string& key) {
        if (auto page = weak.lock())
            page->navigator()->openServicePage(page->self<platform::ViewController>(), contactURL(key), "联系客服");
    });
}

void NewMoreViewController::NeedHelpAction() {
    auto help = UserHelpViewController::init(*context());
    // The title is set before the push because the help page sets none itself and reads it in
    // viewWillAppear for its page name.
    help->setTitle("新功能介绍");
    navigator()->push(self<platform::ViewController>(), help, true);
}

void NewMoreViewController::TermsAction() {
    if (needsNetwork()) navigator()->openServicePage(self<platform::ViewController>(), termsURL(), "服务和隐私条款");
}

void NewMoreViewController::WallpaperAction() {
    auto grid = TitlePicViewController::init(*context());
    grid->setTitle("主题壁纸");
    navigator()->push(self<platform::ViewController>(), grid, true);
}

// --- The help pictures.

std::shared_ptr<UserHelpViewController> UserHelpViewController::init(AppContext& context) {
    auto page = make<UserHelpViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

// Pages count from 0 and picture files from 1: page 0 is help-a-1.png and page 2 is help-a-3.png.
std::string UserHelpViewController::pictureName(int page) {
    return "help-a-" + std::to_string(page + 1) + ".png";
}

void UserHelpViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::fromHex(MeRows::kPageBackground));
    addBackButton();
    const auto bounds = root->bounds();
    scrollView_ = platform::ScrollView::create({0, 0, bounds.size.width, bounds.size.height});
    scrollView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    // The pictures' own paper around them where they are shorter than the page: no empty band.
    scrollView_->setBackgroundColor(Color::fromHex(kPicturePaper));
    // Paging stops the view at whole multiples of its own width, which is why resetView gives
    // picture i a slot starting at W * i.
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(weakSelf<UserHelpViewController>());
    root->addSubview(scrollView_);
    pageControl_ = platform::PageControl::create();
    pageControl_->setAccessibilityLabel("帮助页码");
    root->addSubview(pageControl_);
    // The help picture button is the bar's right item, a small copy of a help picture beside the
    // title rather than a stray picture over the page.
    helpImage_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    helpImage_->setAccessibilityLabel("帮助图片");
    helpImage_->setFrame({0, 0, 24, 31});
    // Matches the starting index_ of 0, so the first touch moves on to help-a-2.png.
    helpImage_->setBackgroundImage(ViewEnvironment::imageNamed(pictureName(0)), platform::StateNormal);
    auto weak = weakSelf<UserHelpViewController>();
    helpImage_->addAction(weak, &UserHelpViewController::toucheImageAction);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(helpImage_));
}

void UserHelpViewController::viewWillAppear(bool animated) {
    setPageNames({title()});
    ScreenBase::viewWillAppear(animated);
    resetView();
}

// Runs at each appearance, so repeating it must not pile up views: pictures from an earlier run
// are found among the scroll view's children and reused, and only those still lacking are created.
void UserHelpViewController::resetView() {
    const float W = scrollView_->bounds().size.width, H = scrollView_->bounds().size.height;
    const float screenWidth = ViewDisplay::of(*context()).screenSize().width;
    const float pictureHeight = MeRows::isTallScreen(ViewDisplay::of(*context())) ? 415 : view()->bounds().size.height;
    std::vector<std::shared_ptr<RemoteImageView>> pictures;
    // The cast leaves alone a child that is not a RemoteImageView. Collecting into a separate list
    // also means that adding or removing children below does not disturb this walk.
    for (const auto& child : scrollView_->subviews())
        if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(child)) pictures.push_back(picture);
    for (int i = 0; i < kPages; ++i) {
        std::shared_ptr<RemoteImageView> picture;
        if (static_cast<std::size_t>(i) < pictures.size()) {
            picture = pictures[static_cast<std::size_t>(i)];
        } else {
            picture = RemoteImageView::initWithFrame({0, 0, screenWidth, pictureHeight});
            scrollView_->addSubview(picture);
        }
        picture->setImage(ViewEnvironment::imageNamed(pictureName(i)));
        const auto size = picture->frame().size;
        // Centres the picture in its slot. With W = 320, H = 460 and a picture of 320 by 415, page
        // 1 gets x = 320 + 0 and y = 22.5. A picture taller than H gets a negative y and overhangs
        // equally at top and bottom.
        const platform::Rect frame{W * static_cast<float>(i) + (W - size.width) / 2, (H - size.height) / 2, size.width,
                                   size.height};
        if (!(frame == picture->frame())) picture->setFrame(frame);
    }
    for (std::size_t i = kPages; i < pictures.size(); ++i) pictures[i]->removeFromSuperview();
    // A content height of 0 leaves nothing to scroll vertically, so a swipe moves only sideways
    // across the slots.
    scrollView_->setContentSize({W * kPages, 0});
    pageControl_->setHidden(true);
    pageControl_->setBackgroundColor(Color::clear());
    pageControl_->setNumberOfPages(kPages);
    pageControl_->setCurrentPage(0);
    pageControl_->setFrame({141, MeRows::isTallScreen(ViewDisplay::of(*context())) ? 465.0f : 377.0f, 38, 36});
}

void UserHelpViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const float width = scrollView.bounds().size.width;
    // The quotient is cut toward zero, so the page changes only when the next slot's left edge is
    // reached: at width 320 an offset of 500 gives page 1 and 640 gives page 2. A small pull
    // before the start, say -50, still gives 0. The width test prevents a division by zero while
    // the view has no size.
    if (width > 0) pageControl_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

void UserHelpViewController::toucheImageAction() {
    // Wraps from 2 back to 0, so index_ stays within the existing pictures. Only the button's own
    // image changes; the scroll view stays where it is.
    index_ = (index_ + 1) % kPages;
    helpImage_->setBackgroundImage(ViewEnvironment::imageNamed(pictureName(index_)), platform::StateNormal);
}

}  // namespace paperlark
