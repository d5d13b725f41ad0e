/*
 * Runs the two-page home screen by passing events on to the left list, the right list and the
 * banner, and by deciding when each is asked to load. Selecting a page reaches changeSelectView,
 * which loads what is missing, records statistics and switches the shared read list. Pulls, row
 * taps and load ends come back through the calls built in listCalls. The isNeedReloadLeft_ flag
 * carries a pending reload until the left page can show it. Set-up order matters: the paged view
 * comes first, then the left list, the first selection, and last the right list and banner.
 */
#include "browse/NTHomeViewController.h"

#include "browse/HomeBar.h"

#include <cstdio>
#include <utility>

#include "account/Statistics.h"
#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/screens/WebAddress.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

NTHomeViewController::~NTHomeViewController() = default;

// Holds the page weakly, so work still waiting when the page goes away is dropped instead of
// keeping it alive.
void NTHomeViewController::queue(std::function<void(NTHomeViewController&)> work) {
    std::weak_ptr<NTHomeViewController> weak = weakPage();
    RunLoop::main().post([weak, work = std::move(work)] {
        if (auto page = weak.lock()) work(*page);
    });
}

// Null until viewDidLoad has made the paged view, so callers test the result before using it.
std::shared_ptr<UNewTableView> NTHomeViewController::leftTable() const {
    return scrollTable_ ? scrollTable_->leftTable() : nullptr;
}

std::shared_ptr<UNewTableView> NTHomeViewController::rightTable() const {
    return scrollTable_ ? scrollTable_->rightTable() : nullptr;
}

// One switch for the whole application: the page turns it on when it starts a load, and a list's
// loadEnded call turns it off.
void NTHomeViewController::setNetworkIndicator(bool on) {
    Application::shared().setNetworkActivityIndicatorVisible(on);
}

void NTHomeViewController::showMessage(const std::string& text) {
    // Over the window, so only while no other screen covers the page: under a page opened from it, the
    // failure of its lists would speak over whatever that page says of its own.
    if (isCovered()) return;
    AlertView::sayOverTheWindow(ViewDisplay::of(*context()), text);
}

// ---- set-up and life cycle

void NTHomeViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = page();
    isNeedReloadLeft_ = false;
    std::weak_ptr<NTHomeViewController> weak = me;
    // Both button callbacks hold the page weakly, so the bar does not keep its own page alive.
    installHomeBar(
        *this,
        [weak] {
            if (auto page = weak.lock()) page->moreAction();
        },
        [weak] {
            if (auto page = weak.lock()) page->search();
        });

    const auto& display = ViewDisplay::of(*context());
    const Size screen = display.screenSize();
    scrollTable_ = scrollTableView::initWithTheFrame({0, 0, screen.width, screen.height - 112},
                                                     {kLeftTitle, kRightTitle}, 0, me, display);
    view()->addSubview(scrollTable_);
    // The left list hears its sources from the first selection on, which asks for them; its header and
    // footer come after it (the first load shows no spinning header).
    left_->attach(me, scrollTable_, rows_, listCalls(true));
    scrollTable_->selectTheOne(0);
    // The footer's frame starts at the table's height, just below its visible area, and is as tall
    // as the paged view.
    if (auto table = leftTable())
        left_->addHeaderAndFooter({0, table->frame().height(), screen.width, scrollTable_->frame().height()});
    // A first load with nothing stored to show waits for its answer (and, without a key yet, for the device's
    // registration), which may take its whole time-out: meanwhile the left list shows its header's loading
    // state, as a reload does, instead of a blank table.
    if (left_->picks()->rows().empty() && left_->feed()->rows().empty()) left_->showRefreshingSoon();
    // The page itself asks for this list's data later, in changeSelectView, when the right page is
    // shown without rows.
    if (auto table = rightTable()) everyone_->attach(me, table, rows_, listCalls(false));

    // The banner is given the left table, so it can only be made once the paged view exists;
    // loadBannerData does nothing before that.
    banner_ = HomeBanner::create(me, leftTable(), kPageName);
    loadBannerData();
    observe();
}

// Both lists get the same set of calls; the left flag, captured by value, picks which page is
// reset and which read list a tapped row goes to.
HomePageCalls NTHomeViewController::listCalls(bool left) {
    std::weak_ptr<NTHomeViewController> weak = weakPage();
    return {
        .open =
            [weak, left](TableView& table, const Json& item, const IndexPath& path) {
                if (auto page = weak.lock()) page->openRow(table, item, path, left);
            },
        .pulled =
            [weak, left] {
                auto me = weak.lock();
                if (!me) return;
                // The reset runs on a later turn of the main loop, not inside the pull callback.
                // The page may go away in between, which queue checks again.
                me->queue([left](NTHomeViewController& page) {
                    if (left)
                        page.resetLeftTable();
                    else
                        page.resetRightTable();
                });
            },
        .record =
            [weak](const std::string& type) {
                if (auto page = weak.lock()) page->StatisticsEventWithType(type);
            },
        .loadEnded =
            [weak] {
                if (auto page = weak.lock()) page->setNetworkIndicator(false);
            },
    };
}

