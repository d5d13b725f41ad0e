/*
 * Builds a page holding a title and an address; close() dismisses it when flagged as present and
 * otherwise pops it, doing nothing without a navigation controller.
 */
#include "app/NotificationWebPage.h"

#include "platform/ui/NavigationController.h"

namespace paperlark {

std::shared_ptr<NotificationWebPage> NotificationWebPage::init(const std::string& title, const std::string& url) {
    struct Made : NotificationWebPage {};
    auto page = std::make_shared<Made>();
    page->setTitle(title);
    page->url_ = url;
    return page;
}

// The flag starts false, so whoever presents the page modally must set it first.
void NotificationWebPage::close() {
    if (isPresent_) {
        dismissViewController(true);
    } else if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}

}  // namespace paperlark
