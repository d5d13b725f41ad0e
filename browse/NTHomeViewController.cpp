#include "browse/NTHomeViewController.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "account/Statistics.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/ListFailure.h"
#include "core/screens/Navigator.h"
#include "core/views/AlertView.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

namespace {

bool isEmptyList(const Json& list) {
    return !list.is_array() || list.empty();
}

// The reply's "obj" when it is a list; null otherwise.
Json listOf(const Json& reply) {
    if (!reply.is_object()) return nullptr;
    auto it = reply.find("obj");
    return it != reply.end() && it->is_array() ? *it : Json();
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

NTHomeViewController::~NTHomeViewController() {
    if (banner_) banner_->requestCancel();
}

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

bool NTHomeViewController::isLeft(const TableView& table) const {
    return table.tag() == scrollTableView::kFirstTableTag;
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
    writePlist_ = ReadPlist::init();
    std::weak_ptr<NTHomeViewController> weakMe = me;
    picks_->setListener([weakMe](ListSource::Change change) {
        if (auto page = weakMe.lock()) page->picksChanged(change);
    });
    feed_->setListener([weakMe](ListSource::Change change) {
        if (auto page = weakMe.lock()) page->feedChanged(change);
    });
    hot_->setListener([weakMe](ListSource::Change change) {
        if (auto page = weakMe.lock()) page->hotChanged(change);
    });

    navigationItem()->setTitle("Paperlark");
    auto meButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_me_n.png", "icon_header_me_p.png");
    std::weak_ptr<NTHomeViewController> weak = me;
    meButton->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto page = weak.lock()) page->moreAction();
        },
        TouchUpInside);
    navigationItem()->setLeftBarButtonItems(meButton->items());
    auto searchButton =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_search_n.png", "icon_header_search_p.png");
    searchButton->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto page = weak.lock()) page->search();
        },
        TouchUpInside);
    navigationItem()->setRightBarButtonItems(searchButton->items());

    const Size screen = ViewEnvironment::screenSize();
    scrollTable_ =
        scrollTableView::initWithTheFrame({0, 0, screen.width, screen.height - 112}, {kLeftTitle, kRightTitle}, 0, me);
    view()->addSubview(scrollTable_);
    scrollTable_->selectTheOne(0);

    for (const auto& table : {leftTable(), rightTable()}) {
        if (!table) continue;
        const float height = table->frame().height();
        auto header = PullRefreshTableHeaderView::initWithFrame({0, -height, screen.width, height});
        header->setDelegate(me);
        table->addSubview(header);
        (isLeft(*table) ? leftTableHeader_ : rightTableHeader_) = header;
        if (isLeft(*table)) {
            leftTableFooter_ = LoadMoreTableFooterView::initWithFrame({0, height, screen.width, height});
            leftTableFooter_->setDelegate(me);
            leftTableFooter_->setHidden(true);
            table->addSubview(leftTableFooter_);
        }
    }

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
        auto header = leftTableHeader_;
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
    if (!leftShown && isEmptyList(std::as_const(*right).TableData())) {
        auto header = rightTableHeader_;
        queue([header, right](NTHomeViewController&) {
            if (header) header->startAnimatingWithScrollView(*right);
        });
        loadHotData();
    }
    if (leftShown && (isEmptyList(std::as_const(*left).FirTableData()) ||
                      isEmptyList(std::as_const(*left).SecTableData()) || isNeedReloadLeft_)) {
        auto header = leftTableHeader_;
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
    if (banner_) banner_->requestCancel();
    banner_ = NTDataService::initTheService();
    std::weak_ptr<NTHomeViewController> weak = weakPage();
    banner_->DataServiceWithParams(
        {{"m", "GetAdpicBannerList"}}, ServletAddress::literature(),
        [weak](const NTDataService::Outcome& outcome) {
            auto page = weak.lock();
            if (!page) return;
            page->banner_.reset();
            // A failed request keeps the pictures shown.
            page->bannerAnswered(outcome.succeeded() ? listOf(outcome.reply) : page->imageData_);
        },
        [weak](const Json& cached) {
            if (auto page = weak.lock()) page->bannerAnswered(listOf(cached));
        });
}

void NTHomeViewController::bannerAnswered(const Json& list) {
    auto keep = page();
    if (!leftTable() || !rightTable()) return;
    imageData_ = list;
    resetBannerView();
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
    if (isEmptyList(imageData_)) loadBannerData();
    loadRecommendData();
    feed_->reload();
}

void NTHomeViewController::resetRightTable() {
    loadHotData();
}

void NTHomeViewController::resetTableFooterFrame() {
    auto left = leftTable();
    if (!left || !leftTableFooter_) return;
    leftTableFooter_->setFrame(
        {0, left->contentSize().height, ViewEnvironment::screenSize().width, scrollTable_->frame().height()});
}

// ---- replies

void NTHomeViewController::finishLeftIfDone() {
    if (LeftReloading()) return;
    auto header = leftTableHeader_;
    auto left = leftTable();
    queue([header, left](NTHomeViewController&) {
        if (header && left) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*left);
    });
    setNetworkIndicator(false);
}

