#include "core/screens/ListBinding.h"

#include <string_view>

#include "core/screens/ListFailure.h"
#include "core/screens/ScreenBase.h"
#include "core/views/ColorUtils.h"
#include "core/views/ListFailureNotice.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr std::string_view kListBindingThread = "a list binding";
}  // namespace

std::shared_ptr<ListBinding> ListBinding::create(const std::shared_ptr<ScreenBase>& screen,
                                                 std::shared_ptr<TableView> table) {
    assertMainThread(kListBindingThread);
    auto binding = std::shared_ptr<ListBinding>(new ListBinding(screen, std::move(table)));
    std::shared_ptr<TableViewDataSource> rows(binding, binding.get());
    std::shared_ptr<TableViewDelegate> delegate(binding, binding.get());
    binding->table_->setDataSource(rows);
    binding->table_->setDelegate(delegate);
    return binding;
}

ListBinding::ListBinding(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<TableView> table)
    : screen_(screen), table_(std::move(table)) {
    auto view = screen->view();
    if (!table_) {
        table_ = TableView::initWithFrame(view->bounds());
        table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (!table_->superview()) view->addSubview(table_);
}

ListBinding::~ListBinding() {
    // The source may be held elsewhere: it forgets this binding.
    if (source_) {
        source_->stop();
        source_->setListener({});
    }
}

void ListBinding::setSource(std::shared_ptr<ListSource> source) {
    assertMainThread(kListBindingThread);
    if (source_ == source) return;
    if (source_) {
        source_->stop();
        source_->setListener({});
    }
    source_ = std::move(source);
    if (!source_) return;
    std::weak_ptr<ListBinding> weak = weak_from_this();
    source_->setListener([weak](ListSource::Change change) {
        if (auto binding = weak.lock()) binding->changed(change);
    });
    changed(ListSource::Change::Rows);
}

void ListBinding::pullDown(bool firstPageOnly) {
    headerFirstPageOnly_ = firstPageOnly;
    const Rect bounds = listView().bounds();
    header_ = PullRefreshTableHeaderView::initWithFrame({0, -bounds.height(), bounds.width(), bounds.height()});
    header_->setDelegate(std::shared_ptr<PullRefreshTableHeaderDelegate>(shared_from_this(), this));
    listView().addSubview(header_);
}

void ListBinding::loadMore(const Rect& frame, bool keepOnFailure) {
    footerHeight_ = frame.height();
    keepFooterOnFailure_ = keepOnFailure;
    footer_ = LoadMoreTableFooterView::initWithFrame(frame);
    footer_->setDelegate(std::shared_ptr<LoadMoreTableFooterDelegate>(shared_from_this(), this));
    footer_->setHidden(true);
    table_->addSubview(footer_);
}

void ListBinding::emptyText(const std::string& text) {
    auto screen = screen_.lock();
    if (!screen) return;
    auto view = screen->view();
    empty_ = Label::create({20, 120, view->bounds().width() - 40, 60});
    empty_->setText(text);
    empty_->setNumberOfLines(0);
    empty_->setTextAlignment(TextAlignment::Center);
    empty_->setFont(Font::systemFontOfSize(15));
    empty_->setTextColor(colorWithHexString("#AAAAAA"));
    empty_->setHidden(true);
    view->addSubview(empty_);
}

void ListBinding::spinner() {
    auto screen = screen_.lock();
    if (!screen) return;
    auto view = screen->view();
    spinner_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    spinner_->setCenter({view->bounds().width() / 2, 60});
    spinner_->setHidden(true);
    view->addSubview(spinner_);
}

const Json& ListBinding::rows() const {
    static const Json none = Json::array();
    return source_ ? source_->rows() : none;
}

const Json* ListBinding::row(long index) const {
    return index >= 0 && std::size_t(index) < rows().size() ? &rows()[std::size_t(index)] : nullptr;
}

void ListBinding::start() {
    if (source_) source_->start();
}

void ListBinding::load() {
    if (!source_) return;
    if (spinner_) {
        spinner_->setHidden(false);
        spinner_->startAnimating();
    }
    source_->stop();
    source_->refresh();
}

void ListBinding::refresh() {
    for (const auto& other : others_) other.source->refresh();
    if (!source_ || source_->isLoading()) return;
    if (willRefresh_) willRefresh_();
    source_->refresh();
}

void ListBinding::more() {
    if (!source_ || !source_->canFetchMore() || source_->isLoading()) return;
    if (willLoadMore_) willLoadMore_();
    source_->fetchMore();
}

void ListBinding::stop() {
    if (!source_ || !source_->isLoading()) return;
    source_->stop();
    stopSpinner();
    if (header_) header_->pullRefreshScrollViewDataSourceDidFinishedLoading(listView());
    if (footer_) footer_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
}

void ListBinding::showRefreshing() {
    if (header_ && isLoading()) header_->startAnimatingWithScrollView(listView());
}

void ListBinding::stopSpinner() {
    if (!spinner_) return;
    spinner_->stopAnimating();
    spinner_->setHidden(true);
}

void ListBinding::changed(ListSource::Change change) {
    auto keep = shared_from_this();
    if (willChange_) willChange_(change);
    // Only an answer without rows makes the list empty: not the wait for the first one, nor a failure.
    if (empty_) empty_->setHidden(!source_->answeredEmpty());
    if (change == ListSource::Change::Rows) {
        if (reloadsOnRows_) table_->reloadData();
        if (footerUnderRows_ && footer_) placeFooter();
    } else {
        stopSpinner();
        if (change == ListSource::Change::Loaded) {
            loadEnded(false);
            if (pageArrived_) pageArrived_();
        } else {
            const std::string text = failureText_ ? failureText_(source_->failure()) : source_->failure();
            if (auto screen = screen_.lock(); screen && !text.empty()) screen->showEndText(text);
            if (change == ListSource::Change::Failed) loadEnded(true);
        }
    }
    if (failureNotice_) followFailure(change);
    if (!others_.empty() && change != ListSource::Change::Rows &&
        (change != ListSource::Change::Loaded || !headerFirstPageOnly_ || source_->requestedPage() == 0))
        headerLoadEnded();
    if (changed_) changed_(change);
}

void ListBinding::loadEnded(bool failed) {
    if (header_ && others_.empty() &&
        (!headerFirstPageOnly_ || source_->requestedPage() == 0 || (failed && endsLater_)))
        headerEnds();
    if (!footer_) return;
    const bool shown = offersMore() && (!failed || keepFooterOnFailure_);
    footer_->setHidden(!shown);
    // Extra rows may follow the footer (a blank row under it).
    if (!failed && extraRows_) table_->reloadData();
    footerEnds();
    // Under the rows.
    if (shown) placeFooter();
}

bool ListBinding::offersMore() const {
    return offers_ ? offers_() : source_->canFetchMore();
}

bool ListBinding::footerFollows() const {
    if (footerFollows_) return footer_ && footerFollows_();
    if (footerQuietWhileLoading_ && footer_ && footer_->isLoading()) return false;
    return footerShown() || (footer_ && offers_ && offers_());
}

long ListBinding::tableViewNumberOfRowsInSection(TableView&, long section) {
    if (sectionRows_) return sectionRows_(section);
    if (rowCount_) return rowCount_();
    return long(rows().size()) + (extraRows_ ? extraRows_() : 0);
}

std::shared_ptr<TableViewCell> ListBinding::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    static const Json none;
    if (pathCell_) return pathCell_(table, path);
    if (!cell_) return nullptr;
    const Json* found = rowCount_ ? nullptr : row(path.row);
    return cell_(table, found ? *found : none, path.row);
}

