#include "library/NTArchivesViewController.h"

#include <algorithm>
#include <cstdio>

#include "account/Statistics.h"
#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/views/Mybutton.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewEnvironment.h"
#include "library/ArchiveTableViewCell.h"
#include "library/LibraryAccount.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kArchivesCellIdentify = "CellIdentify";

// Ids compare by their whole-number value: the service sends them as numbers or as text.
std::optional<long long> idValue(const Json& id) {
    if (id.is_number_integer()) return id.get<long long>();
    if (id.is_number()) return static_cast<long long>(id.get<double>());
    if (auto text = jsonTextValue(id)) {
        try {
            std::size_t used = 0;
            long long value = std::stoll(*text, &used);
            if (used == text->size()) return value;
        } catch (...) {
        }
    }
    return std::nullopt;
}

bool sameId(const Json& a, const Json& b) {
    auto x = idValue(a), y = idValue(b);
    return x && y && *x == *y;
}

}  // namespace

struct NTArchivesViewController::Page {
    std::shared_ptr<UNewTableView> table;
    const std::shared_ptr<PullRefreshTableHeaderView>& header;
    const std::shared_ptr<LoadMoreTableFooterView>& footer;
    std::shared_ptr<NTDataService>& conn;
    Json& caches;
    long& index;
    bool& reloading;
    bool& reloadingMore;
};

NTArchivesViewController::Page NTArchivesViewController::page(bool left) {
    return {left ? leftTable() : rightTable(),
            headerOf(left),
            footerOf(left),
            left ? RecommendConn_ : AllOfArchivesConn_,
            left ? RecommendCachesData_ : AllOfArchivesCachesData_,
            left ? leftIndex_ : RightIndex_,
            reloadingOf(left),
            reloadingMoreOf(left)};
}

NTArchivesViewController::~NTArchivesViewController() {
    if (RecommendConn_) RecommendConn_->requestCancel();
    if (AllOfArchivesConn_) AllOfArchivesConn_->requestCancel();
}

// ---- set-up and life cycle

void NTArchivesViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = self<NTArchivesViewController>();
    std::weak_ptr<NTArchivesViewController> weak = me;
    setUpBar(kTitle);
    setUpTables(kLeftTitle, kRightTitle, ArchiveTableViewCell::rowHeightFor(ViewEnvironment::screenModePixels()), true);
    scrollTable()->selectTheOne(0);

    Session::onLoginChanged(me, [weak] {
        if (auto screen = weak.lock()) screen->NeedReloadLeft();
    });
}

void NTArchivesViewController::reloadLeft() {
    auto left = leftTable();
    if (left && headerOf(true)) headerOf(true)->startAnimatingWithScrollView(*left);
    libraryaccount::setNetworkIndicator(true);
    reloadingOf(true) = true;
    isNeedReloadLeft_ = false;
    leftIndex_ = 0;
    loadRecommendData();
}

void NTArchivesViewController::viewWillAppear(bool animated) {
    TwoListsScreen::viewWillAppear(animated);
    if (isNeedReloadLeft_ && scrollTable() && scrollTable()->selectIndex() == 0) reloadLeft();
}

void NTArchivesViewController::changeSelectView(const std::optional<std::string>&) {
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    if (scrollTable()->selectIndex() != 0) {
        if (hasRows(right)) return;
        reloadingOf(false) = true;
        libraryaccount::setNetworkIndicator(true);
        if (headerOf(false)) headerOf(false)->startAnimatingWithScrollView(*right);
        loadAllOfArchivesData();
        return;
    }
    if (!hasRows(left) || isNeedReloadLeft_) reloadLeft();
}

// ---- requests

void NTArchivesViewController::request(bool left) {
    Page p = page(left);
    if (p.conn) p.conn->requestCancel();
    p.conn.reset();
    auto service = NTDataService::initTheService();
    p.conn = service;
    service->DataServiceWithParams({{"m", left ? "getLiteraturegroupByLoginStatus" : "getLiteraturegroupBySpecialty"},
                                    {"pageSize", kPageSize},
                                    {"rtype", "2"},
                                    {"pageIndex", p.index}},
                                   ServletAddress::literature(), weakSelf<NTArchivesViewController>());
}

void NTArchivesViewController::loadRecommendData() {
    request(true);
}

