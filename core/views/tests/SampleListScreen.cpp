/*
 * Feeds a paged table from a data service. request cancels the load in flight and asks for one
 * page; takePage moves the reply's rows into the table, which then calls back here for counts and
 * cells. The rows, total and next page index live in the table, while service_ doubles as the
 * loading flag: request sets it and loadEnded clears it after success and failure alike.
 * viewDidLoad must run first, since the other methods use the table and header it creates without
 * checking for null.
 */
#include "core/views/tests/SampleListScreen.h"

#include "core/net/ServletAddress.h"
#include "core/views/AlertView.h"
#include "core/views/tests/SampleArticleCell.h"
#include "platform/foundation/RunLoop.h"

namespace viewstest {

using namespace platform;
using paperlark::LoadMoreTableFooterView;
using paperlark::NTDataService;
using paperlark::PullRefreshTableHeaderView;

// The constructor is private, which rules out make_shared, so the object is built with new and
// handed straight to a shared_ptr; self() depends on that ownership.
std::shared_ptr<SampleListScreen> SampleListScreen::make() {
    auto screen = std::shared_ptr<SampleListScreen>(new SampleListScreen());
    screen->setTitle("最新文献");
    return screen;
}

SampleListScreen::~SampleListScreen() {
    // A screen dropped in mid-load cancels its request; once loadEnded has run, service_ is null
    // and nothing is left to cancel.
    if (service_) service_->requestCancel();
}

std::shared_ptr<SampleListScreen> SampleListScreen::self() {
    return std::static_pointer_cast<SampleListScreen>(shared_from_this());
}

void SampleListScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    auto me = self();
    Rect bounds = view()->bounds();
    table_ = paperlark::UNewTableView::initWithFrame(bounds);
    table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table_->setAlwaysBounceVertical(true);
    table_->setRowHeight(SampleArticleCell::kHeight);
    table_->setDataSource(me);
    table_->setDelegate(me);
    view()->addSubview(table_);

    float width = bounds.width();
    // The header is as tall as the view and ends where the content begins: in a view 480 high it
    // spans -480 to 0, out of sight until the list is pulled down.
    header_ = PullRefreshTableHeaderView::initWithFrame({0, -bounds.height(), width, bounds.height()});
    header_->setDelegate(me);
    table_->addSubview(header_);
    table_->setLoadMoreView(LoadMoreTableFooterView::initWithFrame({0, 0, width, 65}));
    table_->loadMoreView()->setDelegate(me);
    // Hidden until loadEnded can place it below the rows and knows whether more remain.
    table_->loadMoreView()->setHidden(true);
    table_->addSubview(table_->loadMoreView());

    // The first load shows the header's spinner as if the user had pulled.
    request(0);
    header_->startAnimatingWithScrollView(*table_);
}

// The page number is stored because the callbacks take it from requestedPage_, not from the reply.
void SampleListScreen::request(long pageIndex) {
    if (service_) service_->requestCancel();
    requestedPage_ = pageIndex;
    service_ = NTDataService::initTheService();
    Json params = {{"m", kMethod}, {"pageIndex", pageIndex}, {"pageSize", kPageSize}};
    service_->DataServiceWithParams(params, paperlark::ServletAddress::literature(), self());
}

// The reply is checked before the table is touched, so a refused one leaves rows, total and index
// as they were.
bool SampleListScreen::takePage(const Json& reply, long pageIndex) {
    if (!reply.is_object() || !reply.contains("obj") || !reply["obj"].is_array()) return false;
    // Page 0 starts the list over, so a fresh first page replaces the stored one instead of
    // doubling it; later pages append.
    if (pageIndex == 0 || !table_->TableData().is_array()) table_->setTableData(Json::array());
    for (const auto& row : reply["obj"]) table_->TableData().push_back(row);
    table_->setRowNum(long(jsonInt(reply, "numRows")));
    // The index names the next page to ask for: after page 0 it is 1, which the load-more trigger
    // passes to request.
    table_->setIndex(pageIndex + 1);
    table_->reloadData();
    return true;
}

// service_ goes first, so isLoading() is already false when the header and footer are told that
// loading has finished.
void SampleListScreen::loadEnded() {
    service_.reset();
    auto& footer = table_->loadMoreView();
    footer->setFrame({0, table_->contentSize().height, table_->bounds().width(), 65});
    long shown = table_->TableData().is_array() ? long(table_->TableData().size()) : 0;
    // With a total of 42, 20 loaded rows keep the footer in view and 42 hide it.
    footer->setHidden(shown >= table_->RowNum());
    header_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
    footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
}

// This does not call loadEnded: the load still counts as running until the fresh reply or a
// failure comes.
void SampleListScreen::DataCacheswithData(const Json& cached, const std::shared_ptr<NTDataService>&) {
    // The stored first page shows while the fresh one is on its way.
    if (requestedPage_ == 0) takePage(cached, 0);
}

void SampleListScreen::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>&) {
    // Keeps the screen alive to the end of the callback, even if releasing the service drops the
    // last other reference.
    auto keep = self();
    // A reply without a list leaves the old time standing, but the load still ends below.
    if (takePage(reply, requestedPage_)) lastUpdated_ = RunLoop::main().now();
    loadEnded();
}

void SampleListScreen::DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>&) {
    auto keep = self();
    paperlark::AlertView::initTheAlert()->showEndViewWithText(message);
    loadEnded();
}

long SampleListScreen::tableViewNumberOfRowsInSection(TableView&, long) {
    return table_->TableData().is_array() ? long(table_->TableData().size()) : 0;
}

std::shared_ptr<TableViewCell> SampleListScreen::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                const IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<SampleArticleCell>(table.dequeueReusableCell(SampleArticleCell::kReuseIdentifier));
    // The cast gives null both when nothing was queued and when the queued cell has another type;
    // a new cell serves either case.
    if (!cell) cell = SampleArticleCell::make();
    const auto& rows = table_->TableData();
    // The sign is tested before the cast, as a negative row would become a huge unsigned index.
    if (rows.is_array() && path.row >= 0 && std::size_t(path.row) < rows.size())
        cell->show(rows[std::size_t(path.row)]);
    return cell;
}

float SampleListScreen::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return SampleArticleCell::kHeight;
}

void SampleListScreen::scrollViewDidScroll(ScrollView& scrollView) {
    header_->pullRefreshScrollViewDidScroll(scrollView);
    auto& footer = table_->loadMoreView();
    // A hidden footer gets no scroll events, so a fully loaded list does not ask for another page
    // through it.
    if (!footer->isHidden()) footer->pullRefreshScrollViewDidScroll(scrollView);
}

void SampleListScreen::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    header_->pullRefreshScrollViewDidEndDragging(scrollView);
    auto& footer = table_->loadMoreView();
    if (!footer->isHidden()) footer->pullRefreshScrollViewDidEndDragging(scrollView);
}

void SampleListScreen::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView&) {
    request(0);
}

bool SampleListScreen::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView&) {
    return isLoading();
}

std::optional<double> SampleListScreen::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return lastUpdated_;
}

void SampleListScreen::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    request(table_->index());
}

}  // namespace viewstest
