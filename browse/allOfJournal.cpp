/*
 * Shows journals as a scrolling grid of tiles, closed by one extra tile that leads to more
 * journals. The layout pass drives it: it compares the owner's list with the copy the tiles were
 * made from, rebuilds them when they differ, then places them and reports to the owner. Taps and
 * deletions on tiles are handed to the owner by index. Removing a single tile updates tiles,
 * badges and the copy together, so that no rebuild is needed.
 */
#include "browse/allOfJournal.h"

#include <cmath>

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"

namespace paperlark {

using platform::Json;
using platform::Rect;

allOfJournal::allOfJournal(const Rect& frame) : ScrollView(frame) {}

std::shared_ptr<allOfJournal> allOfJournal::initWithFrame(const Rect& frame) {
    // The constructor is protected, so make_shared cannot call it; this local subclass opens it.
    struct Made : allOfJournal {
        explicit Made(const Rect& f) : allOfJournal(f) {}
    };
    return std::make_shared<Made>(frame);
}

void allOfJournal::initwithXIB(float screenWidth) {
    screenWidth_ = screenWidth;
    // A 360 wide screen gives 1.125, so tiles become 110.25 by 162. A second call resizes the
    // tiles but keeps the label already made.
    const float s = screenWidth / 320.f;
    columnCountPortrait_ = 3;
    columnCountLandscape_ = 4;
    itemSize_ = {98 * s, 144 * s};
    if (!emptyLabel_) {
        emptyLabel_ = platform::Label::create({0, 60, frame().width(), 60});
        emptyLabel_->setText("你可以从全部期刊中\n免费订阅你感兴趣的期刊");
        emptyLabel_->setNumberOfLines(0);
        emptyLabel_->setTextAlignment(platform::TextAlignment::Center);
        emptyLabel_->setFont(platform::Font::systemFontOfSize(14));
        emptyLabel_->setBackgroundColor(platform::Color::clear());
        emptyLabel_->setHidden(true);
        addSubview(emptyLabel_);
    }
}

std::weak_ptr<oneOfJournaDelegate> allOfJournal::tileDelegate() {
    // Tiles get a weak pointer, since the grid owns them and a strong one back would keep both
    // alive.
    return std::static_pointer_cast<allOfJournal>(sharedView());
}

void allOfJournal::fadeOut(const std::shared_ptr<oneOfJournal>& tile) {
    std::weak_ptr<oneOfJournal> weak = tile;
    platform::Animation::animate(
        kMoveDuration, [tile] { tile->setAlpha(0); },
        [weak](bool) {
            // The view tree holds the fading tile until this point; if the tile went away earlier,
            // nothing is left to remove.
            if (auto gone = weak.lock()) gone->removeFromSuperview();
        });
}

void allOfJournal::setupItemViews() {
    // A list that arrives while the reader edits keeps the grid in edit mode: the bar's button still
    // says so, and its next tap ends it.
    const bool editing = editing_;
    for (const auto& tile : itemViews_) {
        // A tile that is fading out can still be touched, and its index belongs to the old list.
        tile->setDelegate({});
        fadeOut(tile);
    }
    itemViews_.clear();
    // This copy is what the next layout pass compares with tableData_, so it is taken before the
    // tiles are made.
    resultData_ = tableData_;
    auto owner = delegate_.lock();
    updataData_ = owner ? owner->menuViewUpdataNumberOfItems(*this) : std::vector<std::optional<std::string>>{};
    // Anything but an array, such as the null before the first load, counts as no journals and
    // leaves just the last tile.
    const Json list = resultData_.is_array() ? resultData_ : Json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        auto tile = oneOfJournal::initWithTitle(platform::jsonText(item, "itemName").value_or(""),
                                                platform::jsonText(item, "picUrl").value_or(""), static_cast<long>(i),
                                                i < updataData_.size() ? updataData_[i] : std::nullopt,
                                                platform::jsonBool(item, "isRecommend"), screenWidth_, device_);
        tile->setDelegate(tileDelegate());
        itemViews_.push_back(tile);
        addSubview(tile);
    }
    auto more = oneOfJournal::initWithTheLastMoreJournal(screenWidth_);
    more->setDelegate(tileDelegate());
    more->setIndex(static_cast<long>(list.size()));
    itemViews_.push_back(more);
    addSubview(more);
    // New tiles start outside edit mode, so the flag is cleared and needEdit puts flag and tiles
    // back in step.
    editing_ = false;
    if (editing) needEdit();
}

// Rows are 5 further apart than columns. With 3 columns, gap 7 and 98 by 144 tiles, tile 4 is in
// row 1, column 1, at x 112 and y 168.
Rect allOfJournal::frameForTile(std::size_t k, std::size_t columns, float gap) const {
    const std::size_t row = k / columns, column = k % columns;
    return {gap + static_cast<float>(column) * (gap + itemSize_.width),
            (gap + 5) + static_cast<float>(row) * (gap + 5 + itemSize_.height), itemSize_.width, itemSize_.height};
}

