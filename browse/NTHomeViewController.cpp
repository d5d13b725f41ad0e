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
#include "core/views/AlertView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

namespace {

long countOf(const Json& list) {
    return list.is_array() ? long(list.size()) : 0;
}

}  // namespace

NTHomeViewController::NTHomeViewController()
    : picks_(ListSource::create([](long) {
          return Json{{"m", "GetLiteratureListByElite"}};
      })),
      feed_(ListSource::create([](long page) {
          return Json{{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", page}};
      })),
      hot_(ListSource::create([](long) {
          return Json{{"m", "getEveryOneFocusListData"}, {"pageIndex", 0}, {"pageSize", 20}};
      })) {
    // A stored page of the feed shows only while the feed is empty; the picks and everyone's reading show
    // their stored reply whatever it holds.
    feed_->setStoredReplyOnlyWhileEmpty(true);
    picks_->setStoredReplyAlwaysShows(true);
    hot_->setStoredReplyAlwaysShows(true);
}

NTHomeViewController::~NTHomeViewController() = default;

void NTHomeViewController::queue(std::function<void(NTHomeViewController&)> work) {
    std::weak_ptr<NTHomeViewController> weak = weakPage();
    RunLoop::main().post([weak, work = std::move(work)] {
        if (auto page = weak.lock()) work(*page);
    });
}

std::shared_ptr<UNewTableView> NTHomeViewController::leftTable() const {
    return scrollTable_ ? scrollTable_->leftTable() : nullptr;
}

std::shared_ptr<UNewTableView> NTHomeViewController::rightTable() const {
    return scrollTable_ ? scrollTable_->rightTable() : nullptr;
}

void NTHomeViewController::setNetworkIndicator(bool on) {
    Application::shared().setNetworkActivityIndicatorVisible(on);
}

void NTHomeViewController::showMessage(const std::string& text) {
    AlertView::initTheAlert()->showTheEndViewWithText(text);
}

// ---- set-up and life cycle

void NTHomeViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = page();
    showNum_ = 2;
    isNeedReloadLeft_ = false;
    std::weak_ptr<NTHomeViewController> weak = me;
    installHomeBar(
        *this,
        [weak] {
            if (auto page = weak.lock()) page->moreAction();
        },
        [weak] {
            if (auto page = weak.lock()) page->search();
        });

    const Size screen = ViewEnvironment::screenSize();
    scrollTable_ =
        scrollTableView::initWithTheFrame({0, 0, screen.width, screen.height - 112}, {kLeftTitle, kRightTitle}, 0, me);
    view()->addSubview(scrollTable_);
    // The left list hears its sources from the first selection on, which asks for them; its header and
    // footer come after it (the first load shows no spinning header).
    if (auto table = leftTable()) makeLeftList(table);
    scrollTable_->selectTheOne(0);

    if (auto table = leftTable()) {
        const float height = table->frame().height();
        left_->pullDown(true);
        left_->loadMore({0, height, screen.width, scrollTable_->frame().height()});
    }
    if (auto table = rightTable()) makeEveryoneList(table);

    banner_ = HomeBanner::create(me, leftTable(), kPageName);
    loadBannerData();

    auto center = NotificationCenter::defaultCenter();
    const std::weak_ptr<const void> owner = me;
    center->addObserver(owner, notifications::kJumpURLAction, [weak](const Notification& n) {
        auto page = weak.lock();
        if (!page) return;
        if (auto address = std::any_cast<std::string>(&n.object)) page->JumpURLAction(*address);
    });
    Session::onLoginChanged(owner, [weak] {
        if (auto page = weak.lock()) page->NeedReloadLeft();
    });
    center->addObserver(owner, notifications::kFavoritesChanged, [weak](const Notification&) {
        auto page = weak.lock();
        if (!page) return;
        if (auto left = page->leftTable()) left->reloadData();
        if (auto right = page->rightTable()) right->reloadData();
    });
}

void NTHomeViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    begTime_ = RunLoop::main().now();
    if (isNeedReloadLeft_ && scrollTable_ && scrollTable_->selectIndex() == 0) {
        auto header = leftTableHeader();
        auto table = leftTable();
        queue([header, table](NTHomeViewController&) {
            if (header && table) header->startAnimatingWithScrollView(*table);
        });
        setNetworkIndicator(true);
        resetLeftTable();
    }
}

