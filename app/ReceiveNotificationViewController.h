#pragma once

#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

// The navigation controller that presents a page opened by a push message over the current screen:
// the product feedback page, an in-app web page, or one journal's or collection's article list, each
// flagged as presented modally and made from the screens of context (the one of the screen it is
// presented from).
class ReceiveNotificationViewController : public platform::NavigationController {
public:
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForSysWebViewWithURL(
        AppContext& context, const std::string& url);
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForWebViewWithURL(
        AppContext& context, const std::string& url, const std::string& title);
    // One journal's and one collection's article list (nothing sends a message for them yet).
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForJournalListViewWithItemID(
        AppContext& context, const std::string& itemId, const std::string& title);
    static std::shared_ptr<ReceiveNotificationViewController> initWithRootViewControllerForArchiveListViewWithItemID(
        AppContext& context, const std::string& itemId, const std::string& title);
    std::string className() const override { return "ReceiveNotificationViewController"; }

protected:
    ReceiveNotificationViewController() = default;
    std::shared_ptr<platform::NavigationBar> makeNavigationBar() override;

private:
    // The screen of kind in context's screens made from args (which flag it as presented) as the root.
    static std::shared_ptr<ReceiveNotificationViewController> withPage(AppContext& context, const std::string& kind,
                                                                       const platform::Json& args);
};

}  // namespace paperlark