float ListBinding::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
    static const Json none;
    if (pathRowHeight_) return pathRowHeight_(path);
    if (!rowHeight_) return kAutomaticHeight;
    const Json* found = rowCount_ ? nullptr : row(path.row);
    return rowHeight_(found ? *found : none, path.row);
}

void ListBinding::tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                           const IndexPath& path) {
    static const Json none;
    if (!cellShows_ || !cell) return;
    const Json* found = rowCount_ ? nullptr : row(path.row);
    cellShows_(*cell, found ? *found : none, path.row);
}

void ListBinding::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (pathTap_) {
        table.deselectRowAtIndexPath(path, deselectAnimated_);
        pathTap_(path);
        return;
    }
    if (!tap_) return;
    table.deselectRowAtIndexPath(path, deselectAnimated_);
    if (rowCount_) {
        tap_(Json(), path.row);
        return;
    }
    const Json* found = row(path.row);
    if (!found) return;
    const Json copy = *found;
    tap_(copy, path.row);
}

bool ListBinding::tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& path) {
    return remove_ && row(path.row);
}

void ListBinding::tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& path) {
    if (remove_ && style == TableViewCellEditingStyle::Delete) remove_(path.row);
}

TableViewCellEditingStyle ListBinding::tableViewEditingStyleForRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (!remove_) return TableViewCellEditingStyle::Delete;
    if (willEdit_)
        if (auto cell = table.cellForRowAtIndexPath(path)) willEdit_(*cell, path.row);
    return table.isEditing() ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None;
}

