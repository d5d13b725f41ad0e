/*
 * Checks the shared push, analytics and share clients by calling them and reading back what they
 * recorded. The fixture resets all three and the run loop before each test, since their state is
 * process-wide. Push callbacks run off the main thread, so those tests wait for the background
 * threads before reading captured values.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareMenu.h"

namespace platform {
namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        PushClient::shared().reset();
        AnalyticsClient::shared().reset();
        ShareMenu::shared().reset();
    }
};

TEST_F(ServicesTest, PushClientBindsOnlyWithItsFacilityAndAnswersOffTheMainThread) {
    auto& push = PushClient::shared();
    EXPECT_FALSE(push.hasPushFacility());  // not set up yet
    push.setupWithApiKey("KEY", {{"x", 1}});
    EXPECT_TRUE(push.hasPushFacility());
    push.setBindingIds("app", "u&1", "c=2");
    // Starts as true so that a callback that never ran would fail the check below. It is atomic
    // because another thread writes it; got is a plain string, read only after waitAll.
    std::atomic<bool> mainThread{true};
    std::string got;
    push.bindChannel(
        [&](const std::string& appId, const std::string& user, const std::string& channel) {
            mainThread = RunLoop::main().isMainThread();
            got = appId + "|" + user + "|" + channel;
        },
        {});
    ASSERT_TRUE(BackgroundThreads::waitAll());
    EXPECT_FALSE(mainThread);
    EXPECT_EQ(got, "app|u&1|c=2");
    EXPECT_EQ(push.bindCount(), 1);

    push.setBindingFails(true);
    std::atomic<bool> failed{false};
    // FAIL marks the test as failed if the success callback runs, though it returns only from the
    // lambda.
    push.bindChannel([&](auto&, auto&, auto&) { FAIL(); }, [&](const std::string&) { failed = true; });
    ASSERT_TRUE(BackgroundThreads::waitAll());
    EXPECT_TRUE(failed);

    // Losing the facility changes hasPushFacility alone here: notifications and device tokens are
    // still recorded and the key is kept.
    push.setPushFacilityAvailable(false);
    EXPECT_FALSE(push.hasPushFacility());
    push.handleNotification({{"intentType", "URL"}});
    push.registerDeviceToken("abc");
    EXPECT_EQ(push.receivedNotifications().size(), 1u);
    EXPECT_EQ(push.deviceTokens(), std::vector<std::string>{"abc"});
    EXPECT_EQ(push.apiKey(), "KEY");
}

TEST_F(ServicesTest, AnalyticsRecordsCallsInOrder) {
    auto& a = AnalyticsClient::shared();
    a.startWithAppkey("K", 0, "");
    a.checkUpdate();
    a.event("application");
    a.event("share", "weixin");
    a.beginLogPageView("首页");
    // The empty third argument of the start call leaves a trailing space in "start K 0 ", while an
    // event without a label adds none. events() holds only the event calls, without the leading
    // word.
    EXPECT_EQ(a.calls(), (std::vector<std::string>{"start K 0 ", "checkUpdate", "event application",
                                                   "event share weixin", "beginPage 首页"}));
    EXPECT_EQ(a.events(), (std::vector<std::string>{"application", "share weixin"}));
}

TEST_F(ServicesTest, ShareMenuClaimsOnlyReturningURLsOfItsTargets) {
    auto& menu = ShareMenu::shared();
    EXPECT_EQ(ShareMenu::targets().front(), "sinaweibo");
    EXPECT_EQ(ShareMenu::targets().size(), 6u);
    menu.registerWeChatAppId("wx123");
    // The scheme before the colon decides. "sinaweibosso" is claimed but "sinaweibosso.1" is not,
    // and wx123 is claimed because it was registered above, while wx999 was not. A URL with no
    // colon or an empty scheme is refused.
    struct Case {
        const char* url;
        bool claimed;
    } cases[] = {{"wx123://oauth?code=1", true},
                 {"sinaweibosso.1://x", false},
                 {"sinaweibosso://back", true},
                 {"tencent100://qzapp", true},
                 {"http://example.org", false},
                 {"wx999://x", false},
                 {"nocolon", false},
                 {":empty", false}};
    for (const auto& c : cases) EXPECT_EQ(menu.handleOpenURL(c.url), c.claimed) << c.url;
    // Only claimed URLs are recorded, and three rows of the table are claimed.
    EXPECT_EQ(menu.handledURLs().size(), 3u);
    menu.show({"http://s/1", "T", "D", "http://p"});
    EXPECT_EQ(menu.shown().at(0).title, "T");
}

}  // namespace
}  // namespace platform
