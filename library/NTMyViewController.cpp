#include "library/NTMyViewController.h"

#include <algorithm>
#include <cstdio>

#include "core/data/ReadPlist.h"
#include "core/data/SharedShare.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "library/CareTitleViewController.h"
#include "library/KeywordRowCell.h"
#include "library/LibraryAccount.h"
#include "library/SetKeywordViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/core/Statistics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kCellIdentify = "CellIdentify";

bool hasRows(const std::shared_ptr<UNewTableView>& table) {
    return table && table->TableData().is_array() && !table->TableData().empty();
}

void event(const std::string& type) {
    Statistics::insertEventWithEventController(NTMyViewController::kTitle, type);
}

bool isLeftTable(const TableView& table) {
    return table.tag() == scrollTableView::kFirstTableTag;
}

}  // namespace

NTMyViewController::~NTMyViewController() {
    if (MyFavConn_) MyFavConn_->requestCancel();
    if (MyThemeConn_) MyThemeConn_->requestCancel();
}

void NTMyViewController::queue(std::function<void(NTMyViewController&)> work) {
    std::weak_ptr<NTMyViewController> weak = weakSelf<NTMyViewController>();
    RunLoop::main().post([weak, work = std::move(work)] {
        if (auto screen = weak.lock()) work(*screen);
    });
}

std::shared_ptr<UNewTableView> NTMyViewController::leftTable() const {
    if (!scrollTable_ || !scrollTable_->tableScrollView()) return nullptr;
    for (const auto& view : scrollTable_->tableScrollView()->subviews())
        if (view->tag() == scrollTableView::kFirstTableTag) return std::dynamic_pointer_cast<UNewTableView>(view);
    return nullptr;
}

std::shared_ptr<UNewTableView> NTMyViewController::rightTable() const {
    if (!scrollTable_ || !scrollTable_->tableScrollView()) return nullptr;
    for (const auto& view : scrollTable_->tableScrollView()->subviews())
        if (view->tag() != scrollTableView::kFirstTableTag)
            if (auto table = std::dynamic_pointer_cast<UNewTableView>(view)) return table;
    return nullptr;
}

// ---- set-up and life cycle

void NTMyViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = self<NTMyViewController>();
    std::weak_ptr<NTMyViewController> weak = me;

    navigationItem()->setTitle(kTitle);
    auto meButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_me_n.png", "icon_header_me_p.png");
    meButton->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->moreAction();
        },
        TouchUpInside);
    navigationItem()->setLeftBarButtonItems(meButton->items());
    rightBtnVie_ =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_compose_n.png", "icon_header_compose_n.png");
    rightBtnVie_->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->setAction();
        },
        TouchUpInside);

    const Size screen = ViewEnvironment::screenSize();
    scrollTable_ = scrollTableView::initWithTheFrame({0, 0, screen.width, screen.height - 112},
                                                     {kLeftTitle, kRightTitle}, kRowHeight, me);
    view()->addSubview(scrollTable_);
    for (const auto& table : {leftTable(), rightTable()}) {
        if (!table) continue;
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        const float height = table->frame().height();
        auto header = PullRefreshTableHeaderView::initWithFrame({0, -height, screen.width, height});
        header->setDelegate(me);
        table->addSubview(header);
        (isLeftTable(*table) ? leftTableHeader_ : rightTableHeader_) = header;
    }
    scrollTable_->selectTheOne(0);

    auto center = NotificationCenter::defaultCenter();
    const std::weak_ptr<const void> owner = me;
    center->addObserver(owner, "isLoginOrOutSuccess", [weak](const Notification&) {
        if (auto screen = weak.lock()) screen->NeedReloadAll();
    });
    center->addObserver(owner, "favoriteFinish", [weak](const Notification&) {
        if (auto screen = weak.lock()) screen->NeedReloadLeft();
    });
    center->addObserver(owner, "MyThemeIsChange", [weak](const Notification&) {
        if (auto screen = weak.lock()) screen->NeedReloadRight();
    });
}

void NTMyViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    begTime_ = RunLoop::main().now();
    if (isLeftNeedReload_ && scrollTable_ && scrollTable_->selectIndex() == 0)
        NeedloadFavView();
    else if (isRightNeedReload_ && scrollTable_ && scrollTable_->selectIndex() == 1)
        NeedLoadMyThemeView();
}

void NTMyViewController::viewWillDisappear(bool animated) {
    ScreenBase::viewWillDisappear(animated);
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%f", RunLoop::main().now() - begTime_);
    Statistics::pageWithView(kTitle, seconds);
}

void NTMyViewController::NeedloadFavView() {
    if (scrollTable_ && scrollTable_->selectIndex() == 0) loadPage(true);
}

void NTMyViewController::NeedLoadMyThemeView() {
    if (scrollTable_ && scrollTable_->selectIndex() == 1) loadPage(false);
}

void NTMyViewController::changeSelectView(const std::optional<std::string>&) {
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    const bool leftShown = scrollTable_->selectIndex() == 0;
    if (!leftShown && (!hasRows(right) || isRightNeedReload_)) loadPage(false);
    if (leftShown && (!hasRows(left) || isLeftNeedReload_)) loadPage(true);
    event(leftShown ? kLeftTitle : kRightTitle);
    navigationItem()->setRightBarButtonItems(leftShown ? std::vector<std::shared_ptr<BarButtonItem>>{}
                                                       : rightBtnVie_->items());
    // The bar shows the new items at once, not only at the next push or pop.
    if (auto navigation = navigationController())
        if (auto bar = navigation->navigationBar()) bar->refresh();
}

void NTMyViewController::showPanel(bool left) {
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    if (hasRows(table)) {
        table->setTableData(Json::array());
        table->reloadData();
    }
    if (left)
        table->haveNothingFav();
    else
        table->haveNothingSetting();
}

void NTMyViewController::loadPage(bool left) {
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    if (!libraryaccount::isLogin()) {
        // Nothing of a user loads while nobody is logged in; the page stays pending.
        showPanel(left);
        return;
    }
    const std::string owner = libraryaccount::userID();
    if (owner != rowsOwner_) {
        // Another user's rows never stay on screen.
        for (const auto& each : {leftTable(), rightTable()}) {
            if (!hasRows(each)) continue;
            each->setTableData(Json::array());
            each->reloadData();
        }
        rowsOwner_ = owner;
    }
    table->haveconnect();
    libraryaccount::setNetworkIndicator(true);
    if (auto& header = left ? leftTableHeader_ : rightTableHeader_) header->startAnimatingWithScrollView(*table);
    (left ? LeftReloading_ : RightReloading_) = true;
    (left ? isLeftNeedReload_ : isRightNeedReload_) = false;
    request(left);
}

// ---- requests

void NTMyViewController::request(bool left) {
    auto& field = left ? MyFavConn_ : MyThemeConn_;
    if (field) field->requestCancel();
    field = NTDataService::initTheService();
    auto service = field;
    service->DataServiceWithParams({{"m", left ? "GetLiteratureListByUserFav" : "GetUserKeywordList"}},
                                   ServletAddress::literature(), weakSelf<NTMyViewController>());
}

void NTMyViewController::loadMyFavData() {
    request(true);
}

void NTMyViewController::loadMyThemeData() {
    request(false);
}

void NTMyViewController::finishHeader(bool left) {
    auto header = left ? leftTableHeader_ : rightTableHeader_;
    auto table = left ? leftTable() : rightTable();
    queue([header, table](NTMyViewController&) {
        if (header && table) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    });
}

// ---- replies

