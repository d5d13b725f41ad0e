#include "platform/ui/PickerView.h"

#include <algorithm>

namespace platform {

std::shared_ptr<PickerView> PickerView::create(const Rect& frame) {
    return std::shared_ptr<PickerView>(new PickerView(frame));
}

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
    int chosen = selectedRowInComponent(component);
    if (chosen < 0) return;
    if (auto d = delegate()) d->didSelectRow(*this, chosen, component);
}

void PickerView::reloadAllComponents() {
    loaded_ = true;
    auto source = dataSource_.lock();
    int components = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
    rows_.assign(std::size_t(components), 0);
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
