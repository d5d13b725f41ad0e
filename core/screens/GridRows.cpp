/*
 * Ties a screen's own scroll view to its ListBinding: drags arrive as delegate calls and are
 * passed on unconditionally, while the scrolling the grid itself reports goes to the binding's
 * idle calls, which drop it while the header waits.
 */
#include "core/screens/GridRows.h"

#include <string_view>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/View.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr std::string_view kGridRowsThread = "a grid of rows";
}  // namespace

// ---- the grid form

std::shared_ptr<GridRows> GridRows::create(const std::shared_ptr<ScreenBase>& screen,
                                           std::shared_ptr<ScrollView> grid) {
    assertMainThread(kGridRowsThread);
    if (!grid->superview()) screen->view()->addSubview(grid);
    auto rows = std::shared_ptr<GridRows>(new GridRows(grid));
    // The pointer shares ownership with rows, and converting to the private base is possible
    // because this is a member. A delegate the screen set earlier stays.
    if (!grid->delegate()) grid->setDelegate(std::shared_ptr<ScrollViewDelegate>(rows, rows.get()));
    return rows;
}

void GridRows::scrollViewDidScroll(ScrollView& grid) {
    if (auto list = binding()) list->scrolled(grid);
}

void GridRows::scrollViewDidEndDragging(ScrollView& grid, bool) {
    if (auto list = binding()) list->endedDragging(grid);
}

void GridRows::scrolled(ScrollView& grid) {
    if (auto list = binding()) list->idleScrolled(grid);
}

void GridRows::endedDragging(ScrollView& grid) {
    if (auto list = binding()) list->idleEndedDragging(grid);
}

}  // namespace paperlark