void NTMyViewController::DataCacheswithData(const Json& cached, const std::shared_ptr<NTDataService>& service) {
    auto keep = self();
    const bool left = service == MyFavConn_;
    if (!left && service != MyThemeConn_) return;
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    Json& caches = left ? MyFavCachesData_ : MyThemeCachesData_;
    if (hasRows(table) && (left ? LeftReloading_ : RightReloading_)) table->setTableData(Json::array());
    const Json& rows = jsonArray(cached, "obj");
    caches = rows.is_array() ? rows : Json::array();
    if (!caches.empty()) {
        if (!table->TableData().is_array()) table->setTableData(Json::array());
        for (const auto& row : caches) table->TableData().push_back(row);
        table->haveconnect();
    }
    table->reloadData();
}

void NTMyViewController::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>& service) {
    auto keep = self();
    const bool left = service == MyFavConn_;
    if (!left && service != MyThemeConn_) return;
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    libraryaccount::setNetworkIndicator(false);
    const Json& rows = jsonArray(reply, "obj");
    table->setRowNum(long(std::max<long long>(0, jsonInt(reply, "numRows"))));
    // The whole list comes in one reply: it replaces what the page showed, stored copy included.
    table->setTableData(rows.is_array() ? rows : Json::array());
    bool& loading = left ? LeftReloading_ : RightReloading_;
    if (loading) {
        loading = false;
        finishHeader(left);
    }
    (left ? MyFavCachesData_ : MyThemeCachesData_) = Json::array();
    if (hasRows(table))
        table->haveconnect();
    else if (left)
        table->haveNothingFav();
    else
        table->haveNothingSetting();
    table->reloadData();
    (left ? MyFavConn_ : MyThemeConn_).reset();
}

void NTMyViewController::DataFailWithMessage(const std::string& message,
                                             const std::shared_ptr<NTDataService>& service) {
    auto keep = self();
    const bool left = service == MyFavConn_;
    if (left || service == MyThemeConn_) {
        (left ? LeftReloading_ : RightReloading_) = false;
        finishHeader(left);
        libraryaccount::setNetworkIndicator(false);
        (left ? MyFavConn_ : MyThemeConn_).reset();
        // The rows shown (a stored copy) stay; the panel shows only when there are none.
        if (auto table = left ? leftTable() : rightTable()) {
            if (hasRows(table))
                table->haveconnect();
            else if (left)
                table->haveNothingFav();
            else
                table->haveNothingSetting();
        }
    }
    showEndText(message);
}

// ---- pulling and scrolling

void NTMyViewController::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) {
    const bool left = &view == leftTableHeader_.get();
    if (!libraryaccount::isLogin()) {
        // Logged out there is nothing to load: the header goes back at once.
        finishHeader(left);
        return;
    }
    (left ? LeftReloading_ : RightReloading_) = true;
    queue([left](NTMyViewController& screen) { screen.request(left); });
    event("下拉刷新");
}

bool NTMyViewController::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) {
    return &view == leftTableHeader_.get() ? LeftReloading_ : RightReloading_;
}

std::optional<double> NTMyViewController::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return RunLoop::main().now();
}

void NTMyViewController::scrollViewDidScroll(ScrollView& scrollView) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    if (auto& header = isLeftTable(*table) ? leftTableHeader_ : rightTableHeader_)
        header->pullRefreshScrollViewDidScroll(scrollView);
}

void NTMyViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    if (auto& header = isLeftTable(*table) ? leftTableHeader_ : rightTableHeader_)
        header->pullRefreshScrollViewDidEndDragging(scrollView);
}

// ---- rows

long NTMyViewController::tableViewNumberOfRowsInSection(TableView& table, long) {
    auto* list = dynamic_cast<UNewTableView*>(&table);
    return list && list->TableData().is_array() ? long(list->TableData().size()) : 0;
}

