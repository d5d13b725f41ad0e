/*
 * Assembles the article page from a toolbar, a header with the abstract, the media and the links,
 * and joins them through callbacks that hold the page weakly. initWithItem settles the article's
 * data and makes the toolbar; viewDidLoad makes the other parts, in an order their callbacks rely
 * on. Each appearance dresses the shared navigation bars and starts the reading clock, and each
 * disappearance takes the toolbar back and reports the time. Going back sets isGoBack_ first,
 * which tells the disappearance to restore the lists' header.
 */
#include "article/CycleContentViewController.h"

#include "account/Statistics.h"
#include "article/ArticleAddresses.h"
#include "article/ArticleNavigation.h"
#include "core/data/NTLiteratureStatistics.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/KeyWait.h"
#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace paperlark {

using namespace platform;
using platform::Json;

// A drag on a slider (an audio player's position bar) moves the slider; it is no swipe back. Nor is any
// drag while the page waits on a call of its own (收藏中...): the reader stays to see how it ends.
bool CycleContentViewController::SliderTouchGuard::shouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
    // Only an overlay that is showing in Waiting mode blocks the swipe; one showing in another
    // mode, such as a closing message, leaves it free.
    if (auto p = page.lock()) {
        const auto& waiting = p->waitingView();
        if (waiting && waiting->isShowing() && waiting->mode() == ProgressOverlay::Mode::Waiting) return false;
    }
    // Climbs from the touched view to the top of the tree, so a touch on a view inside a slider
    // counts as one on the slider.
    for (auto v = touch.view.lock(); v; v = v->superview())
        if (std::dynamic_pointer_cast<Slider>(v)) return false;
    return true;
}

