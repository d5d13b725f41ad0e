#include "tour/TourSteps.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "usercenter/WebMessageViewController.h"

namespace paperlark {

namespace {

void showPage(TourDriver& d, const std::string& path, const std::string& title, const std::string& name) {
    auto nav = d.tabNavigation();
    if (!nav) return;
    auto screen = WebMessageViewController::withArguments(
        d.screenContext(), {{"url", platform::Settings::shared().staticPageHost() + path}, {"title", title}});
    nav->pushViewController(screen, true);
    d.advance(1);
    d.waitUntil(
        [&] {
            return labelledView<platform::WebView>(screen, "网页") &&
                   !labelledView<platform::WebView>(screen, "网页")->isLoading();
        },
        10);
    d.advance(1);
    d.snap(name, title);
    d.tapBack();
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