void NTHomeViewController::picksChanged(ListSource::Change change) {
    auto keep = page();
    auto left = leftTable();
    if (!left) return;
    if (!picks_->rows().empty()) ListFailureNotice::hide(*left);
    switch (change) {
        case ListSource::Change::Rows:
            left->shareFirTableData(picks_->sharedRows());
            left->reloadData();
            return;
        case ListSource::Change::Loaded:
            finishLeftIfDone();
            return;
        case ListSource::Change::Failed:
        case ListSource::Change::Offline:
            finishLeftIfDone();
            left->reloadData();
            showMessage(picks_->failure());
            return;
    }
}

void NTHomeViewController::feedChanged(ListSource::Change change) {
    auto keep = page();
    auto left = leftTable();
    if (!left) return;
    auto footer = leftTableFooter_;
    // The picks and the feed share the left list: it says why the feed failed while neither has rows.
    if (picks_->rows().empty())
        followLoadFailure(*left, *feed_, change);
    else
        ListFailureNotice::hide(*left);
    switch (change) {
        case ListSource::Change::Rows:
            left->shareSecTableData(feed_->sharedRows());
            left->reloadData();
            if (feed_->isLoading()) resetTableFooterFrame();
            return;
        case ListSource::Change::Loaded: {
            const bool nextPage = feed_->requestedPage() > 0;
            if (!nextPage) finishLeftIfDone();
            left->setRowNum(long(feed_->total()));
            const bool ended = !feed_->canFetchMore();
            if (footer) footer->setHidden(ended);
            if (!ended) resetTableFooterFrame();
            if ((nextPage || ended) && footer) {
                queue([footer, left](NTHomeViewController&) {
                    footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*left);
                });
            }
            return;
        }
        case ListSource::Change::Failed:
        case ListSource::Change::Offline:
            finishLeftIfDone();
            // The failure may come during set-up (offline), before the footer exists.
            if (footer) {
                // A failed next page keeps the footer: pulling up again asks for that page again.
                footer->setHidden(feed_->rows().empty() || !feed_->canFetchMore());
                footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*left);
            }
            showMessage(feed_->failure());
            return;
    }
}

void NTHomeViewController::hotChanged(ListSource::Change change) {
    auto keep = page();
    auto right = rightTable();
    if (!right) return;
    followLoadFailure(*right, *hot_, change);
    if (change == ListSource::Change::Rows) {
        right->shareTableData(hot_->sharedRows());
        right->reloadData();
        return;
    }
    auto header = rightTableHeader_;
    queue([header, right](NTHomeViewController&) {
        if (header) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*right);
    });
    setNetworkIndicator(false);
    if (change != ListSource::Change::Loaded) showMessage(hot_->failure());
}

// ---- pulling and paging

void NTHomeViewController::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) {
    const bool left = &view == leftTableHeader_.get();
    queue([left](NTHomeViewController& page) {
        if (left)
            page.resetLeftTable();
        else
            page.resetRightTable();
    });
    StatisticsEventWithType("下拉刷新");
}

bool NTHomeViewController::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) {
    return &view == leftTableHeader_.get() ? LeftReloading() : RightReloading();
}

std::optional<double> NTHomeViewController::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return RunLoop::main().clock().wallTime();
}

void NTHomeViewController::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    StatisticsEventWithType("上拉加载更多");
    queue([](NTHomeViewController& page) { page.loadSpecialtyData(); });
}

void NTHomeViewController::scrollViewDidScroll(ScrollView& scrollView) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    const bool left = isLeft(*table);
    if (auto& header = left ? leftTableHeader_ : rightTableHeader_) header->pullRefreshScrollViewDidScroll(scrollView);
    if (left && !LeftReloadingMore() && leftTableFooter_) leftTableFooter_->pullRefreshScrollViewDidScroll(scrollView);
}

void NTHomeViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    const bool left = isLeft(*table);
    if (auto& header = left ? leftTableHeader_ : rightTableHeader_)
        header->pullRefreshScrollViewDidEndDragging(scrollView);
    if (left && !LeftReloadingMore() && leftTableFooter_)
        leftTableFooter_->pullRefreshScrollViewDidEndDragging(scrollView);
}

// ---- read lists

void NTHomeViewController::getReadHistoryWithListName(const std::string& name) {
    isReadArray_.clear();
    const Json list = writePlist_->getPlistList(name);
    if (!list.is_array()) return;
    for (const auto& id : list)
        if (auto text = jsonTextValue(id)) isReadArray_.push_back(*text);
}

void NTHomeViewController::writeReadHistoryWithID(const std::string& itemID, const std::string& name) {
    if (std::find(isReadArray_.begin(), isReadArray_.end(), itemID) == isReadArray_.end())
        isReadArray_.push_back(itemID);
    PropertyList::write(writePlist_->getListPath(name), Json(isReadArray_));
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
    // Without an application delegate (a bare screen) the device counts as online, as for the lists.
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