// The article's data come from total when it is a JSON object; a missing total, or one of another
// type such as an array, falls back to the stored copy for itemId, and failing that to an empty
// object. totalData_ is therefore an object in every case.
std::shared_ptr<CycleContentViewController> CycleContentViewController::initWithItem(AppContext& context,
                                                                                     const std::string& itemId,
                                                                                     const std::optional<Json>& total,
                                                                                     long) {
    auto page = make<CycleContentViewController>(context);
    page->setPageNames({kAnalyticsPage});
    page->readPlist_ = ReadPlist::init();
    page->uid_ = itemId;
    if (total && total->is_object()) {
        page->totalData_ = *total;
    } else {
        Json read = page->readPlist_->getPlistPic(itemId);
        page->totalData_ = read.is_object() ? read : Json::object();
    }
    // Parsed only after totalData_ is settled; the toolbar below and the parts made in viewDidLoad
    // all take this same item_.
    page->item_ = ArticleItem::fromJson(page->totalData_);
    // The page owns the toolbar, which is given these hooks; a strong pointer in them could keep
    // the page alive through its own part.
    std::weak_ptr<CycleContentViewController> weak = page;
    ArticleToolbarController::Hooks hooks;
    hooks.textSize = [weak](int size) {
        if (auto p = weak.lock(); p && p->header_) p->header_->setTextSize(size);
    };
    // The toolbar is made before viewDidLoad creates media_, so until then this answers with an
    // empty address and hasSharePicture with false.
    hooks.sharePictureURL = [weak]() -> std::string {
        auto p = weak.lock();
        return p && p->media_ ? p->media_->sharePictureURL() : std::string();
    };
    hooks.hasSharePicture = [weak] {
        auto p = weak.lock();
        return p && p->media_ && p->media_->hasSharePicture();
    };
    page->toolbar_ = ArticleToolbarController::create(page->item_, itemId, page->totalData_, page->calls(), hooks);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

// The one set of callbacks through which the parts reach the page. Each locks the page first, so a
// late answer after the page has gone does nothing; whenKeyReady and whenMayWrite then drop their
// continuation without running it. The context is held strongly, unlike the page.
ArticlePageCalls CycleContentViewController::calls() {
    std::weak_ptr<CycleContentViewController> weak = me();
    ArticlePageCalls c;
    c.context = context();
    c.recordEvent = [weak](const std::string& event) {
        if (auto p = weak.lock()) p->StatisticsEventWithType(event);
    };
    c.recordView = [weak](const std::string& next) {
        if (auto p = weak.lock()) p->StatisticsPageWithView(next);
    };
    c.recordArticle = [weak](const std::string& name) {
        if (auto p = weak.lock()) p->StatisticsEventName(name);
    };
    c.say = [weak](const std::string& text) {
        if (auto p = weak.lock()) p->showEndText(text);
    };
    c.wait = [weak](const std::string& text) {
        if (auto p = weak.lock()) p->showWaitViewWith(text);
    };
    c.endWait = [weak] {
        if (auto p = weak.lock()) p->hideWaitView();
    };
    c.open = [weak](const char* kind, const Json& arguments) {
        if (auto p = weak.lock()) ArticleNavigation::push(*p, kind, arguments);
    };
    c.whenKeyReady = [weak](std::function<void(const std::string&)> go) {
        if (auto p = weak.lock()) KeyWait::whenKeyReady(p, std::move(go));
    };
    c.present = [weak](const std::shared_ptr<ViewController>& screen) {
        if (auto p = weak.lock()) p->presentViewController(screen, true);
    };
    c.whenMayWrite = [weak](std::function<void()> go) {
        if (auto p = weak.lock()) ArticleNavigation::whenMayWrite(*p, std::move(go));
    };
    return c;
}

void CycleContentViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    auto page = me();
    std::weak_ptr<CycleContentViewController> weak = page;

    auto swipe = SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto p = weak.lock()) p->backAction();
    });
    swipe->setDirection(SwipeRight);
    swipeGuard_ = std::make_shared<SliderTouchGuard>();
    // The guard needs the page to see its waiting view; a weak pointer avoids a cycle, as the page
    // holds the guard.
    swipeGuard_->page = weak;
    swipe->setDelegate(swipeGuard_);
    root->addGestureRecognizer(swipe);

    // At least the 100 points the bar was drawn for, wider when the title needs it: it never shows cut.
    const Font titleFont = Font::boldSystemFontOfSize(18);
    // Measured in a box 1000 points wide to get the one-line width. A measure of 108.3 gives 109,
    // rounded up so that no fraction is lost; 84 gives 100.
    const float titleWidth =
        std::max(100.f, std::ceil(TextMetrics::sizeWithFont("文献内容详情", titleFont, {1000, 44}).width));
    auto title = Label::create({0, 20, titleWidth, 44});
    title->setText("文献内容详情");
    title->setFont(titleFont);
    title->setBackgroundColor(Color::clear());
    title->setTextColor(Color::black());
    title->setTextAlignment(TextAlignment::Center);
    navigationItem()->setTitleView(title);

    auto back = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_back_n_2.png", "icon_header_back_p.png");
    back->BarBtn()->addAction(weak, &CycleContentViewController::backAction);
    navigationItem()->setLeftBarButtonItems(back->items());
    auto settings = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_reset_n.png", "icon_header_reset_p.png");
    settings->BarBtn()->addAction(toolbar_, &ArticleToolbarController::toggleReadingSettings);
    navigationItem()->setRightBarButtonItems(settings->items());

    // The parts, joined: the text lays out what lies below the abstract, the media move it when the
    // picture arrives, the floating buttons keep clear of the picture's badge and the players' times.
    links_ = ArticleLinksPart::create(item_, readPlist_->getPlistList("广告"), calls());
    ArticleHeaderPart::Below below;
    // links_ is created before header_ and needs no check of its own in these callbacks; media_ is
    // created after header_, so keepClear does check it.
    below.bannerHeight = [weak] {
        auto p = weak.lock();
        return p ? p->links_->bannerHeight() : 0.f;
    };
    below.linksHeight = [weak] {
        auto p = weak.lock();
        return p ? p->links_->linksHeight() : 0.f;
    };
    below.place = [weak](const Rect& linkBlock, const Rect& banner) {
        if (auto p = weak.lock()) p->links_->place(linkBlock, banner);
    };
    below.keepClear = [weak](const std::shared_ptr<View>& in) {
        auto p = weak.lock();
        return p && p->media_ ? p->media_->keepClear(in) : std::vector<Rect>{};
    };
    header_ = ArticleHeaderPart::create(item_, calls(), below);
    // The cast passes through ViewController before void, and backAction takes the same route.
    // With several base classes a direct cast to void could give another address, and the page
    // would not be recognised as the same owner.
    std::weak_ptr<const void> owner =
        std::static_pointer_cast<const void>(std::static_pointer_cast<const ViewController>(page));
    media_ = ArticleMediaPart::create(item_, uid_, owner, calls(), [weak](int bottom) {
        if (auto p = weak.lock()) p->header_->moveAbstractTo(bottom);
    });

    // The order matters: the scroll view must exist before the media and links go into it,
    // buildHeader yields the heights at which those two start, and the media's returned bottom is
    // where the abstract begins. The links are built by then, ready for the abstract's layout to
    // ask their heights and place them.
    header_->buildScrollView(root);
    const auto head = header_->buildHeader();
    const int top = media_->build(root, header_->scrollView(), head.infoYValue);
    links_->build(header_->scrollView(), head.authorsBottom);
    header_->buildAbstract(top);

    activity_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    activity_->setFrame({150, 200, 20, 20});
    activity_->setHidesWhenStopped(true);
    root->addSubview(activity_);
    // Comes after the media are built, so keepClear can report their rectangles.
    header_->buildFloatingButtons(root);

    toolbar_->attach();

    // The full-text button follows every change of who is reading, however it was made (a log-in of
    // any kind, a web page's sign-in, a log-out).
    Session::onLoginChanged(owner, [weak] {
        if (auto p = weak.lock(); p && p->links_) p->links_->refreshAfterLogin();
    });
}

