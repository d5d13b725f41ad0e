#include "core/screens/ListScreen.h"

#include <algorithm>

#include "core/data/Services.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/screens/OfflineCopy.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"

namespace paperlark {

using platform::IndexPath;
using platform::Json;
using platform::ScrollView;
using platform::TableView;

namespace {

constexpr float kFooterHeight = 65;

void hideFailureNotice(const std::shared_ptr<UNewTableView>& table) {
    if (table) table->hideFailureNotice();
}

// Only a list left empty says why; shown rows stay instead.
void showFailureNotice(const std::shared_ptr<UNewTableView>& table, const Json& rows, const std::string& message) {
    if (table && rows.empty()) table->showFailureNotice(message);
}

bool isConnect() {
    auto share = services::device();
    return share ? share->isConnect() : true;
}

}  // namespace

ListScreen::~ListScreen() {
    cancelRequest();
}

std::string ListScreen::servletAddress() const {
    return ServletAddress::literature();
}

Json ListScreen::rowsOfReply(const Json& reply) const {
    if (!reply.is_object() || !reply.contains("obj") || !reply["obj"].is_array()) return nullptr;
    return reply["obj"];
}

void ListScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = self<ListScreen>();
    platform::Rect bounds = view()->bounds();
    table_ = UNewTableView::initWithFrame(bounds);
    table_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    table_->setAlwaysBounceVertical(true);
    table_->setRowHeight(rowHeight_);
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    table_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    view()->addSubview(table_);

    float width = bounds.width();
    header_ = PullRefreshTableHeaderView::initWithFrame({0, -bounds.height(), width, bounds.height()});
    header_->setDelegate(std::weak_ptr<PullRefreshTableHeaderDelegate>(me));
    table_->addSubview(header_);
    table_->setLoadMoreView(LoadMoreTableFooterView::initWithFrame({0, 0, width, kFooterHeight}));
    table_->loadMoreView()->setDelegate(std::weak_ptr<LoadMoreTableFooterDelegate>(me));
    table_->loadMoreView()->setHidden(true);
    table_->addSubview(table_->loadMoreView());
    firstLoad();
}

void ListScreen::firstLoad() {
    Json copy = OfflineCopy::read(offlineCopyName_);
    if (OfflineCopy::isFromToday(copy)) {
        // Today's copy stands in for the first pages; the footer goes on from where it ends.
        Json all = OfflineCopy::rows(copy);
        total_ = OfflineCopy::total(copy);
        keptRows_ = 0;
        if (total_ > pageSize_ && long(all.size()) > pageSize_) all.erase(all.begin() + pageSize_, all.end());
        showRows(all);
        hasMore_ = total_ > pageSize_;
        nextPage_ = hasMore_ ? 1 : 0;
        loadEnded();
        return;
    }
    if (!isConnect()) {
        keptRows_ = 0;
        showRows(OfflineCopy::rows(copy));
        showEndText(NTDataService::kOfflineMessage);
        showFailureNotice(table_, rows_, NTDataService::kOfflineMessage);
        return;
    }
    request(0);
    // The first load shows the header's spinner as if the user had pulled.
    header_->startAnimatingWithScrollView(*table_);
}

void ListScreen::refresh() {
    if (isLoading() || !table_) return;
    willRefresh();
    request(0);
}

void ListScreen::loadMore() {
    if (!hasMore_ || isLoading() || !table_) return;
    willLoadMore();
    request(nextPage_);
}

void ListScreen::request(long pageIndex, std::optional<std::size_t> keep) {
    cancelRequest();
    requestedPage_ = pageIndex;
    keptRows_ = keep ? std::min(*keep, rows_.size()) : pageIndex == 0 ? 0 : rows_.size();
    // Held here too: the service may answer (stored reply, offline) before it returns.
    auto service = NTDataService::initTheService();
    service_ = service;
    service->DataServiceWithParams(requestParameters(pageIndex), servletAddress(),
                                   std::weak_ptr<NTDataServiceDelegate>(self<ListScreen>()));
}

void ListScreen::cancelRequest() {
    if (!service_) return;
    service_->requestCancel();
    service_.reset();
}

