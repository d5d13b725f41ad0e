/*
 * Places cells in as many columns as fit the width, with columns() and gap() feeding the frames
 * and hit tests alike. Scrolling, resizing and reloading end in updateVisibleCells(), which moves
 * cells between visible_ and reusable_ and has the delegate fill each one coming in. The delegate
 * is held weakly, and without one no cells are made and no gestures reported.
 */
#include "platform/pdf/PdfThumbsView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

std::shared_ptr<PdfThumbsView> PdfThumbsView::create(const Rect& frame) {
    auto view = std::shared_ptr<PdfThumbsView>(new PdfThumbsView(frame));
    view->install();
    return view;
}

PdfThumbsView::PdfThumbsView(const Rect& frame) : ScrollView(frame) {
    setScrollsToTop(false);
    setAlwaysBounceVertical(true);
    setAutoresizesSubviews(false);
    setBackgroundColor(Color::clear());
}

void PdfThumbsView::install() {
    std::weak_ptr<PdfThumbsView> weak = std::static_pointer_cast<PdfThumbsView>(sharedView());
    auto tap = TapGestureRecognizer::create(sharedView(), [weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != GestureState::Ended) return;
        const int index = self->indexAtPoint(recognizer.locationInView(self));
        if (auto delegate = self->delegate_.lock(); delegate && index >= 0)
            delegate->didSelectThumbWithIndex(*self, index);
    });
    auto press = LongPressGestureRecognizer::create(sharedView(), [weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != GestureState::Began) return;
        const int index = self->indexAtPoint(recognizer.locationInView(self));
        if (auto delegate = self->delegate_.lock(); delegate && index >= 0)
            delegate->didPressThumbWithIndex(*self, index);
    });
    // A held finger is a press, never also a tap.
    tap->requireGestureRecognizerToFail(press);
    addGestureRecognizer(tap);
    addGestureRecognizer(press);
}

void PdfThumbsView::setThumbSize(Size size) {
    // Sizes under one point are refused, which keeps the divisions by width and height away from
    // zero.
    if (size.width < 1 || size.height < 1) return;
    thumbSize_ = size;
    updateContentSize();
}

int PdfThumbsView::columns() const {
    // A width of 500 with 160-point cells gives 3 columns; a view narrower than one cell still
    // gets 1, as callers divide by the result.
    return std::max(1, static_cast<int>(bounds().width() / thumbSize_.width));
}

float PdfThumbsView::gap() const {
    const int cols = columns();
    // Spare width is shared among the columns' sides: at 500 wide, 3 cells of 160 leave 20 points,
    // so 4 gaps of 5.
    return std::max(0.f, (bounds().width() - cols * thumbSize_.width) / static_cast<float>(cols + 1));
}

Rect PdfThumbsView::frameForIndex(int index) const {
    const int cols = columns();
    const float g = gap();
    const int row = index / cols, col = index % cols;
    return {std::floor(g + col * (thumbSize_.width + g)), std::floor(row * thumbSize_.height), thumbSize_.width,
            thumbSize_.height};
}

int PdfThumbsView::indexAtPoint(Point point) const {
    if (point.y < 0 || thumbSize_.height <= 0) return -1;
    // The row follows from y alone as rows touch; x is then tested against the frames in that row,
    // so a point in a gap between columns gives -1.
    const int row = static_cast<int>(point.y / thumbSize_.height);
    const int cols = columns();
    for (int col = 0; col < cols; ++col) {
        const int index = row * cols + col;
        if (index >= count_) break;
        if (frameForIndex(index).contains(point)) return index;
    }
    return -1;
}

void PdfThumbsView::updateContentSize() {
    // Rounds up so that a partly filled last row counts: 7 cells in 3 columns make (7 + 2) / 3 = 3
    // rows.
    const int rows = (count_ + columns() - 1) / columns();
    setContentSize({bounds().width(), rows * thumbSize_.height});
}

void PdfThumbsView::setFrame(const Rect& frame) {
    const bool resized = frame.size != this->frame().size;
    ScrollView::setFrame(frame);
    if (resized) {
        updateContentSize();
        // The column count may have changed with the width, so cells in use are moved before the
        // rows in view are worked out.
        for (auto& [index, cell] : visible_) cell->setFrame(frameForIndex(index));
        updateVisibleCells();
    }
}

void PdfThumbsView::reloadThumbsCenterOnIndex(int index) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    for (auto& [i, cell] : visible_) {
        cell->reuse();
        cell->setHidden(true);
        reusable_.push_back(cell);
    }
    // Emptied so that the last call below treats each index in view as new and has its content
    // updated.
    visible_.clear();
    count_ = std::max(0, delegate->numberOfThumbsInThumbsView(*this));
    updateContentSize();
    Point offset{0, 0};
    if (index >= 0 && index < count_) {
        const Rect cell = frameForIndex(index);
        offset.y = cell.midY() - bounds().height() / 2;
    }
    offset = clampedContentOffset(offset);
    if (offset != contentOffset()) setContentOffset(offset, false);
    updateVisibleCells();
}

void PdfThumbsView::refreshThumbWithIndex(int index) {
    auto it = visible_.find(index);
    if (it == visible_.end()) return;
    if (auto delegate = delegate_.lock()) delegate->refreshThumbCell(*this, it->second, index);
}

void PdfThumbsView::visibleBoundsDidChange() {
    updateVisibleCells();
}

void PdfThumbsView::updateVisibleCells() {
    auto delegate = delegate_.lock();
    if (!delegate || count_ == 0 || thumbSize_.height <= 0) return;
    const int cols = columns();
    const Rect visible = bounds();
    const int firstRow = std::max(0, static_cast<int>(std::floor(visible.minY() / thumbSize_.height)));
    // Taking 1 off keeps out a row that only starts at the bottom edge: maxY 480 with 160-point
    // rows gives row 2, not 3.
    const int lastRow = static_cast<int>(std::floor((visible.maxY() - 1) / thumbSize_.height));
    const int first = firstRow * cols, last = std::min(count_ - 1, (lastRow + 1) * cols - 1);
    // Leaving cells are pooled first so that the loop below can take them before asking the
    // delegate for new ones.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first > last) {
            it->second->reuse();
            it->second->setHidden(true);
            reusable_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        if (visible_.count(index)) continue;
        std::shared_ptr<PdfThumbView> cell;
        if (!reusable_.empty()) {
            cell = reusable_.back();
            reusable_.pop_back();
            cell->setFrame(frameForIndex(index));
            cell->setHidden(false);
        } else {
            cell = delegate->thumbCellWithFrame(*this, frameForIndex(index));
            if (!cell) continue;
            addSubview(cell);
        }
        // Stored before the update so that refreshThumbWithIndex() finds the cell if called from
        // within it.
        visible_[index] = cell;
        delegate->updateThumbCell(*this, cell, index);
    }
}

}  // namespace platform
