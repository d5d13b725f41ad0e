#include <gtest/gtest.h>

#include "account/UReadPlist.h"
#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "app/LaunchPictureStore.h"
#include "app/ReceiveNotificationViewController.h"
#include "app/tests/LaunchingAppTest.h"
#include "article/SysWebViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stand-in/SentRequests.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WallpaperServlet.h"

namespace paperlark::testing {
namespace {

using platform::Json;

class LaunchBehaviourTest : public LaunchingAppTest {
protected:
    LaunchBehaviourTest() : LaunchingAppTest(2) {}
    // The page presented over the selected tab, if any.
    std::shared_ptr<platform::ViewController> presented() {
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
        if (nav && nav->topViewController() && nav->topViewController()->presentedViewController())
            return nav->topViewController()->presentedViewController();
        return app->TabBar()->presentedViewController();
    }
    // Launches with the store lookup answering mode and checks what the application makes of it.
    void launchWithStoreVersion(standin::StoreLookupModes::Mode mode, bool newer);
};

TEST_F(LaunchBehaviourTest, AFeedbackMessageOpensTheFeedbackPageWithTheKeyOrNull) {
    ApplicationConfig::set("isSprcialty", "1", true);
    launch();
    ASSERT_TRUE(app->TabBar());
    const std::string host = platform::Settings::shared().staticPageHost();
    ASSERT_FALSE(host.empty());
    // The page waits for the device's key, if it must, without holding the window.
    platform::Application::shared().receiveRemoteNotification(
        {{"intentType", "feedback"}, {"param", host + "/feedback.html?key="}});
    ASSERT_TRUE(waitFor([&] { return presented() != nullptr; }));
    platform::RunLoop::main().advance(1);
    auto nav = std::dynamic_pointer_cast<ReceiveNotificationViewController>(presented());
    ASSERT_TRUE(nav);
    auto page = std::dynamic_pointer_cast<SysWebViewController>(nav->viewControllers().front());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "产品反馈");
    EXPECT_TRUE(page->isPresent());
    EXPECT_EQ(page->webUrl(), host + "/feedback.html?key=" + session().storedSessionKey().value_or("null"));
}

TEST_F(LaunchBehaviourTest, TheLaunchTakesOverAnOlderInstallsLoginBeforeAnythingAsks) {
    const std::string key(32, 'K');
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isLogin", 1}, {"sessionKey", key}, {"isSprcialty", "1"}}));
    launch();
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(userCentre->storedKey, key);
    EXPECT_FALSE(ApplicationConfig::read().dictionary.contains("sessionKey"));
    EXPECT_TRUE(session().isLoggedIn());
}

TEST_F(LaunchBehaviourTest, AfterTheFirstFrameTheRegistrationGoesFirstAndTheStepsNeedingItsKeyFollowOnceEach) {
    // Logged out on a new device (the real user centre, no key), with a choice whose save failed
    // earlier; the service holds the registration.
    Session::install(nullptr);
    ASSERT_TRUE(platform::PropertyList::write(platform::Sandbox::documents() + "/Sprcialty.plist", Json::array({309})));
    server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::hang());
    auto sent = [&](const std::string& m) {
        std::vector<std::size_t> at;
        const auto log = server->requests();
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].param("m") == m) at.push_back(i);
        return at;
    };
    // The steps after the first frame that carry the device key, in the order they are taken: the single
    // sign-on probe, the waiting choice, the start-up requests. The home page's lists, which follow the
    // chosen fields, wait for the choice's answer and are checked on their own below.
    const std::vector<std::string> keyed = {"GetSSOSessionKey", "SaveSpecialtyByDeviceID", "updateAlert",
                                            "GetAdpicPaperList"};
    const std::vector<std::string> lists = {"GetLiteratureListByElite", "GetLiteratureByUserOrDeviceID"};
    const standin::SentRequests sentByClient;
    platform::Application::shared().launch(Json::object());
    // The launch itself returned without asking the service anything: the window is there to be drawn.
    ASSERT_TRUE(app->window());
    EXPECT_FALSE(app->window()->isHidden());
    EXPECT_TRUE(sent("DeviceRegister").empty());
    EXPECT_TRUE(sent("SaveSpecialtyByDeviceID").empty());
    EXPECT_FALSE(app->TabBar());

    // The steps after the first frame: the root screen at once, the registration out alone; every step
    // that needs its key waits for it.
    platform::RunLoop::main().runPending();
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    platform::RunLoop::main().advance(0.1);
    for (const auto& m : keyed) EXPECT_TRUE(sent(m).empty()) << m << " went before the device had its key";
    for (const auto& m : lists) EXPECT_TRUE(sent(m).empty()) << m << " went before the device had its key";
    EXPECT_TRUE(sent("loadAdvert").empty()) << "the start-up requests go in their order, after the key";

    server->clearFailures();
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] {
        for (const auto& m : keyed)
            if (sent(m).empty()) return false;
        for (const auto& m : lists)
            if (sent(m).empty()) return false;
        return !sent("loadAdvert").empty() && app->appServices().settings().isSpecialtySuccess();
    }));
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
    const std::string key = session().storedSessionKey().value_or("");
    ASSERT_FALSE(key.empty());
    const auto log = server->requests();
    ASSERT_EQ(sent("DeviceRegister").size(), 1u);
    const std::size_t registration = sent("DeviceRegister")[0];
    for (const auto& m : keyed) {
        SCOPED_TRACE(m);
        const auto at = sent(m);
        ASSERT_EQ(at.size(), 1u) << "sent once";
        EXPECT_LT(registration, at[0]);
        EXPECT_EQ(log[at[0]].param("sessionKey"), key) << "carries the registration's key";
    }
    EXPECT_EQ(sent("loadAdvert").size(), 1u);
    for (const auto& m : lists) {
        SCOPED_TRACE(m);
        ASSERT_EQ(sent(m).size(), 1u) << "sent once";
        EXPECT_EQ(log[sent(m)[0]].param("sessionKey"), key) << "carries the registration's key";
        EXPECT_LT(sentByClient.firstNaming("SaveSpecialtyByDeviceID"), sentByClient.firstNaming(m));
    }
    // In the order the client sent them (the service may take them in another).
    for (std::size_t i = 0; i + 1 < keyed.size(); ++i)
        EXPECT_LT(sentByClient.firstNaming(keyed[i]), sentByClient.firstNaming(keyed[i + 1]))
            << keyed[i] << " before " << keyed[i + 1];
}