void NTArchivesViewController::loadAllOfArchivesData() {
    request(false);
}

void NTArchivesViewController::placeFooter(bool left) {
    Page p = page(left);
    if (!p.table || !p.footer) return;
    p.footer->setFrame(
        {0, p.table->contentSize().height, ViewEnvironment::screenSize().width, view()->bounds().height()});
}

// ---- replies

void NTArchivesViewController::DataCacheswithData(const Json& cached, const std::shared_ptr<NTDataService>& service) {
    auto keep = self();
    const bool left = service == RecommendConn_;
    if (!left && service != AllOfArchivesConn_) return;
    Page p = page(left);
    if (!p.table || hasRows(p.table)) return;
    if (p.reloading) p.table->setTableData(Json::array());
    const Json& rows = jsonArray(cached, "obj");
    p.caches = rows.is_array() ? rows : Json::array();
    if (!p.caches.empty()) {
        if (!p.table->TableData().is_array()) p.table->setTableData(Json::array());
        for (const auto& row : p.caches) p.table->TableData().push_back(row);
    }
    p.table->reloadData();
    placeFooter(left);
}

void NTArchivesViewController::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>& service) {
    auto keep = self();
    const bool left = service == RecommendConn_;
    if (!left && service != AllOfArchivesConn_) return;
    Page p = page(left);
    if (!p.table) return;
    libraryaccount::setNetworkIndicator(false);
    const Json& rowsOrNull = jsonArray(reply, "obj");
    const Json rows = rowsOrNull.is_array() ? rowsOrNull : Json::array();
    // A negative total counts as none.
    p.table->setRowNum(long(std::max<long long>(0, jsonInt(reply, "numRows"))));

    Json& data = p.table->TableData();
    if (data.is_array() && !p.caches.empty()) {
        Json kept = Json::array();
        for (const auto& row : data)
            if (std::find(p.caches.begin(), p.caches.end(), row) == p.caches.end()) kept.push_back(row);
        data = std::move(kept);
    }
    if (data.is_array() && p.index != 0) {
        for (const auto& row : rows) data.push_back(row);
    } else {
        p.table->setTableData(rows);
    }
    p.caches = Json::array();
    listLoaded(left);
    p.table->reloadData();
    ++p.index;
    p.conn.reset();

    if (p.reloading) {
        p.reloading = false;
        auto header = p.header;
        auto table = p.table;
        queue([header, table] {
            if (header) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
        });
    }
    const long shown = long(p.table->TableData().size());
    const bool more = p.table->RowNum() >= 1 && shown > 0 && shown < p.table->RowNum();
    if (!p.footer) return;
    if (more) {
        p.footer->setHidden(false);
        placeFooter(left);
        if (p.reloadingMore) {
            p.reloadingMore = false;
            p.footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*p.table);
        }
    } else {
        p.footer->setHidden(true);
        // The flag stays: an ended list hears no drags until a reply shows more to come.
        if (p.reloadingMore) p.footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*p.table);
    }
}

void NTArchivesViewController::DataFailWithMessage(const std::string& message,
                                                   const std::shared_ptr<NTDataService>& service) {
    auto keep = self();
    const bool left = service == RecommendConn_;
    if (left || service == AllOfArchivesConn_) {
        Page p = page(left);
        p.reloading = false;
        p.reloadingMore = false;
        auto header = p.header;
        auto footer = p.footer;
        auto table = p.table;
        queue([header, footer, table] {
            if (!table) return;
            if (header) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
            if (footer) footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
        });
        libraryaccount::setNetworkIndicator(false);
        p.conn.reset();
        listFailed(left, message);
    }
    showEndText(message);
}

// ---- pulling, paging and scrolling

void NTArchivesViewController::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) {
    const bool left = isLeftHeader(view);
    Page p = page(left);
    p.index = 0;
    p.reloading = true;
    queue([this, left] { request(left); });
    event("下拉刷新");
}

void NTArchivesViewController::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) {
    const bool left = view.tag() == kLeftFooterTag;
    reloadingMoreOf(left) = true;
    queue([this, left] { request(left); });
    event("上拉加载更多");
}

// ---- rows

