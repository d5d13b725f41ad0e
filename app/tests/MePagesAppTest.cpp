// The me page and its settings with the whole application behind them.
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "article/SysWebViewController.h"
#include "core/data/ApplicationConfig.h"
#include "library/NewInfoViewController.h"
#include "library/NewSettingViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/render/Renderer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "stand-in/servlets/WebPagesServlet.h"

namespace paperlark::testing {
namespace {

using MePagesAppTest = AppScreenTest;

TEST_F(MePagesAppTest, TheHomeTabsMeButtonLeadsToSettingsWhoseSwitchesTakeEffect) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(tapMeButton(nav));
    ASSERT_TRUE(std::dynamic_pointer_cast<NewInfoViewController>(nav->topViewController()));
    ASSERT_TRUE(tapText("设置"));
    advance(1);
    auto settings = std::dynamic_pointer_cast<NewSettingViewController>(nav->topViewController());
    ASSERT_TRUE(settings);

    // Pictures over mobile data: allowed until the switch is turned off.
    platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWWAN);
    EXPECT_TRUE(app->appServices().device().isWiFiConnect());
    tap(findLabelIn<platform::Button>(settings, "非WiFi网络下载图片开关"));
    EXPECT_FALSE(app->appServices().device().isWiFiConnect());
    EXPECT_TRUE(ApplicationConfig::boolValue("isLoadImgOn3G"));

    // Push messages: off at once.
    EXPECT_TRUE(platform::Application::shared().isRegisteredForRemoteNotifications());
    tap(findLabelIn<platform::Button>(settings, "接收推送消息开关"));
    EXPECT_FALSE(platform::Application::shared().isRegisteredForRemoteNotifications());
    EXPECT_TRUE(app->appServices().settings().isGetMessage());
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

// The colour the bar is drawn in, a little right of its middle (clear of the title).
platform::Color barColour(const std::shared_ptr<platform::Window>& window) {
    window->layoutIfNeeded();
    return platform::Renderer::renderView(*window, window->bounds().size, 1).pixelAt(250, 40);
}

::testing::AssertionResult isDarkBar(const platform::Color& c) {
    if (c.r > c.g + 0.3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bar is drawn " << c.hex();
}

TEST_F(MePagesAppTest, TheMorePageAndWhatItOpensKeepTheirDarkBarAfterAServicePageLeftByArrowOrEscape) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(tapMeButton(nav));
    ASSERT_TRUE(tapText("更多"));
    advance(1);
    auto window = platform::Application::shared().keyWindow();
    const auto more = nav->topViewController();
    EXPECT_TRUE(isDarkBar(barColour(window)));
    // A service page of the more page draws its own bar; back on the more page the dark one is back,
    // whether the page is left by its back arrow or by the window's Escape (which goes the arrow's way,
    // behind the bar's leading space).
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "the back arrow");
        ASSERT_TRUE(tapText("关于Morvenleaf"));
        advance(1);
        ASSERT_TRUE(std::dynamic_pointer_cast<SysWebViewController>(nav->topViewController()));
        if (escape)
            ASSERT_TRUE(pressKey(platform::HostKey::Escape));
        else
            ASSERT_TRUE(tap(drawnBarButton()));
        advance(1);
        ASSERT_EQ(nav->topViewController(), more);
        EXPECT_TRUE(isDarkBar(barColour(window)));
    }
    // And so on the screens opened from it.
    ASSERT_TRUE(tapText("新功能介绍"));
    advance(1);
    EXPECT_TRUE(isDarkBar(barColour(window)));
}

