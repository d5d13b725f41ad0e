// The full-text gate of the article page for an account without an identity, with the whole
// application: the identity screen it opens, and the tab it goes back to.
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "core/data/ApplicationConfig.h"
#include "platform/render/Renderer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "stand-in/UserAccounts.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/USelectIdentityViewController.h"

namespace paperlark::testing {
namespace {

using namespace platform;

class IdentityGateAppTest : public AppScreenTest {
protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        // The user centre itself, so that a log-in on its screen is the application's log-in.
        Session::install(nullptr);
    }
    std::shared_ptr<NavigationController> homeTab() const {
        return std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    }
    // The colour of the home tab's bar between its left button and its title.
    Color barColour() const {
        auto window = app->window();
        window->layoutIfNeeded();
        // A point of the bar above its title's text, whatever the title's length.
        return Renderer::renderView(*window, window->bounds().size, 1).pixelAt(75, 24);
    }
};

TEST_F(IdentityGateAppTest, BackFromTheIdentityScreenShowsTheTabsFirstScreenInItsOwnBar) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto nav = homeTab();
    ASSERT_TRUE(nav);
    auto home = nav->topViewController();
    ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
    ASSERT_TRUE(waitIdle());
    const Color tabBar = barColour();
    EXPECT_GT(tabBar.r, tabBar.g + 0.3f) << "the tab's dark red bar";

    // Log in from the me page as an account without an identity: the user centre asks for one, and
    // its back returns to the tab's first screen.
    ASSERT_TRUE(logInFromMe(nav, "13800000003"));
    auto asked = std::dynamic_pointer_cast<USelectIdentityViewController>(nav->topViewController());
    ASSERT_TRUE(asked);
    ASSERT_TRUE(tapBackOf(asked));
    advance(1);
    ASSERT_EQ(nav->topViewController(), home);

    // An article with a full text: its light bar, then the download's gate.
    ASSERT_TRUE(tap(findTextContaining("Meta分析")));
    ASSERT_TRUE(waitIdle());
    auto article = nav->topViewController();
    ASSERT_NE(article, home);
    const Color articleBar = barColour();
    EXPECT_GT(articleBar.g, 0.8f) << "the article page's light bar";

    // Logged in without an identity, the download's gate opens the identity screen on the tab.
    // The status is asked of the service, without holding the page.
    ASSERT_TRUE(tapText("下载PDF"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    auto identity = std::dynamic_pointer_cast<USelectIdentityViewController>(nav->topViewController());
    ASSERT_TRUE(identity);
    const Color identityBar = barColour();
    EXPECT_GT(identityBar.r, identityBar.g + 0.3f) << "its white title on the dark bar, not on the page's light one";
    ASSERT_TRUE(tapBackOf(identity));
    advance(1);
    EXPECT_EQ(nav->topViewController(), home) << "back to the tab's first screen";
    const Color after = barColour();
    EXPECT_GT(after.r, after.g + 0.3f) << "the tab's own dark red bar, not the article page's white one";
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
}

}  // namespace
}  // namespace paperlark::testing