void NTHomeViewController::viewWillDisappear(bool animated) {
    ScreenBase::viewWillDisappear(animated);
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%f", RunLoop::main().now() - begTime_);
    StatisticsPageWithTime(seconds);
}

void NTHomeViewController::changeSelectView(const std::optional<std::string>&) {
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    const bool leftShown = scrollTable_->selectIndex() == 0;
    // The headers may not exist yet (the first selection comes during set-up): then no animation.
    if (!leftShown && hot_->rows().empty()) {
        if (everyone_) everyone_->showRefreshingSoon();
        loadHotData();
    }
    if (leftShown && (picks_->rows().empty() || feed_->rows().empty() || isNeedReloadLeft_)) {
        auto header = leftTableHeader();
        queue([header, left](NTHomeViewController&) {
            if (header) header->startAnimatingWithScrollView(*left);
        });
        setNetworkIndicator(true);
        isNeedReloadLeft_ = false;
        loadRecommendData();
        feed_->reload();
    }
    const char* name = leftShown ? kLeftTitle : kRightTitle;
    StatisticsEventWithType(name);
    StatisticsPageWithView(name);
    getReadHistoryWithListName(leftShown ? kLeftReadList : kRightReadList);
}

// ---- requests

void NTHomeViewController::loadBannerData() {
    if (banner_) banner_->load();
}

const std::shared_ptr<CycleScrollView>& NTHomeViewController::cycleScrollView() const {
    static const std::shared_ptr<CycleScrollView> none;
    return banner_ ? banner_->cycleScrollView() : none;
}

const Json& NTHomeViewController::imageData() const {
    static const Json none;
    return banner_ ? banner_->imageData() : none;
}

void NTHomeViewController::loadRecommendData() {
    picks_->reload();
}

void NTHomeViewController::loadSpecialtyData() {
    feed_->fetchMore();
}

void NTHomeViewController::loadHotData() {
    setNetworkIndicator(true);
    hot_->reload();
}

void NTHomeViewController::resetLeftTable() {
    isNeedReloadLeft_ = false;
    setNetworkIndicator(true);
    if (!imageData().is_array() || imageData().empty()) loadBannerData();
    loadRecommendData();
    feed_->reload();
}

void NTHomeViewController::resetRightTable() {
    loadHotData();
}

void NTHomeViewController::resetTableFooterFrame() {
    auto left = leftTable();
    const auto& footer = leftTableFooter();
    if (!left || !footer) return;
    footer->setFrame(
        {0, left->contentSize().height, ViewEnvironment::screenSize().width, scrollTable_->frame().height()});
}

// ---- the left page

