/*
 * Adds two web pages to the screen tour, each pushed, photographed and closed by the same helper.
 * The page is pushed on the navigation controller in view, given time to load, captured under the
 * tour name, then left through its own back action. Without a navigation controller a page is
 * skipped and no picture is taken.
 */
#include "usercenter/WebMessageTour.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "usercenter/WebMessageViewController.h"

namespace paperlark {

namespace {

// Null when there is no window or no navigation controller at the root. With tabs at the root, the
// selected tab's controller is examined instead.
std::shared_ptr<platform::NavigationController> currentNavigation(TourDriver& d) {
    auto root = d.window() ? d.window()->rootViewController() : nullptr;
    if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root)) root = tabs->selectedViewController();
    return std::dynamic_pointer_cast<platform::NavigationController>(root);
}

void showPage(TourDriver& d, const std::string& path, const std::string& title, const std::string& name) {
    auto nav = currentNavigation(d);
    if (!nav) return;
    auto screen = WebMessageViewController::withArguments(
        {{"url", platform::Settings::shared().staticPageHost() + path}, {"title", title}});
    nav->pushViewController(screen, true);
    d.advance(1);
    // The screen has no web view until its view has loaded, so the pointer is tested before its
    // loading state.
    d.waitUntil([&] { return screen->webView() && !screen->webView()->isLoading(); }, 10);
    d.advance(1);
    d.snap(name, title);
    screen->backAction();
    d.advance(1);
}

}  // namespace

void addWebMessageTour(ScreenTour& tour) {
    tour.add("uc-terms",
             [](TourDriver& d) { showPage(d, "/static/public/privacy.html?vPage=", "服务条款", "uc-terms"); });
    tour.add("uc-contact",
             [](TourDriver& d) { showPage(d, "/static/public/contact.html?vPage=", "联系客服", "uc-contact"); });
}

}  // namespace paperlark