std::shared_ptr<TableViewCell> NTMyViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
    const float W = ViewEnvironment::screenSize().width;
    if (!isLeftTable(table)) {
        auto cell =
            std::dynamic_pointer_cast<KeywordRowCell>(table.dequeueReusableCell(KeywordRowCell::kReuseIdentifier));
        return cell ? cell : KeywordRowCell::make(W);
    }
    auto cell = table.dequeueReusableCell(kCellIdentify);
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCellIdentify);
        auto line = View::create({0, 39.5f, W, 0.5f});
        line->setBackgroundColor(colorWithHexString("#DDDDDD"));
        cell->contentView()->addSubview(line);
    }
    cell->contentView()->setBackgroundColor(colorWithHexString("#FFFFFF"));
    auto selected = View::create({0, 0, W, 90});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    cell->setSelectedBackgroundView(selected);
    auto label = cell->textLabel();
    label->setFont(Font::systemFontOfSize(16));
    label->setTextColor(colorWithHexString("#333333"));
    label->setBackgroundColor(Color::clear());
    auto* list = dynamic_cast<UNewTableView*>(&table);
    const bool inRange =
        list && list->TableData().is_array() && path.row >= 0 && std::size_t(path.row) < list->TableData().size();
    label->setText(inRange ? jsonText(list->TableData()[std::size_t(path.row)], "itemName").value_or("") : "");
    return cell;
}

void NTMyViewController::tableViewWillDisplayCell(TableView& table, const std::shared_ptr<TableViewCell>& cell,
                                                  const IndexPath& path) {
    auto keyword = std::dynamic_pointer_cast<KeywordRowCell>(cell);
    auto* list = dynamic_cast<UNewTableView*>(&table);
    if (!keyword || !list || !list->TableData().is_array() || path.row < 0 ||
        std::size_t(path.row) >= list->TableData().size())
        return;
    keyword->fill(list->TableData()[std::size_t(path.row)]);
}

void NTMyViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto* list = dynamic_cast<UNewTableView*>(&table);
    table.deselectRowAtIndexPath(path, false);
    if (!list || !list->TableData().is_array() || path.row < 0 || std::size_t(path.row) >= list->TableData().size())
        return;
    const Json row = list->TableData()[std::size_t(path.row)];
    if (isLeftTable(table)) {
        event("收藏目录内容");
        const std::string itemID = jsonText(row, "itemID").value_or("");
        // Without the stored item the page would be empty: it gets the row instead.
        const bool stored =
            !itemID.empty() && PropertyList::read(ReadPlist::listFolder() + "/" + ReadPlist::fileNameFor(itemID))
                                   .value_or(Json())
                                   .is_object();
        navigator()->openArticle(self<ViewController>(), itemID, stored ? Json() : row);
        Statistics::pageWithCurrentView(kTitle, "详情页");
        return;
    }
    event("主题词目录内容");
    const std::string keyword = jsonText(row, "keyword").value_or("");
    auto screen = CareTitleViewController::init();
    screen->setTitle(keyword);
    screen->setKeyword(keyword);
    navigator()->push(self<ViewController>(), screen, true);
    Statistics::pageWithCurrentView(kTitle, "主题词页");
}

// ---- buttons and the user centre

void NTMyViewController::setAction() {
    event("编辑");
    if (libraryaccount::isLogin()) {
        auto screen = SetKeywordViewController::init();
        screen->setTitle("整理关键词");
        navigator()->push(self<ViewController>(), screen, true);
        Statistics::pageWithCurrentView(kTitle, "整理关键词");
    } else {
        navigator()->showLoginPrompt(self<ViewController>());
    }
}

void NTMyViewController::LoginAction() {
    navigator()->openLogin(self<ViewController>());
}

void NTMyViewController::UserInfoSucceedwithData(const Json&, int type) {
    if (type != 1024) return;
    NotificationCenter::defaultCenter()->post("isLoginOrOutSuccess");
    if (auto share = sharedShare()) {
        share->NeedReloadFav();
        share->setLogin();
    }
}

void NTMyViewController::moreAction() {
    event("我");
    if (auto navigation = navigationController()) {
        auto me = self<ViewController>();
        Animation::transition(navigation->view(), 0.5, ViewTransition::FlipFromRight,
                              [&] { navigator()->push(me, ScreenRegistry::make(ScreenKind::kMe), false); });
    }
    Statistics::pageWithCurrentView(kTitle, "我");
}

}  // namespace paperlark