void CycleContentViewController::backAction() {
    // Set before the base class leaves the screen, because viewWillDisappear reads it to choose
    // whether to restore the lists' header.
    isGoBack_ = true;
    if (links_) links_->detachFullText();
    AnalyticsClient::shared().event("NCycleContent", "返回Btn_Back");
    AnalyticsClient::shared().event("CycleContent", "返回");
    // Leaving may release the last other reference to the page; this one keeps it alive until the
    // notification, which carries the page as its object, has been posted.
    auto keep = me();
    ScreenBase::backAction();
    // Only this page's players stop.
    NotificationCenter::defaultCenter()->post(
        notifications::kArticlePageLeaving,
        std::any(std::static_pointer_cast<const void>(std::static_pointer_cast<const ViewController>(keep))));
}

bool CycleContentViewController::respondsToAction(const std::string& action) const {
    return action == "translation:" || ViewController::respondsToAction(action);
}

// Answers false for every action but the translation, without asking the base class, and for the
// translation too while nothing is selected. respondsToAction, in contrast, ignores the selection.
bool CycleContentViewController::canPerformAction(const std::string& action, const std::shared_ptr<Responder>&) const {
    return action == "translation:" && header_ && header_->hasSelection();
}

void CycleContentViewController::performAction(const std::string& action, const std::shared_ptr<Responder>& sender) {
    if (action == "translation:") {
        translation();
        return;
    }
    ViewController::performAction(action, sender);
}

void CycleContentViewController::translation() {
    AnalyticsClient::shared().event("CycleContent", "翻译");
    // Read before the selection is cleared, or there would be no words left to send; without a
    // header the text is empty.
    const std::string words = header_ ? header_->selectedText() : "";
    // The words go to the translation page; back here the abstract is not left highlighted.
    if (header_) header_->clearSelection();
    ArticleNavigation::push(*this, ScreenKind::kTranslation, {{"url", ArticleAddresses::translationURL(words)}});
}

