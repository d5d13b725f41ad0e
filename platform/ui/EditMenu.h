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
// custom ones. Only items that the first responder's chain can perform are shown.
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

private:
    std::shared_ptr<Responder> responder() const;
    std::vector<MenuItem> items_;
    Rect rect_;
    std::weak_ptr<View> view_;
    bool visible_ = false;
};

}  // namespace platform
