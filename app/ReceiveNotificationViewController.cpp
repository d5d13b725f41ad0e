#include "app/ReceiveNotificationViewController.h"

#include "app/BufferedNavigationController.h"
#include "app/NotificationListPage.h"
#include "core/screens/Navigator.h"

namespace paperlark {

std::shared_ptr<ReceiveNotificationViewController> ReceiveNotificationViewController::withPage(const std::string& kind,
                                                                                               const std::string& title,
                                                                                               const std::string& url) {
    struct Made : ReceiveNotificationViewController {};
    auto nav = std::make_shared<Made>();
    nav->setViewControllers({ScreenRegistry::make(kind, {{"url", url}, {"title", title}, {"isPresent", true}})}, false);
    return nav;
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForSysWebViewWithURL(const std::string& url) {
    return withPage("feedback", "产品反馈", url);
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForWebViewWithURL(const std::string& url,
                                                                              const std::string& title) {
    return withPage(ScreenKind::kWebPage, title, url);
}

namespace {

std::shared_ptr<ReceiveNotificationViewController> withListPage(NotificationListPage::Kind kind,
                                                                const std::string& itemId, const std::string& title) {
    struct Made : ReceiveNotificationViewController {};
    auto nav = std::make_shared<Made>();
    auto page = NotificationListPage::init(kind, title, itemId);
    page->setIsPresent(true);
    nav->setViewControllers({page}, false);
    return nav;
}

}  // namespace

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForJournalListViewWithItemID(const std::string& itemId,
                                                                                         const std::string& title) {
    return withListPage(NotificationListPage::Kind::Journal, itemId, title);
}

std::shared_ptr<ReceiveNotificationViewController>
ReceiveNotificationViewController::initWithRootViewControllerForArchiveListViewWithItemID(const std::string& itemId,
                                                                                         const std::string& title) {
    return withListPage(NotificationListPage::Kind::Archive, itemId, title);
}

std::shared_ptr<platform::NavigationBar> ReceiveNotificationViewController::makeNavigationBar() {
    auto bar = NavigationController::makeNavigationBar();
    if (bar) styleNavigationBar(*bar);
    return bar;
}

}  // namespace paperlark