void allOfJournal::layoutSubviews() {
    auto keep = sharedView();
    const float w = frame().width(), h = frame().height();
    // At least one column, because the column count is a divisor below and in frameForTile.
    const std::size_t columns = std::max<std::size_t>(1, w > h ? columnCountLandscape_ : columnCountPortrait_);
    const std::size_t count = tableData_.is_array() ? tableData_.size() : 0;
    const std::size_t n = count + 1;
    auto owner = delegate_.lock();
    // Tiles are drawn from the list they were made of: another list (another reader's journals of the
    // same count, say) makes them again, so a tile always opens the journal it shows.
    if ((owner && owner->isNeedRload()) || itemViews_.size() != n || resultData_ != tableData_) setupItemViews();

    // One gap on each side of every column: at width 320 with three 98 wide tiles, 26 is shared by
    // 4 gaps and 6.5 rounds to 7.
    const float gap = std::round((w - static_cast<float>(columns) * itemSize_.width) / static_cast<float>(columns + 1));
    for (std::size_t k = 0; k < itemViews_.size(); ++k) itemViews_[k]->setFrame(frameForTile(k, columns, gap));

    // Scrolling reaches the owner through here too, as a change of the visible bounds asks for a
    // new layout.
    if (owner) {
        owner->scrollViewDidScroll(*this);
        owner->scrollViewDidEndDragging(*this, true);
    }
    // Rounds up: 7 tiles in 3 columns need 3 rows, which at gap 7 and height 144 make 475. In a
    // view 480 high that becomes 485, so a short grid can still scroll.
    const std::size_t rows = (n + columns - 1) / columns;
    float contentHeight = gap + static_cast<float>(rows) * (gap + itemSize_.height + 5);
    if (contentHeight <= h) contentHeight = h + 5;
    setContentSize({w, contentHeight});
}

void allOfJournal::needEdit() {
    editing_ = true;
    for (std::size_t k = 0; k < itemViews_.size(); ++k) {
        if (k + 1 == itemViews_.size())
            itemViews_[k]->setHidden(true);
        else
            itemViews_[k]->enableEditing();
    }
}

void allOfJournal::press() {
    editing_ = false;
    for (std::size_t k = 0; k < itemViews_.size(); ++k) {
        if (k + 1 == itemViews_.size())
            itemViews_[k]->setHidden(false);
        else
            itemViews_[k]->hiddenAction();
    }
}

void allOfJournal::removeitemFromALLWith(long index) {
    // With three journals there are four tiles, and indexes 0 to 2 pass.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= itemViews_.size()) return;  // never the last tile
    const auto at = static_cast<std::size_t>(index);
    auto removed = itemViews_[at];
    // Frames are taken before the erase, so each later tile moves into the place of the one before
    // it: removing tile 1 of 4 sends tiles 2 and 3 to frames 1 and 2.
    std::vector<Rect> frames;
    frames.reserve(itemViews_.size());
    for (const auto& tile : itemViews_) frames.push_back(tile->frame());
    itemViews_.erase(itemViews_.begin() + static_cast<long>(at));
    if (at < updataData_.size()) updataData_.erase(updataData_.begin() + static_cast<long>(at));
    // The drawn list loses the journal too: the owner takes it out of its list, and the tiles stay.
    if (resultData_.is_array() && at < resultData_.size()) resultData_.erase(at);
    removed->setDelegate({});
    auto moving = itemViews_;
    // The block captures locals by reference, so it has to run before this method returns. New
    // indexes go with the new frames, or a tap would name the journal one place further on.
    platform::Animation::animate(kMoveDuration, [&] {
        for (std::size_t k = at; k < moving.size(); ++k) {
            moving[k]->setFrame(frames[k]);
            moving[k]->setIndex(static_cast<long>(k));
        }
    });
    fadeOut(removed);
}

// A negative index is dropped before the cast, which would turn it into a huge position.
void allOfJournal::gridItemDidClicked(oneOfJournal&, long index) {
    auto keep = sharedView();
    if (auto owner = delegate_.lock(); owner && index >= 0)
        owner->menuViewDidSelectItemAtIndex(*this, static_cast<std::size_t>(index));
}

bool allOfJournal::mayEditTiles() {
    auto owner = delegate_.lock();
    return owner && owner->mayEditJournals();
}

void allOfJournal::gridItemDidEnterEditingMode(oneOfJournal&) {
    auto keep = sharedView();
    auto owner = delegate_.lock();
    // Set before the owner is told, so a rebuild set off by its answer would bring the new tiles
    // up in edit mode too.
    editing_ = true;
    for (std::size_t k = 0; k < itemViews_.size(); ++k) {
        if (k + 1 == itemViews_.size()) {
            itemViews_[k]->setHidden(true);
            break;
        }
        if (owner) owner->isEdit();
        itemViews_[k]->enableEditing();
    }
}

// Just passes the wish on: the tile stays until removeitemFromALLWith is called or the list
// changes.
void allOfJournal::gridItemDidDeleted(oneOfJournal&, long index) {
    auto keep = sharedView();
    if (auto owner = delegate_.lock(); owner && index >= 0)
        owner->menuViewDelSelectItemAtIndex(*this, static_cast<std::size_t>(index));
}

void allOfJournal::LookMoreJournalAction() {
    auto keep = sharedView();
    if (auto owner = delegate_.lock()) owner->lookMoreJournal();
}

}  // namespace paperlark
