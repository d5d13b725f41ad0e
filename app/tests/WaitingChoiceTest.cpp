// A choice of fields of medicine whose save failed waits on the device and is sent again: when the tab
// frame is built, before its first requests, and after a log-in.
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/net/NTDataService.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/ULoginViewController.h"

namespace paperlark::testing {
namespace {

using namespace platform;

class WaitingChoiceTest : public AppScreenTest {
protected:
    // What a failed save of the chooser leaves behind.
    void SetUp() override {
        AppScreenTest::SetUp();
        ASSERT_TRUE(PropertyList::write(NTDataService::specialtyFilePath(), Json::array({309})));
    }
    std::vector<standin::Request> saves() const {
        return services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
    }
    // The position of the first request of the log that matches, or the log's length.
    std::size_t firstIndex(const std::function<bool(const standin::Request&)>& matches) const {
        const auto log = services.server->requests();
        std::size_t i = 0;
        while (i < log.size() && !matches(log[i])) ++i;
        return i;
    }
};

TEST_F(WaitingChoiceTest, ALoggedInLaunchSendsItBeforeTheFramesFirstLists) {
    userCentre->loggedIn = true;
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].param("idArr"), "309,");
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
    const std::size_t save =
        firstIndex([](const standin::Request& r) { return r.param("m") == "SaveSpecialtyByDeviceID"; });
    // The favourites load at launch, before the frame, on a request of their own.
    const std::size_t list = firstIndex([](const standin::Request& r) {
        return r.path == standin::paths::kLiterature && r.param("m") != "GetLiteratureListByUserFav";
    });
    EXPECT_LT(save, list);
}

TEST_F(WaitingChoiceTest, ALogInSendsItWhenTheLaunchCouldNot) {
    // The real user centre, so that the log-in on its screen is the application's.
    Session::install(nullptr);
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::refuse("忙"));
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(ApplicationConfig::boolValue("isSprcialty"));
    const std::size_t refused = saves().size();
    ASSERT_GE(refused, 1u);
    services.server->clearFailures();

    auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));

    ASSERT_EQ(saves().size(), refused + 1);
    EXPECT_EQ(saves().back().param("idArr"), "309,");
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
}

}  // namespace
}  // namespace paperlark::testing