void ListScreen::showRows(const Json& pageRows) {
    Json out = Json::array();
    for (std::size_t i = 0; i < keptRows_ && i < rows_.size(); ++i) out.push_back(rows_[i]);
    if (pageRows.is_array())
        for (const auto& row : pageRows) out.push_back(row);
    rows_ = std::move(out);
    table_->setRowNum(long(total_));
    table_->setIndex(nextPage_);
    table_->reloadData();
    if (!rows_.empty()) hideFailureNotice(table_);
    if (emptyPanel_ != EmptyPanel::None) {
        if (!rows_.empty())
            table_->haveconnect();
        else if (emptyPanel_ == EmptyPanel::Favourites)
            table_->haveNothingFav();
        else
            table_->haveNothingSetting();
    }
    rowsDidChange();
}

void ListScreen::loadEnded() {
    auto& footer = table_->loadMoreView();
    footer->setFrame({0, table_->contentSize().height, table_->bounds().width(), kFooterHeight});
    footer->setHidden(!hasMore_);
    header_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
    footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
}

void ListScreen::DataCacheswithData(const Json& cached, const std::shared_ptr<NTDataService>& service) {
    if (service != service_) return;
    Json pageRows = rowsOfReply(cached);
    if (pageRows.is_array() && !pageRows.empty()) showRows(pageRows);
}

void ListScreen::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>& service) {
    if (service != service_) return;
    auto keep = self();
    service_.reset();
    hideFailureNotice(table_);
    Json pageRows = rowsOfReply(reply);
    bool hasTotal = reply.is_object() && reply.contains("numRows");
    total_ = platform::jsonInt(reply, "numRows");
    nextPage_ = requestedPage_ + 1;
    showRows(pageRows);
    // A reply without rows or without a total ends paging.
    hasMore_ = pageRows.is_array() && !pageRows.empty() && (long long)rows_.size() < total_;
    lastUpdated_ = platform::RunLoop::main().clock().wallTime();
    if (!offlineCopyName_.empty())
        OfflineCopy::write(offlineCopyName_, rows_, hasTotal ? std::optional<long long>(total_) : std::nullopt);
    loadEnded();
}

void ListScreen::DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>& service) {
    if (service != service_) return;
    auto keep = self();
    service_.reset();
    if (!offlineCopyName_.empty()) {
        // The last rows written for this list, whatever their day.
        keptRows_ = 0;
        Json copy = OfflineCopy::read(offlineCopyName_);
        total_ = OfflineCopy::total(copy);
        showRows(OfflineCopy::rows(copy));
    }
    showEndText(message);
    showFailureNotice(table_, rows_, message);
    loadEnded();
    // Nothing more comes from a failed list: no footer offers it.
    table_->loadMoreView()->setHidden(true);
}

void ListScreen::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (interrupted_ && table_) {
        interrupted_ = false;
        // The same page again, after the same rows (a stored reply shown meanwhile is replaced).
        request(requestedPage_, keptRows_);
    }
}

void ListScreen::viewWillDisappear(bool animated) {
    if (isLoading()) {
        cancelRequest();
        interrupted_ = !isLeaving();
        loadEnded();
    }
    ScreenBase::viewWillDisappear(animated);
}

void ListScreen::LoginAction() {
    navigator()->openLogin(self<platform::ViewController>());
}

long ListScreen::tableViewNumberOfRowsInSection(TableView&, long) {
    return long(rows_.size());
}

std::shared_ptr<platform::TableViewCell> ListScreen::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    static const Json none;
    bool inRange = path.row >= 0 && std::size_t(path.row) < rows_.size();
    return cellForRow(table, inRange ? rows_[std::size_t(path.row)] : none, path.row);
}

float ListScreen::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= rows_.size()) return rowHeight_;
    return heightForRow(rows_[std::size_t(path.row)], path.row);
}

void ListScreen::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || std::size_t(path.row) >= rows_.size()) return;
    // A copy: the action may reload the list.
    Json row = rows_[std::size_t(path.row)];
    didSelectRow(row, path.row);
}

void ListScreen::scrollViewDidScroll(ScrollView& scrollView) {
    header_->pullRefreshScrollViewDidScroll(scrollView);
    if (hasMore_) table_->loadMoreView()->pullRefreshScrollViewDidScroll(scrollView);
}

void ListScreen::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    header_->pullRefreshScrollViewDidEndDragging(scrollView);
    if (hasMore_) table_->loadMoreView()->pullRefreshScrollViewDidEndDragging(scrollView);
}

void ListScreen::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView&) {
    if (isLoading()) return;
    willRefresh();
    request(0);
}

bool ListScreen::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView&) {
    return isLoading();
}

std::optional<double> ListScreen::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return lastUpdated_;
}

void ListScreen::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    loadMore();
}

}  // namespace paperlark