// The session announced and recorded the log-in; the page's full-text button follows the announcement.
void CycleContentViewController::UserInfoSucceedwithData(const Json&, int) {}

void CycleContentViewController::StatisticsEventWithType(const std::string& event) {
    Statistics::insertEventWithEventController(std::string(kPageName), event);
}

void CycleContentViewController::StatisticsPageWithView(const std::string& next) {
    Statistics::pageWithCurrentView(std::string(kPageName), next);
}

// Reports one visit to two recorders: the page statistics get the seconds as text, the literature
// statistics get the user, the article and the visit's start, begTime_.
void CycleContentViewController::StatisticsPageWithTime(const std::string& seconds) {
    Statistics::pageWithView(std::string(kPageName), seconds);
    NTLiteratureStatistics::pageWithViewID(context()->session().getUserID(), uid_, begTime_);
}

void CycleContentViewController::StatisticsEventName(const std::string& name) {
    NTLiteratureStatistics::insertEventWithEventID(context()->session().getUserID(), uid_, name, begTime_,
                                                   std::nullopt);
}

// Runs on each return from a pushed page as well as on the first showing, so everything
// viewWillDisappear took away is put back here.
void CycleContentViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (activity_) activity_->stopAnimating();
    if (auto nav = navigationController()) {
        nav->setToolbarHidden(false, true);
        nav->setNavigationBarHidden(false, true);
        if (auto bar = nav->toolbar()) {
            // The toolbar's bar lies inside the navigation controller's shared one. Its width is
            // taken anew at each appearance, but it is added only when it is not already there.
            toolbar_->bar()->setFrame({0, 0, ViewDisplay::of(*context()).screenSize().width, 44});
            if (toolbar_->bar()->superview() != bar) bar->addSubview(toolbar_->bar());
        }
        // Version 6.1 gets bg_header_content_1.png, 7.0 and later bg_header_content_2.png.
        const bool seven = Screen::main().systemVersion() >= 7;
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(seven ? "bg_header_content_2.png" : "bg_header_content_1.png"),
            BarMetrics::Default);
    }
    // Dark status bar text over the page's light header.
    if (Screen::main().systemVersion() >= 7 && Application::shared().statusBarStyle() != StatusBarStyle::Default)
        Application::shared().setStatusBarStyle(StatusBarStyle::Default);
    // Restarted at each appearance, so time spent on a pushed page is not counted as reading this
    // one.
    begTime_ = RunLoop::main().clock().wallTime();
}

// Runs both when the page is left for good and when another is pushed over it. Only the first
// restores the lists' header image and status bar; the toolbar is hidden and the time reported in
// both.
void CycleContentViewController::viewWillDisappear(bool animated) {
    if (auto nav = navigationController()) {
        if (isGoBack_) {
            const bool seven = Screen::main().systemVersion() >= 7;
            nav->navigationBar()->setBackgroundImage(
                ViewEnvironment::imageNamed(seven ? "HeaderBg_7.png" : "HeaderBg.png"), BarMetrics::Default);
            // Back to the lists' dark header: light status bar text again.
            if (seven) Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
        }
        nav->setNavigationBarHidden(false, true);
        nav->setToolbarHidden(true, true);
        // The shared toolbar outlives this page, so the page's bar is taken out of it before
        // another screen shows it.
        toolbar_->bar()->removeFromSuperview();
    }
    ScreenBase::viewWillDisappear(animated);
    char seconds[64];
    // An appearance at 1000.0 and a departure at 1012.5 give "12.500000". snprintf cuts a longer
    // text to fit the buffer.
    std::snprintf(seconds, sizeof seconds, "%f", RunLoop::main().clock().wallTime() - begTime_);
    StatisticsPageWithTime(seconds);
}

}  // namespace paperlark
