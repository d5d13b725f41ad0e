#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class Responder;
class View;

struct MenuItem {
    std::string title;
    std::string action;  // e.g. "highlight:"
};

// The shared edit menu over a selection: the standard items ("copy:", "select:", "selectAll:") plus
// custom ones. Only items that the first responder's chain can perform are shown. Made visible, it is
// drawn in the target view's window as a dark bar of its items just above the target rect (below it
// when there is no room above); a tap on an item performs it.
class EditMenu {
public:
    static EditMenu& sharedMenu();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    Rect targetRect() const { return rect_; }
    void setMenuVisible(bool visible, bool animated = false);
    bool isMenuVisible() const { return visible_; }
    // Titles shown now: standard then custom items that the first responder's chain accepts.
    std::vector<MenuItem> visibleItems() const;
    // A tap on an item: the action goes up the chain from the first responder; the menu closes.
    bool performItem(const std::string& action);
    // The bar while it is drawn (null otherwise).
    std::shared_ptr<View> menuView() const { return menuView_; }

    static constexpr float kBarHeight = 36;

private:
    std::shared_ptr<Responder> responder() const;
    void showBar();
    void removeBar();

    std::vector<MenuItem> items_;
    Rect rect_;
    std::weak_ptr<View> view_;
    std::shared_ptr<View> menuView_;
    bool visible_ = false;
};

}  // namespace platform