void NTHomeViewController::observe() {
    std::weak_ptr<NTHomeViewController> weak = weakPage();
    auto center = NotificationCenter::defaultCenter();
    // The observers are registered under a weak owner and also capture the page weakly, so no
    // registration extends the page's life.
    const std::weak_ptr<const void> owner = weak;
    center->addObserver(owner, notifications::kJumpURLAction, [weak](const Notification& n) {
        auto page = weak.lock();
        if (!page) return;
        // The pointer form of any_cast gives null when the object is not a std::string, so such a
        // notification is ignored instead of throwing.
        if (auto address = std::any_cast<std::string>(&n.object)) page->JumpURLAction(*address);
    });
    Session::onLoginChanged(owner, [weak] {
        if (auto page = weak.lock()) page->NeedReloadLeft();
    });
    // Only the tables are told to reload here; the list sources are not asked again.
    center->addObserver(owner, notifications::kFavoritesChanged, [weak](const Notification&) {
        auto page = weak.lock();
        if (!page) return;
        if (auto left = page->leftTable()) left->reloadData();
        if (auto right = page->rightTable()) right->reloadData();
    });
}

void NTHomeViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    // Restarted at each appearance, so viewWillDisappear reports the length of this visit and not
    // a running total.
    begTime_ = RunLoop::main().now();
    reloadLeftWhenNeeded();
}

// While the right page is selected the flag stays set, and changeSelectView picks it up when the
// left page is selected again. Once the reload starts, resetLeftTable clears the flag, so the next
// appearance does not repeat it.
void NTHomeViewController::reloadLeftWhenNeeded() {
    if (isNeedReloadLeft_ && scrollTable_ && scrollTable_->selectIndex() == 0) {
        // On the loop's next turn, and only while the lists still load then.
        left_->showRefreshingSoon();
        setNetworkIndicator(true);
        resetLeftTable();
    }
}

void NTHomeViewController::viewWillDisappear(bool animated) {
    ScreenBase::viewWillDisappear(animated);
    char seconds[64];
    // Six decimals are written: a visit of 12.5 seconds is sent as "12.500000".
    std::snprintf(seconds, sizeof seconds, "%f", RunLoop::main().now() - begTime_);
    StatisticsPageWithTime(seconds);
}

// The title passed in is not used; the paged view's selected index decides which page is shown.
// Without both tables nothing is loaded or recorded.
void NTHomeViewController::changeSelectView(const std::optional<std::string>&) {
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    const bool leftShown = scrollTable_->selectIndex() == 0;
    // The headers may not exist yet (the first selection comes during set-up): then no animation.
    if (!leftShown && everyoneSource()->rows().empty()) {
        everyone_->showRefreshingSoon();
        loadHotData();
    }
    // One empty source is enough to ask both again: with 5 picks and no feed rows, picks and feed
    // are both reloaded. When both have rows and no reload is pending, switching pages sends no
    // request.
    if (leftShown && (picksSource()->rows().empty() || feedSource()->rows().empty() || isNeedReloadLeft_)) {
        left_->showRefreshingSoon();
        setNetworkIndicator(true);
        isNeedReloadLeft_ = false;
        loadRecommendData();
        feedSource()->reload();
    }
    const char* name = leftShown ? kLeftTitle : kRightTitle;
    StatisticsEventWithType(name);
    StatisticsPageWithView(name);
    // Both lists share one HomeRows, which holds a single read list, so it has to be switched at
    // every selection to match the page shown.
    getReadHistoryWithListName(leftShown ? kLeftReadList : kRightReadList);
}

// ---- requests

void NTHomeViewController::loadBannerData() {
    if (banner_) banner_->load();
}

const std::shared_ptr<CycleScrollView>& NTHomeViewController::cycleScrollView() const {
    // The function returns a reference, so the empty answer must outlive the call; a static null
    // pointer does.
    static const std::shared_ptr<CycleScrollView> none;
    return banner_ ? banner_->cycleScrollView() : none;
}

const Json& NTHomeViewController::imageData() const {
    // This stand-by value is a null Json, not an array, which is why resetLeftTable tests
    // is_array() before it looks at the size.
    static const Json none;
    return banner_ ? banner_->imageData() : none;
}

void NTHomeViewController::loadRecommendData() {
    picksSource()->reload();
}

