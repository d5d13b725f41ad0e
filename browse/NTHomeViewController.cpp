#include "browse/NTHomeViewController.h"

#include <algorithm>
#include <cstdio>

#include "account/Statistics.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/views/AlertView.h"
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

NTHomeViewController::~NTHomeViewController() {
    for (auto* field : {&BanerConn_, &RecommendConn_, &SpecialtyConn_, &HotConn_})
        if (*field) (*field)->requestCancel();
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
    index_ = 0;
    isNeedReloadLeft_ = LeftReloading_ = RightReloading_ = LeftReloadingMore_ = false;
    writePlist_ = ReadPlist::init();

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
    if (!leftShown && isEmptyList(right->TableData())) {
        auto header = rightTableHeader_;
        queue([header, right](NTHomeViewController&) {
            if (header) header->startAnimatingWithScrollView(*right);
        });
        RightReloading_ = true;
        loadHotData();
    }
    if (leftShown && (isEmptyList(left->FirTableData()) || isEmptyList(left->SecTableData()) || isNeedReloadLeft_)) {
        auto header = leftTableHeader_;
        queue([header, left](NTHomeViewController&) {
            if (header) header->startAnimatingWithScrollView(*left);
        });
        setNetworkIndicator(true);
        LeftReloading_ = true;
        isNeedReloadLeft_ = false;
        index_ = 0;
        loadRecommendData();
        loadSpecialtyData();
    }
    const char* name = leftShown ? kLeftTitle : kRightTitle;
    StatisticsEventWithType(name);
    StatisticsPageWithView(name);
    getReadHistoryWithListName(leftShown ? kLeftReadList : kRightReadList);
}

// ---- requests

std::shared_ptr<NTDataService> NTHomeViewController::request(std::shared_ptr<NTDataService>& field,
                                                             const Json& params) {
    if (field) field->requestCancel();
    field = NTDataService::initTheService();
    auto service = field;
    service->DataServiceWithParams(params, ServletAddress::literature(), weakPage());
    return service;
}

void NTHomeViewController::loadBannerData() {
    request(BanerConn_, {{"m", "GetAdpicBannerList"}});
}

void NTHomeViewController::loadRecommendData() {
    request(RecommendConn_, {{"m", "GetLiteratureListByElite"}});
}

void NTHomeViewController::loadSpecialtyData() {
    request(SpecialtyConn_, {{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", index_}});
}

void NTHomeViewController::loadHotData() {
    setNetworkIndicator(true);
    request(HotConn_, {{"m", "getEveryOneFocusListData"}, {"pageIndex", 0}, {"pageSize", 20}});
}

void NTHomeViewController::resetLeftTable() {
    index_ = 0;
    isRecommendFinish_ = isSpecialtyFinish_ = false;
    LeftReloading_ = true;
    isNeedReloadLeft_ = false;
    setNetworkIndicator(true);
    if (isEmptyList(imageData_)) loadBannerData();
    loadRecommendData();
    loadSpecialtyData();
}

void NTHomeViewController::resetRightTable() {
    loadHotData();
    RightReloading_ = true;
}

void NTHomeViewController::resetTableFooterFrame() {
    auto left = leftTable();
    if (!left || !leftTableFooter_) return;
    leftTableFooter_->setFrame(
        {0, left->contentSize().height, ViewEnvironment::screenSize().width, scrollTable_->frame().height()});
}

// ---- replies

void NTHomeViewController::DataCacheswithData(const Json& cached, const std::shared_ptr<NTDataService>& service) {
    auto keep = page();
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    if (service == BanerConn_) {
        imageData_ = listOf(cached);
        resetBannerView();
    } else if (service == RecommendConn_) {
        left->setFirTableData(listOf(cached));
        left->reloadData();
    } else if (service == SpecialtyConn_) {
        // A cached page shows only while the feed is empty; the real page replaces it.
        if (!isEmptyList(left->SecTableData())) return;
        SpecialtyCachesData_ = listOf(cached);
        if (SpecialtyCachesData_.is_array()) {
            if (!left->SecTableData().is_array()) left->setSecTableData(Json::array());
            for (const auto& item : SpecialtyCachesData_) left->SecTableData().push_back(item);
        }
        left->reloadData();
        resetTableFooterFrame();
    } else if (service == HotConn_) {
        right->setTableData(listOf(cached));
        right->reloadData();
    }
}

void NTHomeViewController::finishLeftIfDone(bool afterFailure) {
    if (!isRecommendFinish_ || !isSpecialtyFinish_) return;
    if (!afterFailure && !LeftReloading_) return;
    LeftReloading_ = false;
    auto header = leftTableHeader_;
    auto left = leftTable();
    queue([header, left](NTHomeViewController&) {
        if (header && left) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*left);
    });
    setNetworkIndicator(false);
}

void NTHomeViewController::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>& service) {
    auto keep = page();
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    if (service == BanerConn_) {
        imageData_ = listOf(reply);
        resetBannerView();
        BanerConn_.reset();
    } else if (service == RecommendConn_) {
        isRecommendFinish_ = true;
        finishLeftIfDone(false);
        left->setFirTableData(listOf(reply));
        left->reloadData();
        RecommendConn_.reset();
    } else if (service == SpecialtyConn_) {
        isSpecialtyFinish_ = true;
        finishLeftIfDone(false);
        Json items = listOf(reply);
        if (!items.is_array()) items = Json::array();
        left->setRowNum(long(jsonInt(reply, "numRows")));
        Json& feed = left->SecTableData();
        if (feed.is_array() && SpecialtyCachesData_.is_array()) {
            Json kept = Json::array();
            for (const auto& item : feed) {
                bool cachedCopy = false;
                for (const auto& cachedItem : SpecialtyCachesData_) cachedCopy = cachedCopy || cachedItem == item;
                if (!cachedCopy) kept.push_back(item);
            }
            feed = std::move(kept);
        }
        if (feed.is_array() && index_ != 0) {
            for (const auto& item : items) feed.push_back(item);
        } else {
            left->setSecTableData(items);
        }
        SpecialtyCachesData_ = Json();
        left->reloadData();
        ++index_;

        const long shown = long(left->SecTableData().size());
        auto footer = leftTableFooter_;
        const bool ended = left->RowNum() < 1 || shown == 0 || shown >= left->RowNum();
        if (footer) footer->setHidden(ended);
        if (!ended) resetTableFooterFrame();
        if (LeftReloadingMore_ && footer) {
            queue([footer, left](NTHomeViewController&) {
                footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*left);
            });
        }
        // An ended list keeps the footer from hearing the scrolls until a page shows more to come.
        if (!ended) LeftReloadingMore_ = false;
        SpecialtyConn_.reset();
    } else if (service == HotConn_) {
        RightReloading_ = false;
        auto header = rightTableHeader_;
        queue([header, right](NTHomeViewController&) {
            if (header) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*right);
        });
        setNetworkIndicator(false);
        right->setTableData(listOf(reply));
        right->reloadData();
        HotConn_.reset();
    }
}