// The picks (section 0, with the more row) and the feed (section 1, after its heading row) in one table:
// the header waits for the picks and the feed's first page; the footer asks for the feed's next page.
void NTHomeViewController::makeLeftList(const std::shared_ptr<UNewTableView>& table) {
    left_ = ListBinding::create(page(), table);
    left_->setSource(feed_);
    left_->addSource(picks_, [this](ListSource::Change change) {
        if (change == ListSource::Change::Failed || change == ListSource::Change::Offline)
            showMessage(picks_->failure());
    });
    left_->setSections([] { return 2L; }, [this](long section) { return leftRowCount(section); });
    left_->setPathCell([this](TableView& table, const IndexPath& path) -> std::shared_ptr<TableViewCell> {
        auto cell = HomeRows::dequeueCell(table);
        if (const Json* item = itemOfRow(path)) {
            rows_.fillLeftArticle(*cell, *item);
        } else if (path.section == 0) {
            std::weak_ptr<NTHomeViewController> weak = weakPage();
            HomeRows::fillMore(*cell, weak, [weak] {
                if (auto page = weak.lock()) page->showMore();
            });
        } else {
            HomeRows::fillHeading(*cell);
        }
        return cell;
    });
    left_->setPathRowHeight([this](const IndexPath& path) {
        const Json* item = itemOfRow(path);
        return item ? HomeRows::leftArticleRowHeight(*item, ViewEnvironment::screenSize().width)
                    : HomeRows::kHeadingRowHeight;
    });
    left_->setDeselectAnimated(false);
    left_->setPathTap([this](const IndexPath& path) {
        auto keep = page();
        // The heading row and the more row open nothing.
        const Json* item = itemOfRow(path);
        auto left = leftTable();
        if (!item || !left) return;
        const Json row = *item;
        openRow(*left, row, path, true);
    });
    left_->setLastUpdated([] { return RunLoop::main().clock().wallTime(); });
    left_->setPulled([this] {
        queue([](NTHomeViewController& page) { page.resetLeftTable(); });
        StatisticsEventWithType("下拉刷新");
    });
    left_->setHeaderStopped([this] { setNetworkIndicator(false); });
    left_->setFooterFollows([this] { return !LeftReloadingMore(); });
    // The footer asks at the next turn, after it started spinning (an offline service answers at once).
    left_->setPaging([this] { return feed_->canFetchMore(); },
                     [this] {
                         StatisticsEventWithType("上拉加载更多");
                         queue([](NTHomeViewController& page) { page.loadSpecialtyData(); });
                     });
    // The picks and the feed share the list: it says why the feed failed while neither has rows.
    left_->failureNotice();
    // The page's own message box says why a load failed.
    left_->failureText([](const std::string&) { return std::string(); });
    left_->setChanged([this](ListSource::Change change) {
        switch (change) {
            case ListSource::Change::Rows:
                // A stored page shows while its request runs: the footer goes under it.
                if (feed_->isLoading()) resetTableFooterFrame();
                return;
            case ListSource::Change::Loaded:
                return;
            case ListSource::Change::Failed:
            case ListSource::Change::Offline:
                showMessage(feed_->failure());
                return;
        }
    });
}

const std::shared_ptr<PullRefreshTableHeaderView>& NTHomeViewController::leftTableHeader() const {
    static const std::shared_ptr<PullRefreshTableHeaderView> none;
    return left_ ? left_->header() : none;
}

const std::shared_ptr<LoadMoreTableFooterView>& NTHomeViewController::leftTableFooter() const {
    static const std::shared_ptr<LoadMoreTableFooterView> none;
    return left_ ? left_->footer() : none;
}

// The right page: everyone's reading, on the kit's list binding.
void NTHomeViewController::makeEveryoneList(const std::shared_ptr<UNewTableView>& table) {
    everyone_ = ListBinding::create(page(), table);
    everyone_->setSource(hot_);
    everyone_->setCell([this](TableView& table, const Json& row, long) {
        auto cell = HomeRows::dequeueCell(table);
        rows_.fillRightArticle(*cell, row);
        return cell;
    });
    everyone_->setRowHeight([](const Json& row, long) {
        return HomeRows::rightArticleRowHeight(row, ViewEnvironment::screenSize().width);
    });
    everyone_->setDeselectAnimated(false);
    everyone_->setTap([this](const Json& row, long index) {
        auto keep = page();
        if (auto right = rightTable()) openRow(*right, row, IndexPath::indexPathForRow(index, 0), false);
    });
    everyone_->pullDown();
    everyone_->setLastUpdated([] { return RunLoop::main().clock().wallTime(); });
    everyone_->setPulled([this] {
        queue([](NTHomeViewController& page) { page.resetRightTable(); });
        StatisticsEventWithType("下拉刷新");
    });
    everyone_->failureNotice();
    // The page's own message box says why a load failed.
    everyone_->failureText([](const std::string&) { return std::string(); });
    everyone_->setChanged([this](ListSource::Change change) {
        if (change == ListSource::Change::Rows) return;
        setNetworkIndicator(false);
        if (change != ListSource::Change::Loaded) showMessage(hot_->failure());
    });
}

