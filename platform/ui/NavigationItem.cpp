/*
 * Makes items and sets a single button on one side: the old list is cleared, null leaves the side
 * empty, and itemsChanged runs either way, so a removal is announced too.
 */
#include "platform/ui/NavigationItem.h"

namespace platform {

std::shared_ptr<NavigationItem> NavigationItem::create(const std::string& title) {
    auto item = std::shared_ptr<NavigationItem>(new NavigationItem());
    item->title_ = title;
    return item;
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    itemsChanged();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    itemsChanged();
}

}  // namespace platform