bool NTArchivesViewController::showsNewBadge(const Json& row) const {
    if (!jsonBool(row, "isNew")) return false;
    const Json opened = ReadPlist().getPlistList(kOpenedNewList);
    if (!opened.is_array()) return true;
    const Json id = row.is_object() && row.contains("itemID") ? row["itemID"] : Json();
    return std::none_of(opened.begin(), opened.end(), [&](const Json& each) { return sameId(each, id); });
}

std::shared_ptr<TableViewCell> NTArchivesViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ArchiveTableViewCell>(table.dequeueReusableCell(kArchivesCellIdentify));
    if (!cell) {
        cell = ArchiveTableViewCell::initWithStyle(TableViewCellStyle::Default, kArchivesCellIdentify);
        std::weak_ptr<NTArchivesViewController> weak = weakSelf<NTArchivesViewController>();
        cell->cellButton()->addHandler(
            weak,
            [weak](Control& control) {
                auto screen = weak.lock();
                auto* pressed = dynamic_cast<Mybutton*>(&control);
                if (screen && pressed) screen->didSelectCell(*pressed);
            },
            TouchUpInside);
    }
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json* found = rowAt(table, path);
    if (!found) return cell;
    const Json& row = *found;
    cell->leftImage()->setImageURL(jsonText(row, "picUrl").value_or(""));
    cell->titelLabel()->setText(jsonText(row, "itemName").value_or(""));
    cell->contentLabel()->setText(jsonText(row, "description").value_or(""));
    const Json readNum = row.is_object() && row.contains("readNum") ? row["readNum"] : Json();
    cell->PersonNum()->setText(formatPlaceholders("已有%@人阅读", {jsonTextValue(readNum).value_or("")}));
    cell->logoImage()->setHidden(!showsNewBadge(row));

    auto button = cell->cellButton();
    button->setItemName(jsonText(row, "itemName").value_or(""));
    button->setItemID(jsonText(row, "itemID").value_or(""));
    button->setNumber(path.row);
    button->setPath(IndexPath::indexPathForRow(path.row, table.tag()));
    return cell;
}

void NTArchivesViewController::writeTheMessage(const Json& row) {
    const Json id = row.is_object() && row.contains("itemID") ? row["itemID"] : Json();
    if (id.is_null()) return;
    Json list = ReadPlist().getPlistList(kOpenedNewList);
    auto at = list.is_array()
                  ? std::find_if(list.begin(), list.end(), [&](const Json& each) { return sameId(each, id); })
                  : Json::iterator();
    if (jsonBool(row, "isNew")) {
        if (!list.is_array())
            list = Json::array();
        else if (at != list.end())
            return;
        list.push_back(id);
    } else {
        if (!list.is_array()) return;
        if (at != list.end()) list.erase(at);
    }
    PropertyList::write(ReadPlist().getListPath(kOpenedNewList), list);
}

void NTArchivesViewController::openCollection(const std::string& name, const std::string& itemID) {
    event("目录内容");
    navigator()->openCollection(self<ViewController>(), {{"itemName", name}, {"itemID", itemID}});
    Statistics::pageWithCurrentView(kTitle, "文献集列表");
}

void NTArchivesViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    const Json* found = rowAt(table, path);
    if (!found) return;
    const Json row = *found;
    table.deselectRowAtIndexPath(path, false);
    writeTheMessage(row);
    table.reloadData();  // the opened collection's new mark goes at once
    openCollection(jsonText(row, "itemName").value_or(""), jsonText(row, "itemID").value_or(""));
}

void NTArchivesViewController::didSelectCell(const Mybutton& button) {
    // The card's button covers the card, so this is the usual way in: it clears the new mark too.
    // Copies: the reload below may hand the button to another row.
    const std::string name = button.itemName();
    const std::string itemID = button.itemID();
    const auto path = button.path();
    if (path) {
        auto table = path->section == scrollTableView::kFirstTableTag ? leftTable() : rightTable();
        if (table && table->TableData().is_array() && path->row >= 0 &&
            std::size_t(path->row) < table->TableData().size()) {
            const Json row = table->TableData()[std::size_t(path->row)];
            if (jsonText(row, "itemID").value_or("") == itemID) {
                writeTheMessage(row);
                table->reloadData();
            }
        }
    }
    openCollection(name, itemID);
}

}  // namespace paperlark
