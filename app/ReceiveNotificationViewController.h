#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

// The navigation controller that presents a page opened by a push message over the current screen:
// the product feedback page, an in-app web page, or one journal's or collection's article list, each
// flagged as presented modally.
class ReceiveNotificationViewController : public platform::NavigationController {
public:
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForSysWebViewWithURL(
        const std::string& url);
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForWebViewWithURL(
        const std::string& url, const std::string& title);
    // One journal's and one collection's article list (nothing sends a message for them yet).
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForJournalListViewWithItemID(
        const std::string& itemId, const std::string& title);
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForArchiveListViewWithItemID(
        const std::string& itemId, const std::string& title);
    std::string className() const override { return "ReceiveNotificationViewController"; }

protected:
    ReceiveNotificationViewController() = default;
    std::shared_ptr<platform::NavigationBar> makeNavigationBar() override;

private:
    // The registered screen of kind made from args (which flag it as presented) as the root.
    static std::shared_ptr<ReceiveNotificationViewController> withPage(const std::string& kind,
                                                                       const platform::Json& args);
};

}  // namespace paperlark