void NTHomeViewController::DataFailWithMessage(const std::string& message,
                                               const std::shared_ptr<NTDataService>& service) {
    auto keep = page();
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    if (service == BanerConn_) {
        resetBannerView();
        BanerConn_.reset();
    } else if (service == RecommendConn_) {
        isRecommendFinish_ = true;
        finishLeftIfDone(true);
        left->reloadData();
        RecommendConn_.reset();
        showMessage(message);
    } else if (service == SpecialtyConn_) {
        isSpecialtyFinish_ = true;
        finishLeftIfDone(true);
        // The failure may come during set-up (offline), before the footer exists.
        LeftReloadingMore_ = true;
        if (leftTableFooter_) {
            leftTableFooter_->setHidden(true);
            leftTableFooter_->pullRefreshScrollViewDataSourceDidFinishedLoading(*left);
        }
        SpecialtyConn_.reset();
        showMessage(message);
    } else if (service == HotConn_) {
        RightReloading_ = false;
        auto header = rightTableHeader_;
        queue([header, right](NTHomeViewController&) {
            if (header) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*right);
        });
        setNetworkIndicator(false);
        HotConn_.reset();
        showMessage(message);
    }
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
    return &view == leftTableHeader_.get() ? LeftReloading_ : RightReloading_;
}

std::optional<double> NTHomeViewController::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return RunLoop::main().clock().wallTime();
}

void NTHomeViewController::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    LeftReloadingMore_ = true;
    StatisticsEventWithType("上拉加载更多");
    queue([](NTHomeViewController& page) { page.loadSpecialtyData(); });
}

void NTHomeViewController::scrollViewDidScroll(ScrollView& scrollView) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    const bool left = isLeft(*table);
    if (auto& header = left ? leftTableHeader_ : rightTableHeader_) header->pullRefreshScrollViewDidScroll(scrollView);
    if (left && !LeftReloadingMore_ && leftTableFooter_) leftTableFooter_->pullRefreshScrollViewDidScroll(scrollView);
}

void NTHomeViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    const bool left = isLeft(*table);
    if (auto& header = left ? leftTableHeader_ : rightTableHeader_)
        header->pullRefreshScrollViewDidEndDragging(scrollView);
    if (left && !LeftReloadingMore_ && leftTableFooter_)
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
    auto share = services::device();
    if (!share || share->isConnect()) {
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