// Continues the feed with its next page, whereas resetLeftTable starts it over with reload.
void NTHomeViewController::loadSpecialtyData() {
    feedSource()->fetchMore();
}

void NTHomeViewController::loadHotData() {
    setNetworkIndicator(true);
    everyoneSource()->reload();
}

// Clears the pending flag before loading, then asks for picks and feed together.
void NTHomeViewController::resetLeftTable() {
    isNeedReloadLeft_ = false;
    setNetworkIndicator(true);
    // The banner is asked again only when it has no images: a null value or [] leads to a request,
    // an array with one entry does not.
    if (!imageData().is_array() || imageData().empty()) loadBannerData();
    loadRecommendData();
    feedSource()->reload();
}

void NTHomeViewController::resetRightTable() {
    loadHotData();
}

void NTHomeViewController::resetTableFooterFrame() {
    left_->resetFooterFrame();
}

// ---- read lists

void NTHomeViewController::getReadHistoryWithListName(const std::string& name) {
    rows_->readHistory(name);
}

void NTHomeViewController::writeReadHistoryWithID(const std::string& itemID, const std::string& name) {
    rows_->recordRead(itemID, name);
}

// ---- rows

void NTHomeViewController::showMore() {
    left_->showMore();
}

void NTHomeViewController::openRow(TableView& table, const Json& item, const IndexPath& path, bool left) {
    HomeRows::showOpened(table, path);
    // A row without an itemID gives an empty string, which is never written to the read list.
    const std::string itemID = jsonText(item, "itemID").value_or("");
    if (!itemID.empty()) writeReadHistoryWithID(itemID, left ? kLeftReadList : kRightReadList);
    // Only an article whose file the lists wrote can open; looking must not create the file.
    if (ReadPlist().hasItem(itemID)) {
        StatisticsEventWithType("目录内容");
        StatisticsPageWithView("详情页");
        // The article page reads the item from its file.
        navigator()->openArticle(page(), itemID);
    } else if (left) {
        // With no stored file to open, the tapped row's own page is loaded again instead.
        resetLeftTable();
    } else {
        resetRightTable();
    }
}

// ---- banner

void NTHomeViewController::resetBannerView() {
    if (banner_) banner_->resetView();
}

void NTHomeViewController::pageViewClicked(long index) {
    if (banner_) banner_->pageViewClicked(index);
}

// ---- notifications and buttons

void NTHomeViewController::NeedReloadLeft() {
    // Set before the state check, because reloadLeftWhenNeeded does nothing without it. If the
    // page is not fully on show, or the right page is selected, the flag simply waits.
    isNeedReloadLeft_ = true;
    // A page on show follows at once; one under others when it shows again.
    if (appearanceState() == platform::AppearanceState::Appeared) reloadLeftWhenNeeded();
}

void NTHomeViewController::JumpURLAction(const std::string& address) {
    // The web page gets the address that openable returns, not the raw text from the notification;
    // with no result the user is told instead.
    if (auto web = WebAddress::openable(address))
        navigator()->openWebPage(page(), *web);
    else
        WebAddress::tellCannotOpen();
}

void NTHomeViewController::moreAction() {
    StatisticsEventWithType("我");
    auto navigation = navigationController();
    if (navigation) {
        auto me = page();
        // The push itself is not animated (false), because the half-second flip around it already
        // provides the movement.
        Animation::transition(navigation->view(), 0.5, ViewTransition::FlipFromRight,
                              [&] { navigator()->push(me, ScreenTable::of(*context()).make(ScreenKind::kMe), false); });
    }
    StatisticsPageWithView("我");
}

void NTHomeViewController::search() {
    StatisticsEventWithType("搜索");
    // The connection is tested before the search screen is made, so offline the user stays here
    // and gets the message.
    if (context()->device().isConnect()) {
        auto screen = ScreenTable::of(*context()).make(ScreenKind::kSearch, {{"selectIndex", 0}, {"isFrom", 1}});
        // Set before the push, since the bottom bar is hidden as part of it.
        screen->setHidesBottomBarWhenPushed(true);
        navigator()->push(page(), screen, true);
        StatisticsPageWithView("搜索");
    } else {
        showMessage(NTDataService::kOfflineMessage);
    }
}

// ---- statistics

void NTHomeViewController::StatisticsEventWithType(const std::string& type) {
    // This and the two calls below file everything under kPageName, so callers pass only what
    // differs.
    Statistics::insertEventWithEventController(std::string(kPageName), type);
}

void NTHomeViewController::StatisticsPageWithView(const std::string& next) {
    Statistics::pageWithCurrentView(std::string(kPageName), next);
}

void NTHomeViewController::StatisticsPageWithTime(const std::string& seconds) {
    Statistics::pageWithView(std::string(kPageName), seconds);
}

}  // namespace paperlark
