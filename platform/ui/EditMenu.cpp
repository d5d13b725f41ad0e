#include "platform/ui/EditMenu.h"

#include "platform/ui/View.h"

namespace platform {

EditMenu& EditMenu::sharedMenu() {
    static EditMenu menu;
    return menu;
}

void EditMenu::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    rect_ = rect;
    view_ = view;
}

void EditMenu::setMenuVisible(bool visible, bool) { visible_ = visible && responder() != nullptr; }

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
    auto r = responder();
    visible_ = false;
    return r && Responder::sendAction(action, nullptr, r);
}

}  // namespace platform
