/*
 * Builds a page from a kind, title and item id, and closes it to match its flag: dismissed when
 * marked as present, otherwise popped from its navigation controller, if it has one.
 */
#include "app/NotificationListPage.h"

#include "platform/ui/NavigationController.h"

namespace paperlark {

std::shared_ptr<NotificationListPage> NotificationListPage::init(Kind kind, const std::string& title,
                                                                 const std::string& itemId) {
    // make_shared cannot reach the protected constructor; this derived type's own constructor is
    // public.
    struct Made : NotificationListPage {};
    auto page = std::make_shared<Made>();
    page->kind_ = kind;
    page->setTitle(title);
    page->setIndex(itemId);
    return page;
}

void NotificationListPage::close() {
    if (isPresent_) {
        dismissViewController(true);
    } else if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}

}  // namespace paperlark
