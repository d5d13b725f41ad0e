#include "core/screens/ListRows.h"

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/View.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr std::string_view kListRowsThread = "a list's rows";
}  // namespace

// ---- the table forms

TableRowsBase::TableRowsBase(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<TableView> table)
    : table_(std::move(table)) {
    auto view = screen->view();
    if (!table_) {
        table_ = TableView::initWithFrame(view->bounds());
        table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (!table_->superview()) view->addSubview(table_);
}

void TableRowsBase::scrollViewDidScroll(ScrollView& scrollView) {
    auto list = binding();
    if (list) list->scrolled(scrollView);
    if (hooks_.scrolled) hooks_.scrolled(scrollView);
}

void TableRowsBase::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    auto list = binding();
    if (list) list->endedDragging(scrollView);
    if (hooks_.endedDragging) hooks_.endedDragging(scrollView, willDecelerate);
}

void TableRowsBase::scrollViewWillBeginDragging(ScrollView& scrollView) {
    if (hooks_.willBeginDragging) hooks_.willBeginDragging(scrollView);
}

void TableRowsBase::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    if (animationEndsDrag_) scrollViewDidEndDragging(scrollView, false);
}

// ---- the plain form

std::shared_ptr<TableRows> TableRows::create(const std::shared_ptr<ScreenBase>& screen,
                                             std::shared_ptr<TableView> table) {
    assertMainThread(kListRowsThread);
    return attach(std::shared_ptr<TableRows>(new TableRows(screen, std::move(table))));
}

const Json* TableRows::row(long index) const {
    auto list = binding();
    return list ? list->row(index) : nullptr;
}

void TableRows::pageEnded() {
    // Extra rows may follow the footer (a blank row under it).
    if (extraRows_) table()->reloadData();
}

long TableRows::tableViewNumberOfRowsInSection(TableView&, long) {
    auto list = binding();
    return (list ? long(list->rows().size()) : 0) + (extraRows_ ? extraRows_() : 0);
}

std::shared_ptr<TableViewCell> TableRows::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    static const Json none;
    if (!cell_) return nullptr;
    const Json* found = row(path.row);
    return cell_(table, found ? *found : none, path.row);
}

float TableRows::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
    static const Json none;
    if (!rowHeight_) return kAutomaticHeight;
    const Json* found = row(path.row);
    return rowHeight_(found ? *found : none, path.row);
}

void TableRows::tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                         const IndexPath& path) {
    static const Json none;
    if (!cellShows_ || !cell) return;
    const Json* found = row(path.row);
    cellShows_(*cell, found ? *found : none, path.row);
}

void TableRows::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (!tap_) return;
    table.deselectRowAtIndexPath(path, deselectAnimated());
    const Json* found = row(path.row);
    if (!found) return;
    const Json copy = *found;
    tap_(copy, path.row);
}

bool TableRows::tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& path) {
    return remove_ && row(path.row);
}

void TableRows::tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& path) {
    if (remove_ && style == TableViewCellEditingStyle::Delete) remove_(path.row);
}

TableViewCellEditingStyle TableRows::tableViewEditingStyleForRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (!remove_) return TableViewCellEditingStyle::Delete;
    if (willEdit_)
        if (auto cell = table.cellForRowAtIndexPath(path)) willEdit_(*cell, path.row);
    return table.isEditing() ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None;
}

std::string TableRows::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
    return remove_ ? confirmTitle_ : std::string();
}

bool TableRows::tableViewShouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) {
    return !remove_;
}

// ---- the sections form

std::shared_ptr<SectionRows> SectionRows::create(const std::shared_ptr<ScreenBase>& screen,
                                                 std::shared_ptr<TableView> table, std::function<long()> count,
                                                 std::function<long(long)> rowsIn) {
    assertMainThread(kListRowsThread);
    auto rows = std::shared_ptr<SectionRows>(new SectionRows(screen, std::move(table)));
    rows->count_ = std::move(count);
    rows->rowsIn_ = std::move(rowsIn);
    return attach(std::move(rows));
}

long SectionRows::numberOfSectionsInTableView(TableView&) {
    return count_ ? count_() : 1;
}

long SectionRows::tableViewNumberOfRowsInSection(TableView&, long section) {
    return rowsIn_ ? rowsIn_(section) : 0;
}

std::shared_ptr<TableViewCell> SectionRows::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    return cell_ ? cell_(table, path) : nullptr;
}

float SectionRows::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
    return rowHeight_ ? rowHeight_(path) : kAutomaticHeight;
}

void SectionRows::tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                           const IndexPath& path) {
    if (cellShows_ && cell) cellShows_(*cell, path);
}

void SectionRows::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (!tap_) return;
    table.deselectRowAtIndexPath(path, deselectAnimated());
    tap_(path);
}

// ---- the grid form

std::shared_ptr<GridRows> GridRows::create(const std::shared_ptr<ScreenBase>& screen,
                                           std::shared_ptr<ScrollView> grid) {
    assertMainThread(kListRowsThread);
    if (!grid->superview()) screen->view()->addSubview(grid);
    return std::shared_ptr<GridRows>(new GridRows(std::move(grid)));
}

void GridRows::scrolled(ScrollView& grid) {
    if (auto list = binding()) list->idleScrolled(grid);
}

void GridRows::endedDragging(ScrollView& grid) {
    if (auto list = binding()) list->idleEndedDragging(grid);
}

}  // namespace paperlark
