#include "core/screens/TwoListsScreen.h"

#include <algorithm>
#include <cstdio>

#include "account/Statistics.h"
#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

void TwoListsScreen::setUpBar(const std::string& title) {
    navigationItem()->setTitle(title);
    std::weak_ptr<TwoListsScreen> weak = weakSelf<TwoListsScreen>();
    auto meButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_me_n.png", "icon_header_me_p.png");
    meButton->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->moreAction();
        },
        TouchUpInside);
    navigationItem()->setLeftBarButtonItems(meButton->items());
}

void TwoListsScreen::setUpTables(const std::string& leftTitle, const std::string& rightTitle, float rowHeight,
                                 bool withFooters) {
    auto me = self<TwoListsScreen>();
    const Size screen = ViewEnvironment::screenSize();
    scrollTable_ = scrollTableView::initWithTheFrame({0, 0, screen.width, screen.height - 112}, {leftTitle, rightTitle},
                                                     rowHeight, me);
    view()->addSubview(scrollTable_);
    for (const auto& table : {leftTable(), rightTable()}) {
        if (!table) continue;
        const bool left = isLeftTable(*table);
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        const float height = table->frame().height();
        auto header = PullRefreshTableHeaderView::initWithFrame({0, -height, screen.width, height});
        header->setDelegate(me);
        table->addSubview(header);
        (left ? leftTableHeader_ : rightTableHeader_) = header;
        if (!withFooters) continue;
        auto footer = LoadMoreTableFooterView::initWithFrame({0, height, screen.width, height});
        footer->setTag(left ? kLeftFooterTag : kRightFooterTag);
        footer->setDelegate(me);
        footer->setHidden(true);
        table->addSubview(footer);
        (left ? leftTableFooter_ : rightTableFooter_) = footer;
    }
}

void TwoListsScreen::viewWillDisappear(bool animated) {
    const double seconds = secondsSinceAppeared();
    ScreenBase::viewWillDisappear(animated);
    char text[64];
    std::snprintf(text, sizeof text, "%f", seconds);
    Statistics::pageWithView(statisticsTitle_, text);
}

std::shared_ptr<UNewTableView> TwoListsScreen::leftTable() const {
    return scrollTable_ ? scrollTable_->leftTable() : nullptr;
}

std::shared_ptr<UNewTableView> TwoListsScreen::rightTable() const {
    return scrollTable_ ? scrollTable_->rightTable() : nullptr;
}

bool TwoListsScreen::isLeftTable(const TableView& table) {
    return table.tag() == scrollTableView::kFirstTableTag;
}

bool TwoListsScreen::hasRows(const std::shared_ptr<UNewTableView>& table) {
    return table && table->TableData().is_array() && !table->TableData().empty();
}

const Json* TwoListsScreen::rowAt(TableView& table, const IndexPath& path) {
    auto* list = dynamic_cast<UNewTableView*>(&table);
    if (!list || !list->TableData().is_array() || path.row < 0 || std::size_t(path.row) >= list->TableData().size())
        return nullptr;
    return &list->TableData()[std::size_t(path.row)];
}

void TwoListsScreen::queue(std::function<void()> work) {
    std::weak_ptr<TwoListsScreen> weak = weakSelf<TwoListsScreen>();
    RunLoop::main().post([weak, work = std::move(work)] {
        if (auto screen = weak.lock()) work();
    });
}

void TwoListsScreen::event(const std::string& type) const {
    Statistics::insertEventWithEventController(statisticsTitle_, type);
}

void TwoListsScreen::moreAction() {
    event("我");
    if (auto navigation = navigationController()) {
        auto me = self<ViewController>();
        Animation::transition(navigation->view(), 0.5, ViewTransition::FlipFromRight,
                              [&] { navigator()->push(me, ScreenRegistry::make(ScreenKind::kMe), false); });
    }
    Statistics::pageWithCurrentView(statisticsTitle_, "我");
}

long TwoListsScreen::tableViewNumberOfRowsInSection(TableView& table, long) {
    auto* list = dynamic_cast<UNewTableView*>(&table);
    const long rows = list && list->TableData().is_array() ? long(list->TableData().size()) : 0;
    if (rows > 0) list->hideFailureNotice();
    return rows;
}

void TwoListsScreen::listFailed(bool left, const std::string& message) {
    auto table = left ? leftTable() : rightTable();
    if (table && !hasRows(table)) table->showFailureNotice(message);
}

