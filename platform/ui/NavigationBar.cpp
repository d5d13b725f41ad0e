/*
 * Shows the last item of a stack as a row of views: side items or a back button, with a title
 * between them. Each change to the stack ends in refresh(), which takes off the views shown
 * before, adds those of the new top item and requests layout; layoutSubviews() then places them. A
 * tap on the back button asks the delegate first, and pops here only if it agrees.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame) {
    Rect f = frame;
    // Only a missing height is filled in; the width stays as given.
    if (f.height() <= 0) f.size.height = 44;
    return std::shared_ptr<NavigationBar>(new NavigationBar(f));
}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame), titleLabel_(Label::create()), backButton_(Button::create()) {
    titleLabel_->setFont(Font::boldSystemFontOfSize(18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // A title wider than the room between the side items gets a smaller font before it is cut short.
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumFontSize(13);
    backButton_->setTitleFont(Font::systemFontOfSize(16));
}

void NavigationBar::setBackgroundImage(std::shared_ptr<const Image> image, BarMetrics metrics) {
    backgrounds_[metrics] = std::move(image);
}

std::shared_ptr<const Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    auto it = backgrounds_.find(metrics);
    return it == backgrounds_.end() ? nullptr : it->second;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

// Null entries are dropped, so the rest of the class can use items_ without checking. refresh()
// runs once, after the whole list is in place.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    items_.clear();
    for (auto& i : items)
        if (i) {
            watch(i);
            items_.push_back(std::move(i));
        }
    refresh();
}

void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool) {
    if (!item) return;
    watch(item);
    items_.push_back(item);
    refresh();
}

void NavigationBar::watch(const std::shared_ptr<NavigationItem>& item) {
    // The bar owns the item and the item owns this handler, so strong captures would form a cycle
    // that is never freed.
    std::weak_ptr<View> weakBar = sharedView();
    std::weak_ptr<NavigationItem> weakItem = item;
    item->setItemsChangedHandler([weakBar, weakItem] {
        auto bar = std::static_pointer_cast<NavigationBar>(weakBar.lock());
        auto changed = weakItem.lock();
        // Items that are covered or already popped keep their handler; this test makes their
        // changes do nothing.
        if (bar && changed && bar->topItem() == changed) bar->refresh();
    });
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
    if (items_.empty()) return nullptr;
    auto top = items_.back();
    items_.pop_back();
    refresh();
    return top;
}

void NavigationBar::backTapped() {
    // Held here because the delegate may change the stack, while the item must still exist for
    // didPopItem().
    auto top = topItem();
    if (!top || !backItem()) return;
    auto self = sharedView();
    auto d = delegate();
    // A delegate that changes the stack itself answers false, and then neither the pop nor
    // didPopItem() happens here.
    if (d && !d->shouldPopItem(*this, *top)) return;
    popNavigationItem(true);
    if (d) d->didPopItem(*this, *top);
}

void NavigationBar::refresh() {
    // Wired on the first refresh because sharedView() needs an owning shared_ptr, which does not
    // exist yet inside the constructor. built_ keeps later refreshes from adding the handler
    // again.
    if (!built_) {
        built_ = true;
        std::weak_ptr<View> weak = sharedView();
        backButton_->addHandler(
            weak,
            [weak](Control&) {
                if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock())) self->backTapped();
            },
            TouchUpInside);
    }
    // Only views that refresh() added are removed; other subviews of the bar stay.
    for (auto& v : shown_) v->removeFromSuperview();
    shown_.clear();
    auto top = topItem();
    if (!top) return;
    auto show = [&](const std::shared_ptr<View>& v) {
        if (!v) return;
        addSubview(v);
        shown_.push_back(v);
    };
    if (top->titleView()) {
        show(top->titleView());
    } else {
        titleLabel_->setText(top->title());
        show(titleLabel_);
    }
    // Any left item takes the place of the back button, and so does an item that hides it. With a
    // single item there is nothing to go back to.
    backVisible_ = top->leftBarButtonItems().empty() && !top->hidesBackButton() && backItem();
    if (backVisible_) {
        auto below = backItem();
        auto custom = below->backBarButtonItem();
        // The item below names the button: its back bar item's title if it has one, else its own
        // title. An empty result gets the fixed text.
        std::string title = custom ? custom->title() : below->title();
        backButton_->setTitle(title.empty() ? "返回" : title, StateNormal);
        Size s = backButton_->sizeThatFits({});
        // Only the size matters here, as layout sets the position. A title 40 wide gives a button
        // 64 wide.
        backButton_->setFrame({0, 0, s.width + 24, 30});
        show(backButton_);
    }
    for (auto& item : top->leftBarButtonItems()) show(item->itemView());
    for (auto& item : top->rightBarButtonItems()) show(item->itemView());
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    auto top = topItem();
    if (!top) return;
    // A bar taller than 44 points reaches under the status bar; its items sit in the lower 44.
    const float margin = 5, h = std::min(bounds().height(), 44.f), top0 = bounds().height() - h;
    auto centreY = [h, top0](const std::shared_ptr<View>& v) { return top0 + (h - v->frame().height()) / 2; };
    // left and right bound the free room and move inwards as side views are placed, each followed
    // by a margin.
    float left = margin, right = bounds().width() - margin;
    if (backVisible_) {
        backButton_->setFrame(
            {left, centreY(backButton_), backButton_->frame().width(), backButton_->frame().height()});
        left += backButton_->frame().width() + margin;
    }
    for (auto& item : top->leftBarButtonItems())
        if (auto v = item->itemView()) {
            v->setFrame({left, centreY(v), v->frame().width(), v->frame().height()});
            left += v->frame().width() + margin;
        }
    // The first right item sits at the far edge and later ones go further in, the reverse of their
    // reading order.
    for (auto& item : top->rightBarButtonItems())
        if (auto v = item->itemView()) {
            right -= v->frame().width();
            v->setFrame({right, centreY(v), v->frame().width(), v->frame().height()});
            right -= margin;
        }
    // A side without items leaves the title the same room as the other side does: a long title beside a
    // back button alone stays as clear of the bar's far edge as of the button, and is centred.
    const float width = bounds().width();
    // With a bar 320 wide and a back button 60 wide, left is 5 + 60 + 5 = 70 and right is still
    // 315, so right becomes 320 - 70 = 250. With no side items both edges keep their margin of 5.
    if (right >= width - margin) right = std::min(right, width - left);
    if (left <= margin) left = std::max(left, width - right);
    // The title is centred on the bar when it fits between the side items, else in the room left.
    std::shared_ptr<View> title = top->titleView() ? top->titleView() : std::static_pointer_cast<View>(titleLabel_);
    Size s = top->titleView() ? title->frame().size : titleLabel_->sizeThatFits({});
    // A label given as the title view grows to its text where the bar has room: a title is not
    // shortened beside free space.
    if (auto label = std::dynamic_pointer_cast<Label>(top->titleView()); label && label->numberOfLines() == 1)
        s.width = std::max(s.width, std::ceil(TextMetrics::widthOfLine(label->text(), label->font())));
    // Wide side items can leave right below left; the width then becomes 0 rather than negative.
    s.width = std::min(s.width, std::max(0.f, right - left));
    float x = (bounds().width() - s.width) / 2;
    // With room from 120 to 280 and a title 150 wide, centring gives x = 85, which is moved to
    // 120. The inner max keeps the upper bound from falling below left, which std::clamp requires.
    x = std::clamp(x, left, std::max(left, right - s.width));
    title->setFrame({x, top0 + (h - s.height) / 2, s.width, s.height});
}

// Searches the view tree depth first. A hidden or almost transparent view rules out everything
// inside it, and a button is not searched further. Null when no button shows.
std::shared_ptr<Button> NavigationBar::buttonAtEnd(bool right) const {
    std::shared_ptr<Button> found;
    float foundX = 0;
    std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
        if (!view || view->isHidden() || view->alpha() <= 0.01f) return;
        if (auto button = std::dynamic_pointer_cast<Button>(view)) {
            // Buttons may sit at different depths, so their centres are converted to shared
            // coordinates before being compared. On a tie the first one found stays.
            const float x = button->convertRectToView(button->bounds(), nullptr).midX();
            if (!found || (right ? x > foundX : x < foundX)) {
                found = button;
                foundX = x;
            }
            return;
        }
        for (const auto& sub : view->subviews()) visit(sub);
    };
    for (const auto& sub : subviews()) visit(sub);
    return found;
}

}  // namespace platform