const std::shared_ptr<PullRefreshTableHeaderView>& NTHomeViewController::rightTableHeader() const {
    static const std::shared_ptr<PullRefreshTableHeaderView> none;
    return everyone_ ? everyone_->header() : none;
}

// ---- read lists

void NTHomeViewController::getReadHistoryWithListName(const std::string& name) {
    rows_.readHistory(name);
}

void NTHomeViewController::writeReadHistoryWithID(const std::string& itemID, const std::string& name) {
    rows_.recordRead(itemID, name);
}

// ---- rows

long NTHomeViewController::leftRowCount(long section) const {
    if (section == 0) {
        const long picks = countOf(picks_->rows());
        if (picks == 0) return 0;
        return HomeRows::pickRowCount(showNum_, picks) + (HomeRows::showsMoreRow(showNum_, picks) ? 1 : 0);
    }
    const long feed = countOf(feed_->rows());
    return feed == 0 ? 0 : feed + 1;
}

const Json* NTHomeViewController::itemOfRow(const IndexPath& path) const {
    if (path.section == 0)
        return path.row < HomeRows::pickRowCount(showNum_, countOf(picks_->rows()))
                   ? &HomeRows::itemAt(picks_->rows(), path.row)
                   : nullptr;
    return path.row > 0 ? &HomeRows::itemAt(feed_->rows(), path.row - 1) : nullptr;
}

void NTHomeViewController::showMore() {
    if (showNum_ == 2)
        showNum_ = 10;
    else if (showNum_ == 10)
        showNum_ = 20;
    if (auto left = leftTable()) left->reloadData();
    resetTableFooterFrame();
    StatisticsEventWithType("编辑推荐更多");
}

void NTHomeViewController::openRow(TableView& table, const Json& item, const IndexPath& path, bool left) {
    HomeRows::showOpened(table, path);
    const std::string itemID = jsonText(item, "itemID").value_or("");
    if (!itemID.empty()) writeReadHistoryWithID(itemID, left ? kLeftReadList : kRightReadList);
    // Only an article whose file the lists wrote can open; looking must not create the file.
    if (ReadPlist().hasItem(itemID)) {
        StatisticsEventWithType("目录内容");
        StatisticsPageWithView("详情页");
        // The article page reads the item from its file.
        navigator()->openArticle(page(), itemID);
    } else if (left) {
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
    isNeedReloadLeft_ = true;
}

void NTHomeViewController::JumpURLAction(const std::string& address) {
    if (isFetchableURL(address)) navigator()->openWebPage(page(), address);
}

void NTHomeViewController::moreAction() {
    StatisticsEventWithType("我");
    auto navigation = navigationController();
    if (navigation) {
        auto me = page();
        Animation::transition(navigation->view(), 0.5, ViewTransition::FlipFromRight,
                              [&] { navigator()->push(me, ScreenRegistry::make(ScreenKind::kMe), false); });
    }
    StatisticsPageWithView("我");
}

void NTHomeViewController::search() {
    StatisticsEventWithType("搜索");
    if (services::device()->isConnect()) {
        auto screen = ScreenRegistry::make(ScreenKind::kSearch, {{"selectIndex", 0}, {"isFrom", 1}});
        screen->setHidesBottomBarWhenPushed(true);
        navigator()->push(page(), screen, true);
        StatisticsPageWithView("搜索");
    } else {
        showMessage(NTDataService::kOfflineMessage);
    }
}

// ---- statistics

void NTHomeViewController::StatisticsEventWithType(const std::string& type) {
    Statistics::insertEventWithEventController(std::string(kPageName), type);
}

void NTHomeViewController::StatisticsPageWithView(const std::string& next) {
    Statistics::pageWithCurrentView(std::string(kPageName), next);
}

void NTHomeViewController::StatisticsPageWithTime(const std::string& seconds) {
    Statistics::pageWithView(std::string(kPageName), seconds);
}

}  // namespace paperlark
