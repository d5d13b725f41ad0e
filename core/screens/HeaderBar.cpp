/*
 * Puts the dark picture on the navigation bar above a screen and, from system version 7 on, makes
 * the status bar light; a screen without a navigation controller changes nothing.
 */
#include "core/screens/HeaderBar.h"

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

void useDarkBar(platform::ViewController& screen) {
    auto nav = screen.navigationController();
    if (!nav) return;
    const bool seven = ViewEnvironment::isSystemVersion7OrLater();
    nav->navigationBar()->setBackgroundImage(ViewEnvironment::imageNamed(seven ? "HeaderBg_7.png" : "HeaderBg.png"),
                                             platform::BarMetrics::Default);
    // Before version 7 the status bar style is left as it is.
    if (!seven) return;
    auto& app = platform::Application::shared();
    if (app.statusBarStyle() != platform::StatusBarStyle::LightContent)
        app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

}  // namespace paperlark
