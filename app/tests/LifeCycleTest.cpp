#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "account/NewShare.h"
#include "account/QDVAESCrypt.h"
#include "account/StatisticsService.h"
#include "account/StatisticsVisit.h"
#include "account/UserRecord.h"
#include "app/AppDelegate.h"
#include "app/tests/LaunchingAppTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/NTLiteratureStatistics.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/StatisticsServlet.h"

namespace paperlark::testing {
namespace {

namespace fs = std::filesystem;

class LifeCycleTest : public LaunchingAppTest {
protected:
    LifeCycleTest() : LaunchingAppTest(0) {}
    void SetUp() override {
        LaunchingAppTest::SetUp();
        ApplicationConfig::set("isSprcialty", "1", true);
    }
    std::vector<std::string> visitFiles() const {
        // What the disk writer holds (the main thread queues its writes) is written before the folder is read.
        platform::CacheFiles::settleForTesting();
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(StatisticsVisit::folder(), error))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        return names;
    }
    void writeVisit(const std::string& name) const {
        platform::Sandbox::ensureDirectory(StatisticsVisit::folder());
        ASSERT_TRUE(platform::PropertyList::write(StatisticsVisit::folder() + "/" + name,
                                                  platform::Json{{"staticEventList", ""}}));
    }
    std::size_t uploads() const { return standin::StatisticsServlet::records(*server).size(); }
    bool uploadsSettle() {
        return platform::BackgroundThreads::waitAll() && (platform::RunLoop::main().runPending(), true);
    }
};

// Each row: pictures only on Wi-Fi, the network, whether the waiting visit is sent at launch.
TEST_F(LifeCycleTest, LaunchUploadsTheWaitingVisitsWhenUploadsMayRun) {
    struct Case {
        bool wifiOnly;
        platform::NetworkStatus network;
        bool sent;
    } cases[] = {{false, platform::NetworkStatus::ViaWWAN, true},
                 {true, platform::NetworkStatus::ViaWiFi, true},
                 {true, platform::NetworkStatus::ViaWWAN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wifiOnly) + " " + std::to_string(int(c.network)));
        server->clearLog();
        platform::Sandbox::removePath(StatisticsVisit::folder());
        writeVisit("2024-01-01 08:00:00.plist");
        app->appServices().settings().setLoadImageOn3GWith(c.wifiOnly);
        platform::Reachability::shared().setStatus(c.network);
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(app);
        launch();
        ASSERT_TRUE(uploadsSettle());
        app->cancelStartupRequests();
        EXPECT_EQ(uploads(), c.sent ? 1u : 0u);
        EXPECT_EQ(visitFiles().empty(), c.sent);
    }
}

TEST_F(LifeCycleTest, BackgroundEndsTheVisitAndForegroundSendsIt) {
    launch();
    ASSERT_TRUE(uploadsSettle());
    server->clearLog();
    NTLiteratureStatistics::pageWithViewID(app->context().session().getUserID(), "A1", 1000);
    platform::Application::shared().enterBackground();
    ASSERT_EQ(visitFiles().size(), 1u);
    EXPECT_TRUE(ApplicationConfig::value("endTime").is_string());
    // The article statistics stay on the device.
    EXPECT_FALSE(NTLiteratureStatistics::getDataFromTable().is_null());

    platform::Application::shared().enterForeground();
    ASSERT_TRUE(uploadsSettle());
    EXPECT_EQ(uploads(), 1u);
    EXPECT_TRUE(visitFiles().empty());
    // Two returns in a row never send one visit twice.
    platform::Application::shared().enterBackground();
    platform::Application::shared().enterForeground();
    platform::Application::shared().enterForeground();
    ASSERT_TRUE(uploadsSettle());
    EXPECT_EQ(uploads(), 2u);
}

// A visit the service keeps turning down stays through any number of returns to the foreground: its
// refusals count by launches, and it goes only once the launches that refused it reach the most.
TEST_F(LifeCycleTest, ARefusedVisitIsCountedByLaunchesNotByReturnsToTheForeground) {
    platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWiFi);
    const std::string refused = "2024-01-01 08:00:00.plist";
    platform::Sandbox::ensureDirectory(StatisticsVisit::folder());
    ASSERT_TRUE(platform::PropertyList::write(StatisticsVisit::folder() + "/" + refused,
                                              platform::Json{{"staticEventList", "refused"}}));
    // The service turns that visit down every time and takes the others.
    auto original = server->handler(standin::paths::kStatistics, "record");
    ASSERT_TRUE(original);
    server->handle(standin::paths::kStatistics, "record", [original](const standin::Request& request) {
        if (request.param("data").find("\"refused\"") != std::string::npos) return standin::Reply::failure("拒绝");
        return original(request);
    });
    const auto tries = [&] {
        std::size_t n = 0;
        for (const auto& request : server->requestsFor(standin::paths::kStatistics, "record"))
            if (request.param("data").find("\"refused\"") != std::string::npos) ++n;
        return n;
    };
    const auto kept = [&] {
        const auto files = visitFiles();
        return std::find(files.begin(), files.end(), refused) != files.end();
    };
    launch();
    ASSERT_TRUE(uploadsSettle());
    app->cancelStartupRequests();
    ASSERT_EQ(tries(), 1u);
    // A refusal lasting minutes: the reader leaves the application and comes back again and again.
    for (int back = 1; back <= 2 * StatisticsService::kMaxRefusedLaunches; ++back) {
        platform::Application::shared().enterBackground();
        platform::Application::shared().enterForeground();
        ASSERT_TRUE(uploadsSettle());
        ASSERT_EQ(tries(), std::size_t(1 + back)) << "each return tries again";
        ASSERT_TRUE(kept()) << "dropped after " << back << " returns within one launch";
    }
    // Launches: kept until the last allowed one refused it too.
    for (int launches = 2; launches <= StatisticsService::kMaxRefusedLaunches; ++launches) {
        SCOPED_TRACE(launches);
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(app);
        launch();
        ASSERT_TRUE(uploadsSettle());
        app->cancelStartupRequests();
        EXPECT_EQ(kept(), launches < StatisticsService::kMaxRefusedLaunches);
    }
}

