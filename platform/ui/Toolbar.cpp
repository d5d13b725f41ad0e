/*
 * Lays bar items out in a row in two passes: the first adds up the fixed widths, the second places
 * the views and gives flexible spaces the rest. setItems swaps the subviews and marks the layout
 * as stale, so positions change at the next layout pass.
 */
#include "platform/ui/Toolbar.h"

namespace platform {

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) {
    Rect f = frame;
    // A bar without a height gets 44.
    if (f.height() <= 0) f.size.height = 44;
    return std::shared_ptr<Toolbar>(new Toolbar(f));
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& v : itemViews_) v->removeFromSuperview();
    itemViews_.clear();
    items_ = std::move(items);
    for (auto& item : items_)
        if (auto v = item ? item->itemView() : nullptr) {
            addSubview(v);
            itemViews_.push_back(v);
        }
    setNeedsLayout();
}

void Toolbar::layoutSubviews() {
    const float margin = 6, gap = 10;
    float fixed = 0;
    int flexible = 0;
    for (auto& item : items_) {
        if (!item) continue;
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else if (item->isSpace())
            fixed += item->width();
        else if (auto v = item->itemView())
            fixed += v->frame().width() + gap;
    }
    float room = bounds().width() - 2 * margin - fixed;
    // A width of 320 less margins of 12 and fixed parts of 128 leaves 180, so two flexible spaces
    // get 90 each. Without room they shrink to nothing.
    float share = flexible > 0 && room > 0 ? room / float(flexible) : 0;
    float x = margin;
    for (auto& item : items_) {
        if (!item) continue;
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += share;
        } else if (item->isSpace()) {
            x += item->width();
        } else if (auto v = item->itemView()) {
            Size s = v->frame().size;
            v->setFrame({x, (bounds().height() - s.height) / 2, s.width, s.height});
            x += s.width + gap;
        }
    }
}

}  // namespace platform