std::string ListBinding::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
    return remove_ ? confirmTitle_ : std::string();
}

bool ListBinding::tableViewShouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) {
    return !remove_;
}

void ListBinding::scrollViewDidScroll(ScrollView& scrollView) {
    auto keep = shared_from_this();
    if (header_) header_->pullRefreshScrollViewDidScroll(scrollView);
    if (footerFollows()) footer_->pullRefreshScrollViewDidScroll(scrollView);
    if (scrolled_) scrolled_(scrollView);
}

void ListBinding::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    auto keep = shared_from_this();
    if (header_) header_->pullRefreshScrollViewDidEndDragging(scrollView);
    if (footerFollows()) footer_->pullRefreshScrollViewDidEndDragging(scrollView);
    if (endedDragging_) endedDragging_(scrollView);
    if (endedDraggingDecelerating_) endedDraggingDecelerating_(scrollView, willDecelerate);
}

void ListBinding::scrollViewWillBeginDragging(ScrollView& scrollView) {
    if (willBeginDragging_) willBeginDragging_(scrollView);
}

void ListBinding::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    if (animationEndsDrag_) scrollViewDidEndDragging(scrollView, false);
}

void ListBinding::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView&) {
    if (pulled_)
        pulled_();
    else
        refresh();
}

bool ListBinding::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView&) {
    return headerWaits();
}

std::optional<double> ListBinding::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    if (lastUpdated_) return lastUpdated_();
    return source_ ? source_->lastUpdated() : std::nullopt;
}

void ListBinding::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    if (!footerFollows()) return;
    if (ask_) {
        auto keep = shared_from_this();
        ask_();
        return;
    }
    more();
}

// The grid form.

std::shared_ptr<ListBinding> ListBinding::createGrid(const std::shared_ptr<ScreenBase>& screen,
                                                     std::shared_ptr<ScrollView> grid) {
    assertMainThread(kListBindingThread);
    return std::shared_ptr<ListBinding>(new ListBinding(screen, std::move(grid)));
}

ListBinding::ListBinding(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<ScrollView> grid)
    : screen_(screen), reloadsOnRows_(false), grid_(std::move(grid)) {
    if (!grid_->superview()) screen->view()->addSubview(grid_);
}

ScrollView& ListBinding::listView() const {
    if (grid_) return *grid_;
    return *table_;
}

void ListBinding::showRefreshingSoon() {
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto binding = weak.lock(); binding && binding->header_ && binding->headerWaits())
            binding->header_->startAnimatingWithScrollView(binding->listView());
    });
}

