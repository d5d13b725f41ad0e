/*
 * Builds and places a bar of the actions that the current responder can perform. The weakly held
 * target view supplies both the window to draw in and the responder that is asked about the items.
 * Showing filters the items, measures their titles and lays out a button for each, replacing an
 * earlier bar whole. A tap returns through performItem, which closes the bar before it sends the
 * action.
 */
#include "platform/ui/EditMenu.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace platform {

EditMenu& EditMenu::sharedMenu() {
    static EditMenu menu;
    return menu;
}

void EditMenu::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    rect_ = rect;
    view_ = view;
    if (visible_) showBar();
}

void EditMenu::setMenuVisible(bool visible, bool) {
    // Without a live target view the menu stays hidden even when asked to show. visible_ can be
    // true with no bar drawn, as when no item is accepted or the view has no window.
    visible_ = visible && responder() != nullptr;
    if (visible_)
        showBar();
    else
        removeBar();
}

std::shared_ptr<Responder> EditMenu::responder() const {
    auto view = view_.lock();
    if (!view) return nullptr;
    if (auto first = view->currentFirstResponder()) return first;
    return view;
}

std::vector<MenuItem> EditMenu::visibleItems() const {
    std::vector<MenuItem> out;
    auto r = responder();
    if (!r) return out;
    std::vector<MenuItem> all = {{"拷贝", "copy:"}, {"选择", "select:"}, {"全选", "selectAll:"}};
    all.insert(all.end(), items_.begin(), items_.end());
    for (auto& item : all)
        if (r->targetForAction(item.action, r)) out.push_back(item);
    return out;
}

bool EditMenu::performItem(const std::string& action) {
    // Holding the responder here keeps it alive for the send. Closing comes before sending, so an
    // action that opens the menu again is not undone.
    auto r = responder();
    visible_ = false;
    removeBar();
    return r && Responder::sendAction(action, nullptr, r);
}

void EditMenu::removeBar() {
    if (menuView_) menuView_->removeFromSuperview();
    menuView_.reset();
}

void EditMenu::showBar() {
    removeBar();
    auto view = view_.lock();
    auto window = view ? view->window() : nullptr;
    const auto items = visibleItems();
    if (!window || items.empty()) return;
    const Font font = Font::systemFontOfSize(14);
    constexpr float padding = 12, gap = 8;
    float width = 0;
    std::vector<float> widths;
    for (const auto& item : items) {
        // A button takes the title width rounded up plus padding on both sides: 27.3 becomes 28 +
        // 24 = 52.
        widths.push_back(std::ceil(TextMetrics::widthOfLine(item.title, font)) + 2 * padding);
        width += widths.back();
    }
    const Rect target = view->convertRectToView(rect_, window);
    const Rect room = window->bounds();
    // Capping the width at the window's keeps the upper bound of the clamp below from dropping
    // under the lower one, which std::clamp does not allow.
    width = std::min(width, room.width());
    float x = std::clamp(target.midX() - width / 2, room.minX(), room.maxX() - width);
    float y = target.minY() - gap - kBarHeight;
    // The bar needs 20 points clear at the top. In a window starting at 0, a target at y 60 gives
    // 60 - 8 - 36 = 16, so the bar goes below the target instead, held above the bottom edge.
    if (y < room.minY() + 20) y = std::min(target.maxY() + gap, room.maxY() - kBarHeight);
    auto bar = View::create({x, y, width, kBarHeight});
    bar->setBackgroundColor(Color::rgba(0.1f, 0.1f, 0.1f, 0.92f));
    bar->layer()->setCornerRadius(6);
    bar->setClipsToBounds(true);
    float left = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto button = Button::create({left, 0, widths[i], kBarHeight});
        button->setTitle(items[i].title, StateNormal);
        button->setTitleColor(Color::white(), StateNormal);
        button->setTitleColor(Color::lightGray(), StateHighlighted);
        button->setTitleFont(font);
        const std::string action = items[i].action;
        // The bar is the owner, so the handler no longer runs once the bar is destroyed. The
        // action is captured by value because items ends with this call.
        button->addHandler(
            bar, [action](Control&) { EditMenu::sharedMenu().performItem(action); }, TouchUpInside);
        bar->addSubview(button);
        left += widths[i];
    }
    window->addSubview(bar);
    menuView_ = bar;
}

}  // namespace platform