TEST_F(LifeCycleTest, TokenStartsTheHostRegistrationWithIt) {
    launch();
    platform::Application::shared().receiveDeviceToken(std::string("\x0f\x10", 2));
    auto carriesToken = [&] {
        for (const auto& r : server->requestsFor(standin::paths::kUser, "DeviceRegister")) {
            auto plain = QDVAESCrypt::qdvdecrypt(r.param("deviceInfo"), platform::Settings::shared().cipherPassword());
            if (plain && plain->ends_with(",0f10")) return true;
        }
        return false;
    };
    EXPECT_TRUE(waitFor(carriesToken));
}

TEST_F(LifeCycleTest, WidgetsSeeTheApplicationsWindowScreenAndTheSessionItsState) {
    platform::Screen::main().setCurrentMode(platform::ScreenMode::Pixels640x960);
    app->appServices().settings().setLoadImageOn3GWith(true);
    platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWWAN);
    launch();
    const auto& display = ViewDisplay::of(app->context());
    EXPECT_EQ(display.firstWindow(), platform::Application::shared().windows().at(0));
    EXPECT_EQ(display.firstWindow(), app->window());
    EXPECT_EQ(display.screenSize().height, 480);
    ASSERT_TRUE(display.screenModePixels());
    EXPECT_EQ(display.screenModePixels()->height, 960);
    EXPECT_FALSE(app->context().device().isWiFiConnect());
    platform::Screen::main().setCurrentMode(platform::ScreenMode::None);
    EXPECT_FALSE(display.screenModePixels());
}

TEST_F(LifeCycleTest, ALoggedInLaunchKeepsTheStoredLoginAndAsksWithTheUsersKey) {
    // A user the service knows, logged in on this device: the user centre's record and key store.
    Session::install(nullptr);
    const std::string key = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
    NewShare::saveSessionKey(key);
    ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(standin::UserAccounts::kDoctorId)));
    NewShare::setLogin();
    ASSERT_TRUE(session().isLoggedIn());
    launch();
    auto sentWith = [&](const char* m) {
        std::vector<std::string> keys;
        for (const auto& r : server->requests())
            if (r.param("m") == m) keys.push_back(r.param("sessionKey"));
        return keys;
    };
    // The launch's steps for a logged-in user: the key's renewal, the favourites, the user's data.
    ASSERT_TRUE(waitFor([&] {
        return !sentWith("DeviceRegister").empty() && !sentWith("GetLiteratureListByUserFav").empty() &&
               !sentWith("getUserInfo").empty();
    }));
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
    EXPECT_EQ(sentWith("DeviceRegister"), std::vector<std::string>{key}) << "a renewal of the user's key";
    // The favourites and the user's data follow the renewal, with the key it brought (the service has
    // dropped the one it replaced).
    const std::string renewed = UserRecord::usableKey(UserRecord::readKey()).value_or("");
    EXPECT_NE(renewed, key);
    EXPECT_EQ(services.accounts->userOf(renewed), standin::UserAccounts::kDoctorId);
    EXPECT_EQ(sentWith("GetLiteratureListByUserFav"), std::vector<std::string>{renewed});
    EXPECT_EQ(sentWith("getUserInfo"), std::vector<std::string>{renewed});
    // Read back from the user record on disk, not from the launch's memory.
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(UserRecord::text(UserRecord::read(), "userID"), std::to_string(standin::UserAccounts::kDoctorId));
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_TRUE(app->TabBar()) << "a logged-in user goes straight to the frame";
    app->cancelStartupRequests();
}

// Each row: the card's button, whether this version is then recorded as rated and the store opened.
TEST_F(LifeCycleTest, RateCardTakesTouchesUntilOneOfItsButtonsClosesIt) {
    for (const auto& [title, rated] : {std::pair{"给个好评", true}, std::pair{"下次再说", false}}) {
        SCOPED_TRACE(title);
        ApplicationConfig::set("page1.6.1", "1", true);
        ApplicationConfig::update([](platform::Json& d) { d.erase("evaluate1.6.1"); }, false);
        AppDelegate::setRandomSource([] { return 2u; });
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(app);
        launch();
        app->cancelStartupRequests();
        platform::RunLoop::main().advance(4);  // the launch picture has gone
        auto window = app->window();
        auto topmost = window->subviews().back();
        ASSERT_EQ(topmost->className(), "NTWriteCommentView");
        // The veil covers the window: a touch on the frame's content lands on the card.
        EXPECT_EQ(window->hitTest({160, 200}), topmost);
        EXPECT_EQ(topmost->subviews().at(0)->frame().origin.y, window->bounds().size.height - 170);
        auto button = std::dynamic_pointer_cast<platform::Button>(platform::ViewQuery::findText(title));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size.width, 290);
        ASSERT_TRUE(tapOn(button));
        EXPECT_NE(window->subviews().back(), topmost);
        EXPECT_EQ(ApplicationConfig::value("evaluate1.6.1") == "1", rated);
        EXPECT_EQ(platform::Application::shared().openedURLs().size(), rated ? 1u : 0u);
    }
}

}  // namespace
}  // namespace paperlark::testing
