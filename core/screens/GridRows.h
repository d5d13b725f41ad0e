#pragma once

#include <memory>

#include "core/screens/ListRows.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace paperlark {

// The grid form: the list drawn as tiles by a scroll view of the screen's own, which lays its tiles out
// from the binding's setChanged(). The grid tells its scrolling from its own layout passes (scrolled(),
// endedDragging()), which reach the header only while no load runs; the header goes back on the main
// loop's next turn. A grid has no load-more footer.
// A layout pass is no release of a finger, so it cannot start a refresh: the grid form is the grid's
// scroll-view delegate (unless the screen gave it one) and passes on its drags and their release, as
// a table's rows do.
class GridRows : public ListRows, private platform::ScrollViewDelegate {
public:
    // grid is added to screen's view when it has no superview yet.
    static std::shared_ptr<GridRows> create(const std::shared_ptr<ScreenBase>& screen,
                                            std::shared_ptr<platform::ScrollView> grid);

    platform::ScrollView& view() const override { return *grid_; }
    bool headerEndsLater() const override { return true; }
    void scrolled(platform::ScrollView& grid);
    void endedDragging(platform::ScrollView& grid);

private:
    explicit GridRows(std::shared_ptr<platform::ScrollView> grid) : grid_(std::move(grid)) {}
    void scrollViewDidScroll(platform::ScrollView& grid) override;
    void scrollViewDidEndDragging(platform::ScrollView& grid, bool willDecelerate) override;
    std::shared_ptr<platform::ScrollView> grid_;
};

}  // namespace paperlark
