#include "core/screens/ListScreen.h"

#include <algorithm>

#include "core/net/ServletAddress.h"
#include "core/screens/ListFailure.h"
#include "core/screens/Navigator.h"
#include "platform/ui/Label.h"

namespace paperlark {

using platform::IndexPath;
using platform::Json;
using platform::ScrollView;
using platform::TableView;

namespace {

constexpr float kFooterHeight = 65;

}  // namespace

ListScreen::ListScreen() : source_(ListSource::create([this](long page) { return requestParameters(page); })) {
    source_->setRowsOfReply([this](const Json& reply) { return rowsOfReply(reply); });
}

ListScreen::~ListScreen() {
    // The source may be held elsewhere: it forgets this screen.
    source_->stop();
    source_->setParameters({});
    source_->setRowsOfReply({});
    source_->setListener({});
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
    std::weak_ptr<ListScreen> weak = me;
    source_->setServletAddress(servletAddress());
    source_->setListener([weak](ListSource::Change change) {
        if (auto screen = weak.lock()) screen->sourceChanged(change);
    });
    source_->start();
    // The first load shows the header's spinner as if the user had pulled.
    if (isLoading()) header_->startAnimatingWithScrollView(*table_);
}

void ListScreen::refresh() {
    if (isLoading() || !table_) return;
    willRefresh();
    source_->refresh();
}

void ListScreen::loadMore() {
    if (!hasMore() || isLoading() || !table_) return;
    willLoadMore();
    source_->fetchMore();
}

void ListScreen::sourceChanged(ListSource::Change change) {
    auto keep = self();
    switch (change) {
        case ListSource::Change::Rows:
            showRows();
            break;
        case ListSource::Change::Loaded:
            loadEnded();
            rowsDidChange();
            break;
        case ListSource::Change::Failed:
            showEndText(source_->failure());
            // A failed next page keeps the footer: pulling up again asks for that page again.
            loadEnded();
            rowsDidChange();
            break;
        case ListSource::Change::Offline:
            showEndText(source_->failure());
            rowsDidChange();
            break;
    }
    followLoadFailure(*table_, *source_, change);
}

void ListScreen::showRows() {
    table_->setRowNum(long(source_->total()));
    table_->setIndex(source_->nextPage());
    table_->reloadData();
    if (emptyPanel_ != EmptyPanel::None) {
        if (!rows().empty())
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
    footer->setHidden(!hasMore());
    header_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
    footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
}

void ListScreen::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (table_) source_->resume();
}

void ListScreen::viewWillDisappear(bool animated) {
    if (isLoading()) {
        if (isLeaving())
            source_->stop();
        else
            source_->interrupt();
        loadEnded();
    }
    ScreenBase::viewWillDisappear(animated);
}

void ListScreen::LoginAction() {
    navigator()->openLogin(self<platform::ViewController>());
}

long ListScreen::tableViewNumberOfRowsInSection(TableView&, long) {
    return long(rows().size());
}

std::shared_ptr<platform::TableViewCell> ListScreen::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    static const Json none;
    bool inRange = path.row >= 0 && std::size_t(path.row) < rows().size();
    return cellForRow(table, inRange ? rows()[std::size_t(path.row)] : none, path.row);
}

float ListScreen::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= rows().size()) return rowHeight_;
    return heightForRow(rows()[std::size_t(path.row)], path.row);
}

void ListScreen::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || std::size_t(path.row) >= rows().size()) return;
    // A copy: the action may reload the list.
    Json row = rows()[std::size_t(path.row)];
    didSelectRow(row, path.row);
}

void ListScreen::scrollViewDidScroll(ScrollView& scrollView) {
    header_->pullRefreshScrollViewDidScroll(scrollView);
    if (hasMore()) table_->loadMoreView()->pullRefreshScrollViewDidScroll(scrollView);
}

void ListScreen::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    header_->pullRefreshScrollViewDidEndDragging(scrollView);
    if (hasMore()) table_->loadMoreView()->pullRefreshScrollViewDidEndDragging(scrollView);
}

void ListScreen::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView&) {
    refresh();
}

bool ListScreen::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView&) {
    return isLoading();
}

std::optional<double> ListScreen::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return source_->lastUpdated();
}

void ListScreen::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    loadMore();
}

}  // namespace paperlark