void ListBinding::gridScrolled(ScrollView& grid) {
    if (header_ && !pullRefreshTableHeaderDataSourceIsLoading(*header_)) header_->pullRefreshScrollViewDidScroll(grid);
}

void ListBinding::gridEndedDragging(ScrollView& grid) {
    if (header_ && !pullRefreshTableHeaderDataSourceIsLoading(*header_))
        header_->pullRefreshScrollViewDidEndDragging(grid);
}

bool ListBinding::interrupt() {
    if (!source_ || !source_->interrupt()) return false;
    stopSpinner();
    if (header_) header_->pullRefreshScrollViewDataSourceDidFinishedLoading(listView());
    if (footer_) footer_->pullRefreshScrollViewDataSourceDidFinishedLoading(listView());
    return true;
}

// ---- lists that end their loads on their own turn of the loop (and grids, whose header does)

void ListBinding::headerEnds() {
    if (!endsLater_ && !grid_) {
        header_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
        return;
    }
    headerEndsSoon();
}

// On the main loop's next turn.
void ListBinding::headerEndsSoon() {
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto binding = weak.lock(); binding && binding->header_)
            binding->header_->pullRefreshScrollViewDataSourceDidFinishedLoading(binding->listView());
    });
}

void ListBinding::footerEnds() {
    if (!endsLater_) {
        footer_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
        return;
    }
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto binding = weak.lock())
            binding->footer_->pullRefreshScrollViewDataSourceDidFinishedLoading(*binding->table_);
    });
}

void ListBinding::placeFooter() {
    const float height = footerUnderRows_ ? footerUnderRows_() : footerHeight_;
    footer_->setFrame({0, table_->contentSize().height, table_->bounds().width(), height});
}

// ---- Sections, and sources beside the main one.

long ListBinding::numberOfSectionsInTableView(TableView&) {
    return sectionCount_ ? sectionCount_() : 1;
}

void ListBinding::addSource(std::shared_ptr<ListSource> source, std::function<void(ListSource::Change)> changed) {
    assertMainThread(kListBindingThread);
    if (!source) return;
    const std::size_t index = others_.size();
    std::weak_ptr<ListBinding> weak = weak_from_this();
    source->setListener([weak, index](ListSource::Change change) {
        if (auto binding = weak.lock()) binding->otherChanged(index, change);
    });
    others_.push_back({std::move(source), std::move(changed)});
}

bool ListBinding::headerWaits() const {
    for (const auto& other : others_)
        if (other.source->isLoading()) return true;
    return isLoading() && (!headerFirstPageOnly_ || source_->requestedPage() == 0);
}

bool ListBinding::othersHaveRows() const {
    for (const auto& other : others_)
        if (!other.source->rows().empty()) return true;
    return false;
}

void ListBinding::followFailure(ListSource::Change change) {
    if (othersHaveRows())
        ListFailureNotice::hide(listView());
    else
        followLoadFailure(listView(), *source_, change, noticeTop_);
}

void ListBinding::otherChanged(std::size_t index, ListSource::Change change) {
    auto keep = shared_from_this();
    // A copy: the hook may add a source.
    const OtherSource other = others_[index];
    if (failureNotice_ && !other.source->rows().empty()) ListFailureNotice::hide(*table_);
    if (change == ListSource::Change::Rows) {
        if (reloadsOnRows_) table_->reloadData();
    } else {
        headerLoadEnded();
        if (change != ListSource::Change::Loaded) {
            table_->reloadData();
            const std::string text = failureText_ ? failureText_(other.source->failure()) : other.source->failure();
            if (auto screen = screen_.lock(); screen && !text.empty()) screen->showEndText(text);
        }
    }
    if (other.changed) other.changed(change);
}

void ListBinding::headerLoadEnded() {
    if (headerWaits()) return;
    if (header_) headerEndsSoon();
    if (headerStopped_) headerStopped_();
}

}  // namespace paperlark
