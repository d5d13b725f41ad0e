// The first start as a person sees it: the chooser, its way on, and the tab frame.
#include "app/Bexo_UITabBar.h"
#include "app/BufferedNavigationController.h"
#include "app/tests/AppScreenTest.h"
#include "core/screens/Navigator.h"
#include "library/NTSpecialtiesViewController.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using FrameScreenTest = AppScreenTest;

TEST_F(FrameScreenTest, FirstStartChooserThenFrame) {
    launchPastPicture();
    ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    EXPECT_SCREEN_GOLDEN("chooser");
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    // The save is answered while the chooser goes on drawing.
    ASSERT_TRUE(runUntil([&] { return app->TabBar() != nullptr; }));
    advance(1);
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size(), 1u);
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    // The home tab's lists and the update notice's badges arrive from the stand-in.
    ASSERT_TRUE(runUntil([&] { return isShowing("期刊 (3)"); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_SCREEN_GOLDEN("frame");
}

TEST_F(FrameScreenTest, TheApplicationsNavigatorPresentsInItsOwnNavigation) {
    launchPastPicture();
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    ASSERT_TRUE(runUntil([&] { return app->TabBar() != nullptr; }));
    advance(1);
    auto home = app->TabBar()->selectedViewController();
    ASSERT_TRUE(home);
    auto top = std::dynamic_pointer_cast<platform::NavigationController>(home);
    auto from = top ? top->topViewController() : home;
    ASSERT_TRUE(Navigator::shared()->openLogin(from));
    advance(1);
    auto presented = app->TabBar()->presentedViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<BufferedNavigationController>(presented));
    EXPECT_TRUE(isShowing("登录"));
    ASSERT_TRUE(Navigator::shared()->dismiss(from));
    advance(1);
    EXPECT_FALSE(app->TabBar()->presentedViewController());
}

}  // namespace
}  // namespace paperlark::testing