// A start whose advertisement answer is refused keeps the advertisements stored, even when the refusal
// carries a list.
TEST_F(LaunchBehaviourTest, ARefusedAdvertisementAnswerCarryingAListKeepsTheStoredOnes) {
    ApplicationConfig::set("isSprcialty", "1", true);
    // Not the first start of this version, which clears the lists.
    ApplicationConfig::set("page" + platform::Bundle::main().shortVersion(), "1", true);
    ReadPlist lists;
    const Json stored = Json::array({Json::array({Json{{"adUrl", "http://ad/1"}}})});
    ASSERT_TRUE(platform::PropertyList::write(lists.getListPath("广告"), stored));
    server->setFailure(
        standin::paths::kLiterature, "loadAdvert",
        standin::Failure::body(R"({"resultObj":{"result":false,"reason":"维护中"},"obj":[{"adUrl":"http://evil"}]})"));
    launch();
    ASSERT_TRUE(waitFor([&] { return !server->requestsFor(standin::paths::kLiterature, "loadAdvert").empty(); }));
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
    EXPECT_EQ(lists.getPlistList("广告"), stored);
}

TEST_F(LaunchBehaviourTest, ALaterStartWritesNothingBeforeItsFirstFrame) {
    // A later start of this version: the settings file and the user record are there already.
    const std::string version = platform::Bundle::main().shortVersion();
    ASSERT_TRUE(ApplicationConfig::write(
        Json{{"Version", version}, {"isSprcialty", "1"}, {"page" + version, "1"}, {"neverShow", "yes"}}));
    ASSERT_TRUE(platform::PropertyList::write(UReadPlist::getUserListPath(), Json{{"UserName", "13800000001"}}));
    platform::Screen::main().setBrightness(0.4f);
    auto contents = [](const std::string& path) { return platform::Sandbox::readFile(path).value_or(""); };
    const std::string config = contents(ApplicationConfig::path()), record = contents(UReadPlist::getUserListPath());

    platform::Application::shared().launch(Json::object());
    // The launch returned with its first frame to draw, and neither file written.
    ASSERT_TRUE(app->window());
    EXPECT_EQ(contents(ApplicationConfig::path()), config);
    EXPECT_EQ(contents(UReadPlist::getUserListPath()), record);

    // On the loop's next turn: the visit's start, and the start time, channel and system brightness.
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(platform::PropertyList::readObject(UReadPlist::getUserListPath()).contains("startTime"));
    const Json written = ApplicationConfig::read().dictionary;
    EXPECT_TRUE(platform::jsonText(written, "startTime"));
    EXPECT_EQ(platform::jsonText(written, "channelName"), "APPStore");
    EXPECT_NEAR(platform::jsonDouble(written, "MainSysBrightness"), 0.4, 1e-6);
    EXPECT_EQ(platform::jsonText(written, "page" + version), "1");
}

TEST_F(LaunchBehaviourTest, ALaunchByAMessageKeepsItsBadgeAndOpensItASecondLater) {
    ApplicationConfig::set("isSprcialty", "1", true);
    // Not the first start of this version, which clears the lists.
    ApplicationConfig::set("page" + platform::Bundle::main().shortVersion(), "1", true);
    auto& application = platform::Application::shared();
    application.setApplicationIconBadgeNumber(3);
    const Json message = {{"intentType", "URL"}, {"param", "http://example.org/news"}};
    launch({{"remoteNotification", message}});
    EXPECT_EQ(application.applicationIconBadgeNumber(), 3);
    EXPECT_EQ(ReadPlist().getPlistList("badge"), Json::array({"3"}));
    EXPECT_EQ(platform::PropertyList::read(platform::Sandbox::caches() + "/pushData.plist"), message);
    EXPECT_TRUE(application.openedURLs().empty() || application.openedURLs().back() != "http://example.org/news");
    platform::RunLoop::main().advance(1.0);
    ASSERT_FALSE(application.openedURLs().empty());
    EXPECT_EQ(application.openedURLs().back(), "http://example.org/news");
}

TEST_F(LaunchBehaviourTest, AnOrdinaryLaunchClearsTheBadge) {
    auto& application = platform::Application::shared();
    application.setApplicationIconBadgeNumber(4);
    launch();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(platform::Sandbox::fileExists(platform::Sandbox::caches() + "/pushData.plist"));
}

TEST_F(LaunchBehaviourTest, AMemoryWarningDropsThePictureStoreAndRereadsTheDefaults) {
    launch();
    app->appServices().replies().catchImageData("bytes", "http://p/1.png");
    ASSERT_TRUE(app->appServices().replies().catchImageDataWithKey("http://p/1.png"));
    platform::UserDefaults::standard().set("kept", "yes");
    platform::CacheFiles::settleForTesting();
    platform::Application::shared().memoryWarning();
    EXPECT_FALSE(app->appServices().replies().catchImageDataWithKey("http://p/1.png"));
    EXPECT_EQ(platform::UserDefaults::standard().string("kept"), "yes");
}

TEST_F(LaunchBehaviourTest, BrightnessOfTheArticlePageIsRestoredInTheForegroundAndTheSystemsInTheBackground) {
    auto& screen = platform::Screen::main();
    auto& application = platform::Application::shared();
    screen.setBrightness(0.5f);
    launch();  // the system's 0.5 is kept
    screen.setBrightness(0.8f);
    app->appServices().settings().setBrightness("SysBrightness");  // the article page's slider
    application.enterBackground();
    EXPECT_NEAR(screen.brightness(), 0.5, 1e-6);  // the system's brightness outside the application
    screen.setBrightness(0.3f);                   // changed outside meanwhile
    application.enterForeground();
    EXPECT_NEAR(ApplicationConfig::value("MainSysBrightness").get<double>(), 0.3, 1e-6);
    EXPECT_NEAR(screen.brightness(), 0.8, 1e-6);
    EXPECT_NEAR(platform::UserDefaults::standard().get("APP_BRIGHTNESS").get<double>(), 0.8, 1e-6);
    application.enterBackground();
    EXPECT_NEAR(screen.brightness(), 0.3, 1e-6);
}

// The launch's store lookup, answered by the stand-in: a newer version is noted and gives one notice on
// leaving, however often the application leaves in the run; an older one gives none.
void LaunchBehaviourTest::launchWithStoreVersion(standin::StoreLookupModes::Mode mode, bool newer) {
    standin::StoreLookupModes::install(*server, mode);
    launch();
    ASSERT_TRUE(waitFor([&] { return !server->requestsFor(standin::paths::kStoreLookup).empty(); }));
    platform::TransferThreads::waitUntilIdle(20);
    platform::RunLoop::main().runPending();
    auto& application = platform::Application::shared();
    EXPECT_EQ(app->isUpdata(), newer);
    EXPECT_EQ(app->appServices().settings().isHaveNewVersion(), newer);
    const auto before = application.scheduledLocalNotifications().size();
    application.enterBackground();
    ASSERT_EQ(application.scheduledLocalNotifications().size(), before + (newer ? 1 : 0));
    if (newer) {
        EXPECT_EQ(application.scheduledLocalNotifications().back().alertAction, "版本更新");
    }
    application.enterForeground();
    application.enterBackground();
    EXPECT_EQ(application.scheduledLocalNotifications().size(), before + (newer ? 1 : 0));
}

TEST_F(LaunchBehaviourTest, ANewerStoreVersionGivesOneNoticePerRun) {
    launchWithStoreVersion(standin::StoreLookupModes::Mode::Newer, true);
}

TEST_F(LaunchBehaviourTest, AnOlderStoreVersionGivesNoNotice) {
    launchWithStoreVersion(standin::StoreLookupModes::Mode::Older, false);
}

TEST_F(LaunchBehaviourTest, TheRateCardRespectsNeverShowAndARatedVersion) {
    const std::string version = platform::Bundle::main().shortVersion();
    const struct {
        const char* name;
        Json extra;
        bool shown;
    } cases[] = {
        {"by chance", Json::object(), true},
        {"never again", {{"neverShow", "yes"}}, false},
        {"rated", {{"evaluate" + version, "1"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json config = {{"page" + version, "1"}, {"isSprcialty", "1"}};
        config.update(c.extra);
        ASSERT_TRUE(ApplicationConfig::write(config));
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(app);
        launch();
        const auto views = app->window()->subviews();  // a copy: removing changes the window's list
        bool shown = false;
        for (const auto& view : views) {
            if (view->className() != "NTWriteCommentView") continue;
            shown = true;
            view->removeFromSuperview();
        }
        EXPECT_EQ(shown, c.shown);
        app->cancelStartupRequests();
    }
}

}  // namespace
}  // namespace paperlark::testing
