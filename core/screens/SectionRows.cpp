/*
 * Answers a table's questions about sections, rows, cells and heights by passing them to callbacks
 * the screen sets. Each callback may be unset, and every answer then has a default, so a screen
 * sets only what it needs.
 */
#include "core/screens/SectionRows.h"

#include <string_view>

#include "platform/foundation/MainThread.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr std::string_view kSectionRowsThread = "a table of sections";
}  // namespace

// ---- the sections form

std::shared_ptr<SectionRows> SectionRows::create(const std::shared_ptr<ScreenBase>& screen,
                                                 std::shared_ptr<TableView> table, std::function<long()> count,
                                                 std::function<long(long)> rowsIn) {
    assertMainThread(kSectionRowsThread);
    auto rows = std::shared_ptr<SectionRows>(new SectionRows(screen, std::move(table)));
    // Both counters are in place before attach(), so a table that asks from then on gets the
    // screen's numbers, not the defaults of one section and no rows.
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
    // Without a tap callback the row isn't deselected here either.
    if (!tap_) return;
    // Deselecting comes first, while path still names the tapped row: the callback may change the
    // rows or leave the screen.
    table.deselectRowAtIndexPath(path, deselectAnimated());
    tap_(path);
}

}  // namespace paperlark
