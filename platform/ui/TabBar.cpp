/*
 * Builds one button per tab item and keeps the two lists in step, so an index means the same tab
 * in both. A tap travels from the button's handler to tapped, which asks the delegate, moves the
 * selection and then tells the delegate. The items hold the data and the buttons only copy it, so
 * refresh must run after an item changes.
 */
#include "platform/ui/TabBar.h"

namespace platform {

namespace {
// A tab's button; its dump shows the badge after the title.
class TabButton : public Button {
public:
    static std::shared_ptr<TabButton> make() { return std::shared_ptr<TabButton>(new TabButton()); }
    std::string className() const override { return "TabBarButton"; }
    std::string dumpText() const override { return badge ? currentTitle() + " (" + *badge + ")" : currentTitle(); }
    std::optional<std::string> badge;

private:
    TabButton() : Button({}, ButtonType::Custom) {}
};
}  // namespace

// A frame without a height gets the standard 49 points.
std::shared_ptr<TabBar> TabBar::create(const Rect& frame) {
    Rect f = frame;
    if (f.height() <= 0) f.size.height = 49;
    return std::shared_ptr<TabBar>(new TabBar(f));
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    items_.clear();
    for (auto& i : items)
        if (i) items_.push_back(std::move(i));
    // The bar owns its buttons and they own their handlers, so a strong pointer here would form a
    // cycle and keep the bar alive.
    std::weak_ptr<View> weak = sharedView();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = TabButton::make();
        int index = int(i);
        button->addHandler(
            weak,
            [weak, index](Control&) {
                if (auto self = std::static_pointer_cast<TabBar>(weak.lock())) self->tapped(index);
            },
            TouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    // A selection that isn't among the new items is dropped; one that is stays, whatever its new
    // position.
    if (auto sel = selectedItem(); sel && selectedIndex() < 0) selected_.reset();
    refresh();
}

// Null items were filtered out in setItems, so an empty selection matches nothing and gives -1.
int TabBar::selectedIndex() const {
    auto sel = selectedItem();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == sel) return int(i);
    return -1;
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    selected_ = item;
    refresh();
}

std::shared_ptr<Button> TabBar::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

void TabBar::tapped(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    // Own copies of the item, the bar and the delegate keep them alive through the calls below,
    // which may replace the items or let go of the bar.
    auto item = items_[std::size_t(index)];
    if (!item->isEnabled()) return;
    auto self = sharedView();
    auto d = delegate();
    if (d && !d->shouldSelectItem(*this, *item)) return;
    setSelectedItem(item);
    if (d) d->didSelectItem(*this, *item);
}

// Stops at the shorter list and pushes every shown property again, including the selected mark, so
// it can be called at any time.
void TabBar::refresh() {
    auto sel = selectedItem();
    for (std::size_t i = 0; i < items_.size() && i < buttons_.size(); ++i) {
        auto& item = items_[i];
        auto button = std::static_pointer_cast<TabButton>(buttons_[i]);
        button->setTitle(item->title(), StateNormal);
        button->setImage(item->image(), StateNormal);
        button->setImage(item->selectedImage(), StateSelected);
        button->setSelected(item == sel);
        button->setEnabled(item->isEnabled());
        button->setTag(item->tag());
        button->badge = item->badgeValue();
    }
    setNeedsLayout();
}

// Example: 4 buttons in a 320 point bar are 80 wide each, the third starting at x = 160.
void TabBar::layoutSubviews() {
    if (buttons_.empty()) return;
    float w = bounds().width() / float(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setFrame({w * float(i), 0, w, bounds().height()});
}

}  // namespace platform
