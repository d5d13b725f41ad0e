/*
 * Creates items from a title, picture and tag; the badge, selected picture and enabled flag keep
 * their defaults.
 */
#include "platform/ui/TabBarItem.h"

namespace platform {

std::shared_ptr<TabBarItem> TabBarItem::create(const std::string& title, std::shared_ptr<const Image> image, long tag) {
    auto item = std::shared_ptr<TabBarItem>(new TabBarItem());
    item->title_ = title;
    item->image_ = std::move(image);
    item->tag_ = tag;
    return item;
}

}  // namespace platform
