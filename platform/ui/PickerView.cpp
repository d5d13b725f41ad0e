/*
 * Keeps a row count and a chosen row for each wheel and turns drags and taps into row changes.
 * Counts come from the data source, loaded at the first query or by a reload; titles, widths and
 * row heights are asked of the delegate when needed. selectRow changes the choice silently, while
 * spinToRow also tells the delegate, so a drag selects as it moves and reports once at its end.
 * Between touch calls, a touchComponent_ of -1 means no wheel is being followed.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<PickerView> PickerView::create(const Rect& frame) {
    return std::shared_ptr<PickerView>(new PickerView(frame));
}

// The height given is ignored: the view is made 216 high, and 320 wide unless a positive width is
// given.
PickerView::PickerView(const Rect& frame) : View({frame.origin, {frame.width() > 0 ? frame.width() : 320, 216}}) {}

void PickerView::ensureLoaded() const {
    if (!loaded_) const_cast<PickerView*>(this)->reloadAllComponents();
}

int PickerView::numberOfComponents() const {
    ensureLoaded();
    return int(rows_.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
    ensureLoaded();
    return component >= 0 && component < int(rows_.size()) ? rows_[std::size_t(component)] : 0;
}

std::string PickerView::titleForRow(int row, int component) const {
    auto d = delegate_.lock();
    if (!d || row < 0 || row >= numberOfRowsInComponent(component)) return {};
    return d->titleForRow(const_cast<PickerView&>(*this), row, component);
}

int PickerView::selectedRowInComponent(int component) const {
    ensureLoaded();
    // An empty wheel stores 0 in selected_, which is no real row, so it is reported as -1.
    if (component < 0 || component >= int(rows_.size()) || rows_[std::size_t(component)] == 0) return -1;
    return selected_[std::size_t(component)];
}

void PickerView::selectRow(int row, int component, bool) {
    ensureLoaded();
    if (component < 0 || component >= int(rows_.size()) || rows_[std::size_t(component)] == 0) return;
    selected_[std::size_t(component)] = std::clamp(row, 0, rows_[std::size_t(component)] - 1);
}

void PickerView::spinToRow(int row, int component) {
    selectRow(row, component, true);
    // Read back because selectRow clamps the row; -1 means a bad component or an empty wheel.
    int chosen = selectedRowInComponent(component);
    if (chosen < 0) return;
    if (auto d = delegate()) d->didSelectRow(*this, chosen, component);
}

void PickerView::reloadAllComponents() {
    // Set first, so that a data source asking this view for its counts during the reload does not
    // start another one.
    loaded_ = true;
    auto source = dataSource_.lock();
    int components = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
    rows_.assign(std::size_t(components), 0);
    // Rows already chosen are kept here, and reloadComponent then clamps them to the new counts.
    selected_.resize(std::size_t(components), 0);
    for (int c = 0; c < components; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
    if (!loaded_) return reloadAllComponents();
    if (component < 0 || component >= int(rows_.size())) return;
    auto source = dataSource_.lock();
    int rows = source ? std::max(0, source->numberOfRowsInComponent(*this, component)) : 0;
    rows_[std::size_t(component)] = rows;
    auto& sel = selected_[std::size_t(component)];
    sel = rows == 0 ? 0 : std::clamp(sel, 0, rows - 1);
}

std::string PickerView::dumpText() const {
    std::string s;
    for (int c = 0; c < numberOfComponents(); ++c) {
        if (c) s += " | ";
        s += titleForRow(selectedRowInComponent(c), c);
    }
    return s;
}

}  // namespace platform

namespace platform {

void PickerView::spinBy(int rows, int component) {
    int from = selectedRowInComponent(component);
    if (from < 0) return;
    selectRow(from + rows, component, true);
    // At an end of the wheel the clamp can leave the row unchanged, and the delegate is not told.
    if (selectedRowInComponent(component) != from) spinToRow(selectedRowInComponent(component), component);
}

Rect PickerView::componentRect(int component) const {
    Rect b = bounds();
    int components = numberOfComponents();
    if (component < 0 || component >= components) return {};
    auto d = delegate_.lock();
    auto& self = const_cast<PickerView&>(*this);
    std::vector<float> widths(std::size_t(components), 0);
    float fixed = 0;
    int flexible = 0;
    for (int c = 0; c < components; ++c) {
        float w = d ? std::max(0.f, d->widthForComponent(self, c)) : 0;
        widths[std::size_t(c)] = w;
        if (w > 0)
            fixed += w;
        else
            ++flexible;
    }
    // Wheels without a width of their own share what is left: in 320 points with widths 100, 0 and
    // 0, each gets 110 and component 2 starts at x 210.
    float share = flexible ? std::max(0.f, b.width() - fixed) / float(flexible) : 0;
    float x = b.x();
    for (int c = 0; c < component; ++c) x += widths[std::size_t(c)] > 0 ? widths[std::size_t(c)] : share;
    float w = widths[std::size_t(component)] > 0 ? widths[std::size_t(component)] : share;
    return {x, b.y(), w, b.height()};
}

float PickerView::rowHeightOfComponent(int component) const {
    auto d = delegate_.lock();
    float h = d ? d->rowHeightForComponent(const_cast<PickerView&>(*this), component) : 44;
    return h > 0 ? h : 44;
}

int PickerView::componentAtPoint(Point p) const {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (componentRect(c).contains(p)) return c;
    return -1;
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
    touchComponent_ = -1;
    if (touches.empty()) return;
    touchStart_ = touches.front()->locationInView(sharedView());
    touchComponent_ = componentAtPoint(touchStart_);
    touchStartRow_ = selectedRowInComponent(touchComponent_);
    touchTurned_ = false;
    // A touch outside the wheels or on an empty one is dropped.
    if (touchStartRow_ < 0) touchComponent_ = -1;
}

void PickerView::touchesMoved(const TouchSet& touches, const Event&) {
    if (touchComponent_ < 0 || touches.empty()) return;
    Point p = touches.front()->locationInView(sharedView());
    float rowHeight = rowHeightOfComponent(touchComponent_);
    // Until it has moved a quarter row, 11 points for a height of 44, the touch can still be a
    // tap.
    if (!touchTurned_ && std::fabs(p.y - touchStart_.y) < rowHeight / 4) return;
    touchTurned_ = true;
    // Dragging up brings the rows below into the band.
    int rows = int(std::lround((touchStart_.y - p.y) / rowHeight));
    // Counted from the row at the start of the touch, not from the last move: 30 points up with
    // rows of 44 rounds to 1 row further.
    selectRow(touchStartRow_ + rows, touchComponent_, false);
    setNeedsDisplay();
}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
    int component = touchComponent_;
    touchComponent_ = -1;
    if (component < 0) return;
    auto keep = sharedView();
    if (touchTurned_) {
        // A drag that comes back to its first row reports nothing.
        if (selectedRowInComponent(component) != touchStartRow_)
            spinToRow(selectedRowInComponent(component), component);
        return;
    }
    if (touches.empty()) return;
    // A tap: the row drawn under it comes into the band.
    Point p = touches.front()->locationInView(sharedView());
    // In bounds 216 high from y 0 with rows of 44, a tap at y 150 is 42 points below the middle
    // and gives 1; one at y 120 gives 0.
    int offset = int(std::lround((p.y - bounds().midY()) / rowHeightOfComponent(component)));
    if (offset != 0) spinBy(offset, component);
}

void PickerView::touchesCancelled(const TouchSet& touches, const Event& event) {
    // A turned wheel may already have a new row, so a cancelled drag still ends as usual and
    // reports it.
    if (touchTurned_) return touchesEnded(touches, event);
    touchComponent_ = -1;
}

}  // namespace platform
