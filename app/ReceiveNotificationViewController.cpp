/*
 * Wraps one screen in a navigation controller of its own. The public initialisers differ only in
 * the screen kind and the arguments they pack as JSON; all go through withPage(), which has the
 * context's screen table make the screen and installs it as root. The bar is the base class's,
 * with the application's styling added.
 */
#include "app/ReceiveNotificationViewController.h"

#include "app/BufferedNavigationController.h"
#include "core/screens/Navigator.h"

namespace paperlark {

std::shared_ptr<ReceiveNotificationViewController> ReceiveNotificationViewController::withPage(
    AppContext& context, const std::string& kind, const platform::Json& args) {
    // Gives make_shared a public constructor, as the base's is protected.
    struct Made : ReceiveNotificationViewController {};
    auto nav = std::make_shared<Made>();
    // The list holds a single screen, so it becomes the root with nothing beneath it to go back
    // to.
    nav->setViewControllers({ScreenTable::of(context).make(kind, args)}, false);
    return nav;
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForSysWebViewWithURL(AppContext& context,
                                                                                  const std::string& url) {
    // The caller supplies only the address; the title is fixed here.
    return withPage(context, ScreenKind::kFeedback, {{"url", url}, {"title", "产品反馈"}, {"isPresent", true}});
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForWebViewWithURL(AppContext& context,
                                                                               const std::string& url,
                                                                               const std::string& title) {
    return withPage(context, ScreenKind::kWebPage, {{"url", url}, {"title", title}, {"isPresent", true}});
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForJournalListViewWithItemID(AppContext& context,
                                                                                          const std::string& itemId,
                                                                                          const std::string& title) {
    // The title travels as "itemName", not "title" as for web pages: id "12" and title "A" give
    // itemName "A", itemID "12". Both parameters are strings, so swapping them would still
    // compile.
    return withPage(context, ScreenKind::kJournal, {{"itemName", title}, {"itemID", itemId}, {"isPresent", true}});
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForArchiveListViewWithItemID(AppContext& context,
                                                                                          const std::string& itemId,
                                                                                          const std::string& title) {
    // The same keys as for a journal; only the screen kind tells the two apart.
    return withPage(context, ScreenKind::kCollection, {{"itemName", title}, {"itemID", itemId}, {"isPresent", true}});
}

std::shared_ptr<platform::NavigationBar> ReceiveNotificationViewController::makeNavigationBar() {
    // The qualified call runs the base version, which may give no bar; styling is then skipped.
    auto bar = NavigationController::makeNavigationBar();
    if (bar) styleNavigationBar(*bar);
    return bar;
}

}  // namespace paperlark
