// A choice of fields of medicine whose save failed waits on the device and is sent again, once and
// without holding anything up: at the launch, when a later list request starts, when the network returns
// and after a log-in.
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/net/NTDataService.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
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
        // A device the service knows (its registration brought a key).
        userCentre->storedKey = services.accounts->issueKey(0);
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

TEST_F(WaitingChoiceTest, ALaunchSendsItOnceAndALaterRequestDoesNotSendItAgain) {
    userCentre->loggedIn = true;
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(saves().size(), 1u) << "the launch's save, not again when the frame is built";
    EXPECT_EQ(saves()[0].param("idArr"), "309,");
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
    // The next list the user opens asks for its rows only.
    // The tab's button (its title carries the count of new issues).
    ASSERT_TRUE(tap(findTextContaining("期刊")));
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_EQ(saves().size(), 1u);
}

TEST_F(WaitingChoiceTest, AFailedSaveGoesAgainOnceWhenALaterListStarts) {
    userCentre->loggedIn = true;
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::drop());
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(saves().size(), 1u) << "the launch's save, not a second one back to back";
    EXPECT_FALSE(ApplicationConfig::boolValue("isSprcialty"));
    services.server->clearFailures();

    // The next list the user opens takes the waiting choice along, without waiting for it.
    // The tab's button (its title carries the count of new issues).
    ASSERT_TRUE(tap(findTextContaining("期刊")));
    ASSERT_TRUE(runUntil([&] { return saves().size() == 2u; }));
    EXPECT_TRUE(runUntil([] { return ApplicationConfig::boolValue("isSprcialty"); }));
    ASSERT_TRUE(waitIdle());
    advance(1);
    ASSERT_EQ(saves().size(), 2u);
    EXPECT_EQ(saves().back().param("idArr"), "309,");
    ASSERT_TRUE(tap(findTextContaining("首页")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(saves().size(), 2u) << "once saved, no list sends it again";
}

TEST_F(WaitingChoiceTest, AFailedSaveGoesAgainWhenTheNetworkReturns) {
    userCentre->loggedIn = true;
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::drop());
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(saves().size(), 1u);
    services.server->clearFailures();

    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    settle();
    EXPECT_EQ(saves().size(), 1u);
    Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    settle();
    // The save may wait for the key before it goes: wait for it and for its answer, not for a quiet moment.
    ASSERT_TRUE(runUntil([&] { return saves().size() == 2u; }));
    EXPECT_TRUE(runUntil([] { return ApplicationConfig::boolValue("isSprcialty"); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(saves().size(), 2u);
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
    ASSERT_EQ(refused, 1u) << "the launch's save, not a second one back to back";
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
