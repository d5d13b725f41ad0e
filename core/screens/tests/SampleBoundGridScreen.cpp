/*
 * Draws a paged list as a two-column grid of labels and ties it to a list binding. Rows come
 * through the binding's change callback into show, which replaces the tiles and asks for layout.
 * The layout pass places them, sets the content size and then fires both scroll callbacks, which
 * lead to the row adapter.
 */
#include "core/screens/tests/SampleBoundGridScreen.h"

#include <algorithm>
#include <cstddef>

#include "core/screens/ListSource.h"

namespace screenstest {

using platform::Json;
using platform::Rect;

std::shared_ptr<SampleTileGrid> SampleTileGrid::create(const Rect& frame) {
    // The grid's constructor is protected, so a local subclass with a public one lets make_shared
    // build it.
    struct Made : SampleTileGrid {
        explicit Made(const Rect& f) : SampleTileGrid(f) {}
    };
    return std::make_shared<Made>(frame);
}

void SampleTileGrid::show(const Json& rows) {
    for (const auto& tile : tiles_) tile->removeFromSuperview();
    tiles_.clear();
    for (const auto& row : rows) {
        auto tile = platform::Label::create({});
        tile->setText(platform::jsonText(row, "itemName").value_or(""));
        tiles_.push_back(tile);
        addSubview(tile);
    }
    setNeedsLayout();
}

void SampleTileGrid::layoutSubviews() {
    auto keep = sharedView();
    // Three gaps of 10 leave 145 a tile at a width of 320, with the second column at 165.
    const float width = (bounds().width() - 30) / 2;
    for (std::size_t k = 0; k < tiles_.size(); ++k) {
        const std::size_t row = k / 2, column = k % 2;
        tiles_[k]->setFrame(
            {10 + float(column) * (width + 10), 10 + float(row) * (kTileHeight + 10), width, kTileHeight});
    }
    // Rounds up, so five tiles take three lines and need 10 + 3 * 70 = 220 of height.
    const std::size_t lines = (tiles_.size() + 1) / 2;
    const float rows = float(lines);
    setContentSize({bounds().width(), std::max(bounds().height() + 5, 10 + rows * (kTileHeight + 10))});
    if (scrolled) scrolled(*this);
    if (endedDragging) endedDragging(*this);
}

void SampleBoundGridScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("最新文献");
    grid_ = SampleTileGrid::create(view()->bounds());
    auto rows = paperlark::GridRows::create(self(), grid_);
    list_ = paperlark::ListBinding::create(self(), rows);
    list_->setSource(paperlark::ListSource::create([](long page) -> Json {
        return {{"m", kMethod}, {"pageIndex", page}, {"pageSize", 20}};
    }));
    auto& header = list_->pullDown();
    list_->overlay().failureNotice(SampleTileGrid::kTileHeight + 10);
    std::weak_ptr<paperlark::ListBinding> weak = list_;
    // The binding stores this closure, so a strong pointer to the binding in it would keep both
    // alive for good.
    list_->setChanged([weak, grid = std::weak_ptr<SampleTileGrid>(grid_)](paperlark::ListSource::Change) {
        auto list = weak.lock();
        if (auto shown = grid.lock(); list && shown) shown->show(list->rows());
    });
    std::weak_ptr<paperlark::GridRows> weakRows = rows;
    grid_->scrolled = [weakRows](platform::ScrollView& grid) {
        if (auto shown = weakRows.lock()) shown->scrolled(grid);
    };
    grid_->endedDragging = [weakRows](platform::ScrollView& grid) {
        if (auto shown = weakRows.lock()) shown->endedDragging(grid);
    };
    list_->start();
    header.showRefreshingSoon();
}

}  // namespace screenstest