void TwoListsScreen::reloadPage(bool left) {
    auto table = left ? leftTable() : rightTable();
    if (table && headerOf(left)) headerOf(left)->startAnimatingWithScrollView(*table);
    Application::shared().setNetworkActivityIndicatorVisible(true);
    sourceOf(left)->stop();
    sourceOf(left)->refresh();
}

void TwoListsScreen::placeFooter(bool left) {
    auto table = left ? leftTable() : rightTable();
    auto& footer = footerOf(left);
    if (!table || !footer) return;
    footer->setFrame({0, table->contentSize().height, ViewEnvironment::screenSize().width, view()->bounds().height()});
}

void TwoListsScreen::listChanged(bool left, ListSource::Change change) {
    auto keep = self();
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    if (change == ListSource::Change::Rows) {
        table->setTableData(sourceOf(left)->rows());
        rowsShown(left, *table);
        table->reloadData();
        placeFooter(left);
        return;
    }
    Application::shared().setNetworkActivityIndicatorVisible(false);
    if (change != ListSource::Change::Loaded) {
        const auto& source = sourceOf(left);
        finishHeader(left);
        if (auto footer = footerOf(left)) {
            queue([footer, table] { footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table); });
            // A failed next page ends paging until the first page comes again.
            if (!source->canFetchMore()) footer->setHidden(true);
        }
        loadFailed(left, *table);
        listFailed(left, source->failure());
        showEndText(source->failure());
        return;
    }
    showLoadEnd(left, *table);
}

void TwoListsScreen::showLoadEnd(bool left, UNewTableView& table) {
    const auto& source = sourceOf(left);
    // A negative total counts as none.
    table.setRowNum(long(std::max<long long>(0, source->total())));
    table.hideFailureNotice();
    pageLoaded(left, table);
    table.reloadData();
    if (source->requestedPage() == 0) finishHeader(left);
    auto& footer = footerOf(left);
    if (!footer) return;
    // An ended list's footer hides and hears no drags until a reply shows more to come.
    footer->setHidden(!source->canFetchMore());
    if (source->canFetchMore()) placeFooter(left);
    if (footer->isLoading()) footer->pullRefreshScrollViewDataSourceDidFinishedLoading(table);
}

void TwoListsScreen::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) {
    const bool left = isLeftHeader(view);
    queue([this, left] {
        sourceOf(left)->stop();
        sourceOf(left)->refresh();
    });
    event("下拉刷新");
}

void TwoListsScreen::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) {
    const bool left = view.tag() == kLeftFooterTag;
    queue([this, left] { sourceOf(left)->fetchMore(); });
    event("上拉加载更多");
}

void TwoListsScreen::setSource(bool left, std::shared_ptr<ListSource> source) {
    auto weak = weakSelf<TwoListsScreen>();
    source->setListener([weak, left](ListSource::Change change) {
        if (auto screen = weak.lock()) screen->listChanged(left, change);
    });
    (left ? leftSource_ : rightSource_) = std::move(source);
}

bool TwoListsScreen::isReloading(bool left) const {
    const auto& source = sourceOf(left);
    return source && source->isLoading() && source->requestedPage() == 0;
}

void TwoListsScreen::finishHeader(bool left) {
    auto header = headerOf(left);
    auto table = left ? leftTable() : rightTable();
    queue([header, table] {
        if (header && table) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    });
}

// A hidden footer (nothing more to come) and a waiting one hear no drags.
bool TwoListsScreen::footerListens(bool left) const {
    const auto& footer = footerOf(left);
    const auto& source = sourceOf(left);
    return footer && !footer->isLoading() && source && source->canFetchMore();
}

void TwoListsScreen::scrollViewDidScroll(ScrollView& scrollView) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    const bool left = isLeftTable(*table);
    if (auto& header = headerOf(left)) header->pullRefreshScrollViewDidScroll(scrollView);
    if (footerListens(left)) footerOf(left)->pullRefreshScrollViewDidScroll(scrollView);
}

void TwoListsScreen::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    auto* table = dynamic_cast<TableView*>(&scrollView);
    if (!table) return;
    const bool left = isLeftTable(*table);
    if (auto& header = headerOf(left)) header->pullRefreshScrollViewDidEndDragging(scrollView);
    if (footerListens(left)) footerOf(left)->pullRefreshScrollViewDidEndDragging(scrollView);
}

bool TwoListsScreen::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) {
    return isReloading(isLeftHeader(view));
}

std::optional<double> TwoListsScreen::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    return RunLoop::main().clock().wallTime();
}

}  // namespace paperlark