// The me page's 产品反馈 and the more page's 关于, 联系客服 and 服务和隐私条款 are the service's own pages:
// each opens on the page with the call bridge with its title and address, and the link the service
// puts on it ("objc://feedback,close") closes it, wherever on the page it is.
TEST_F(MePagesAppTest, TheServicesOwnPagesOpenOnTheBridgePageAndCloseThroughTheirOwnLink) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(tapMeButton(nav));
    const auto me = nav->topViewController();
    const std::string host = platform::Settings::shared().staticPageHost();
    const std::string key = context->session().getSessionKey();
    ASSERT_FALSE(key.empty());
    const struct {
        const char* row;
        bool onMorePage;
        const char* title;
        std::string address;
    } cases[] = {
        {"产品反馈", false, "产品反馈", host + "/feedback2.html?sessionKey=" + platform::percentEscape(key)},
        {"关于Morvenleaf", true, "关于Morvenleaf", host + "/static/public/aboutUs.html?"},
        {"联系客服", true, "联系客服", host + "/static/public/contact.html?sessionKey=" + platform::percentEscape(key)},
        {"服务和隐私条款", true, "服务和隐私条款", host + "/static/public/privacy_medicalJournals.html?"},
    };
    std::shared_ptr<platform::ViewController> more;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.onMorePage && !more) {
            ASSERT_TRUE(tapText("更多"));
            advance(1);
            more = nav->topViewController();
        }
        const auto from = c.onMorePage ? more : me;
        ASSERT_EQ(nav->topViewController(), from);
        ASSERT_TRUE(tapText(c.row));
        ASSERT_TRUE(runUntil([&] { return nav->topViewController() != from; }));
        advance(1);
        auto page = std::dynamic_pointer_cast<SysWebViewController>(nav->topViewController());
        ASSERT_TRUE(page) << "opened " << nav->topViewController()->className();
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(page->webUrl(), c.address);
        auto web = findLabelIn<platform::WebView>(page, "网页");
        ASSERT_TRUE(web);
        ASSERT_TRUE(runUntil([&] { return !web->rectOfText(standin::WebPagesServlet::kCloseText).isEmpty(); }));
        // The link where the page draws it, scrolled into view first when the page is longer than the
        // screen.
        auto scroller = web->scrollView();
        platform::Rect link = web->rectOfText(standin::WebPagesServlet::kCloseText);
        const float seenBottom = web->bounds().maxY() - 10;
        if (link.maxY() > seenBottom) {
            drag(scroller, link.maxY() - seenBottom + 40);
            advance(2);
            link = web->rectOfText(standin::WebPagesServlet::kCloseText);
        }
        const platform::Point at = web->convertPointToView({link.midX(), link.midY()}, nullptr);
        tapAt(at);
        advance(1);
        EXPECT_EQ(nav->topViewController(), from) << "the page is still open";
        EXPECT_FALSE(isShowing(platform::Application::kCannotOpenText));
        if (nav->topViewController() != from) nav->popToViewController(from, false);
    }
}

TEST_F(MePagesAppTest, ACollectionsListKeepsItsDarkBarAfterAnArticleLeftByEscape) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto bar = app->TabBar()->tabBar();
    ASSERT_TRUE(bar);
    for (int i = 0; i < int(bar->items().size()); ++i)
        if (auto button = bar->buttonAtIndex(i); button && button->currentTitle() == "文献集") tap(button);
    ASSERT_TRUE(waitIdle());
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    auto window = platform::Application::shared().keyWindow();
    // The first collection, then its first article.
    ASSERT_TRUE(runUntil([&] { return findTextContaining("人阅读") != nullptr; }));
    ASSERT_TRUE(tap(findTextContaining("人阅读")));
    ASSERT_TRUE(waitIdle());
    advance(1);
    const auto list = nav->topViewController();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(isDarkBar(barColour(window)));
    ASSERT_TRUE(runUntil([&] { return findTextContaining("中华") != nullptr; }));
    ASSERT_TRUE(tap(findTextContaining("中华")));
    advance(1);
    ASSERT_NE(nav->topViewController(), list);
    EXPECT_FALSE(isDarkBar(barColour(window)));
    ASSERT_TRUE(pressKey(platform::HostKey::Escape));
    advance(1);
    ASSERT_EQ(nav->topViewController(), list);
    EXPECT_TRUE(isDarkBar(barColour(window)));
}

}  // namespace
}  // namespace paperlark::testing
