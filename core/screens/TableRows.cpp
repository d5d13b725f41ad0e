/*
 * Answers a table's questions about its rows from the bound list and from the functions the screen
 * has set. Callbacks that need a row's data look it up by index through row(); an index past the
 * list's rows is an extra row and reaches the screen's functions as null Json. Deletion hangs on
 * remove_ alone: it decides whether rows can be edited, which style and title they get and whether
 * they indent.
 */
#include "core/screens/TableRows.h"

#include <string_view>

#include "core/screens/ListBinding.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Label.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr std::string_view kTableRowsThread = "a table of rows";
}  // namespace

// ---- the plain form

void TableRows::makeRoomForDeleteControl(TableViewCell& cell) {
    // The row's labels keep their distance from the content's end, which the delete confirmation
    // moves in: a title then ends in "…" beside it rather than under it.
    for (const auto& part : cell.contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<Label>(part))
            label->setAutoresizingMask(label->autoresizingMask() | FlexibleWidth);
    cell.setNeedsLayout();
}

std::shared_ptr<TableRows> TableRows::create(const std::shared_ptr<ScreenBase>& screen,
                                             std::shared_ptr<TableView> table) {
    assertMainThread(kTableRowsThread);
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
    // Asked anew at each count: 20 source rows and 1 extra give 21, and index 20 is then the one
    // whose row is null.
    return (list ? long(list->rows().size()) : 0) + (extraRows_ ? extraRows_() : 0);
}

std::shared_ptr<TableViewCell> TableRows::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    // A lasting null value makes both arms of the conditional below const lvalues, so a row is
    // passed on by reference and not copied.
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
    // Comes before the row is looked up, so an extra row loses its selection too, though its tap
    // is not passed on.
    table.deselectRowAtIndexPath(path, deselectAnimated());
    const Json* found = row(path.row);
    if (!found) return;
    const Json copy = *found;
    tap_(copy, path.row);
}

// Extra rows have no source row and so cannot be deleted.
bool TableRows::tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& path) {
    return remove_ && row(path.row);
}

// Does not take the row out of the table itself; that is left to the remove function.
void TableRows::tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& path) {
    if (remove_ && style == TableViewCellEditingStyle::Delete) remove_(path.row);
}

TableViewCellEditingStyle TableRows::tableViewEditingStyleForRowAtIndexPath(TableView& table, const IndexPath& path) {
    // Without deletion this and the indent below give UIKit's own defaults, Delete and true.
    if (!remove_) return TableViewCellEditingStyle::Delete;
    if (auto cell = table.cellForRowAtIndexPath(path)) {
        // The table may ask for a style repeatedly. Making room only adds a mask bit, so doing it
        // again is harmless; willEdit_ must bear repetition as well.
        makeRoomForDeleteControl(*cell);
        if (willEdit_) willEdit_(*cell, path.row);
    }
    // None outside editing mode, so the row offers no deletion there although it counts as
    // editable.
    return table.isEditing() ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None;
}

std::string TableRows::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
    return remove_ ? confirmTitle_ : std::string();
}

bool TableRows::tableViewShouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) {
    return !remove_;
}

}  // namespace paperlark
