/*
 * Drives the shared application object through launch, state changes, notifications, URLs, windows
 * and screen settings, and checks what reaches its delegate and what it records. A recording
 * delegate turns callbacks into short strings, and the tests compare the log as a whole, so a
 * wrong order or an extra call fails as surely as a missing one. Application, screen and device
 * are singletons, which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PresentationHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Answers true where the application asks for a result. Launch options are kept apart from the
// log, so the life cycle test can compare plain words there and look into the options separately.
struct RecordingDelegate : ApplicationDelegate {
    std::vector<std::string> log;
    nlohmann::json options;
    bool applicationDidFinishLaunchingWithOptions(Application&, const nlohmann::json& o) override {
        options = o;
        log.push_back("launch");
        return true;
    }
    void applicationWillResignActive(Application&) override { log.push_back("resign"); }
    void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
    void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
    void applicationDidReceiveMemoryWarning(Application&) override { log.push_back("memory"); }
    void applicationWillTerminate(Application&) override { log.push_back("terminate"); }
    bool applicationOpenURL(Application&, const std::string& url, const std::string& source) override {
        log.push_back("open " + url + " from " + source);
        return true;
    }
    void applicationDidReceiveLocalNotification(Application&, const LocalNotification& n) override {
        log.push_back("local " + n.alertBody);
    }
    void applicationDidReceiveRemoteNotification(Application&, const nlohmann::json& info) override {
        // dump() without arguments writes compact JSON, so the strings expected in the log have no
        // spaces between tokens.
        log.push_back("remote " + info.dump());
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& t) override {
        log.push_back("token " + t);
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& e) override {
        log.push_back("token failed " + e);
    }
};

// GoogleTest builds a new fixture object for each test, which gives each one an empty log. The
// singletons outlive it, so they are reset before the test and again after it, leaving no state
// for other suites in the same process.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        Device::current().reset();
        Screen::main().reset();
        app.reset();
        app.setDelegate(delegate);
    }
    void TearDown() override {
        app.reset();
        Screen::main().reset();
        Device::current().reset();
    }
    Application& app = Application::shared();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

}  // namespace

TEST_F(ApplicationTest, LifeCycleCallsTheDelegateInTheSystemsOrder) {
    // Launching logs "launch" and "active". Going to the background from the active state logs
    // "resign" before "background", and the repeated call adds nothing. Coming back logs
    // "foreground" and "active" from a single call. The explicit resign and activate calls add one
    // entry each, then come "memory" and "terminate", which makes ten.
    app.launch({{"source", "test"}});
    EXPECT_EQ(delegate->options["source"], "test");
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.enterBackground();
    app.enterBackground();  // already there
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterForeground();
    app.resignActive();
    app.becomeActive();
    app.memoryWarning();
    app.terminate();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"launch", "active", "resign", "background", "foreground",
                                                       "active", "resign", "active", "memory", "terminate"}));
    app.launch();  // only once
    EXPECT_EQ(delegate->log.size(), 10u);
}

TEST_F(ApplicationTest, NotificationsAndURLsFromOutsideReachTheDelegate) {
    app.launch();
    // Drops the entries made by launching, so the comparison at the end covers only the events
    // sent below.
    delegate->log.clear();
    EXPECT_TRUE(app.openURLFromOutside("paperlark://article/12", "com.example.mail"));
    app.receiveRemoteNotification({{"aps", {{"badge", 2}}}});
    app.registerForRemoteNotificationTypes(RemoteNotificationBadge | RemoteNotificationAlert);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    app.receiveDeviceToken("abc");
    app.failRemoteRegistration("no network");
    LocalNotification n;
    n.alertBody = "下载完成";
    app.presentLocalNotificationNow(n);
    // Presenting and scheduling the same notification give one "local" entry between them, and
    // each of the two lists holds one item.
    app.scheduleLocalNotification(n);
    EXPECT_EQ(app.presentedLocalNotifications().size(), 1u);
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"open paperlark://article/12 from com.example.mail",
                                                       "remote {\"aps\":{\"badge\":2}}", "token abc",
                                                       "token failed no network", "local 下载完成"}));
}

// Negative numbers are stored as 0 rather than refused. The last row, 12, shows that an ordinary
// value is taken again after a clamped one.
TEST_F(ApplicationTest, BadgeNeverGoesBelowZero) {
    struct Case {
        long set, expect;
    } cases[] = {{5, 5}, {0, 0}, {-1, 0}, {-100, 0}, {12, 12}};
    for (auto& c : cases) {
        app.setApplicationIconBadgeNumber(c.set);
        EXPECT_EQ(app.applicationIconBadgeNumber(), c.expect) << c.set;
    }
}

// The scheme decides: upper-case HTTPS is accepted, while javascript, text without a scheme, an
// empty string and an empty scheme before the colon are refused. openURL must agree with
// canOpenURL for each row, and a refused address must leave no trace in the record.
TEST_F(ApplicationTest, OpenedURLsAreRecordedWhenSomeoneCanOpenThem) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://example.com/a", true}, {"HTTPS://example.com", true}, {"tel:10086", true}, {"mailto:a@b.c", true},
        {"javascript:alert(1)", false}, {"no scheme", false},          {"", false},         {":x", false}};
    std::vector<std::string> expected;
    for (auto& c : cases) {
        EXPECT_EQ(app.canOpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(app.openURL(c.url), c.opens) << c.url;
        // The expected record is built from the table itself, in call order, so a new row needs no
        // second list.
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(app.openedURLs(), expected);
}

TEST_F(ApplicationTest, UncaughtHandlerGetsNameReasonAndStackAndReturnsThePreviousOne) {
    std::string seen;
    std::size_t frames = 0;
    // The handler holds references to seen and frames, so it has to be taken out again before this
    // test returns; the later call with nullptr does that. The result is the handler installed
    // before, which is empty here because the fixture has reset the application.
    auto first = app.setUncaughtExceptionHandler(
        [&](const std::string& name, const std::string& reason, const std::vector<std::string>& stack) {
            seen = name + ": " + reason;
            frames = stack.size();
        });
    EXPECT_FALSE(first);
    app.raiseUncaught("NSRangeException", "index 3 beyond bounds");
    EXPECT_EQ(seen, "NSRangeException: index 3 beyond bounds");
    EXPECT_GT(frames, 0u);
    auto previous = app.setUncaughtExceptionHandler(nullptr);
    EXPECT_TRUE(previous);
    app.raiseUncaught("Other", "no handler: nothing happens");
    // The text from the first exception is still there, which shows that the removed handler was
    // not called for the second one.
    EXPECT_EQ(seen, "NSRangeException: index 3 beyond bounds");
}

TEST_F(ApplicationTest, WindowsKeepTheirOrderAndTheKeyWindowHostsAlerts) {
    auto main = Window::create(), overlay = Window::create();
    main->makeKeyAndVisible();
    // The level is set before the overlay is shown, so the window is listed with its higher level
    // from the start.
    overlay->setWindowLevel(kWindowLevelStatusBar);
    overlay->makeKeyAndVisible();
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{main, overlay}));
    EXPECT_EQ(app.keyWindow(), overlay);
    // Key status and list order are independent: main becomes key again and hosts the alert, while
    // it stays first in the list, below the overlay.
    main->makeKeyWindow();
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_EQ(app.windows()[0], main);
    EXPECT_EQ(presentationHost(), main);
    auto alert = AlertView::create("提示", "内容", {}, "确定");
    EXPECT_TRUE(alert->show());
    EXPECT_EQ(alert->superview(), main);
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ApplicationTest, StatusBarAndNetworkIndicator) {
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::Default);
    app.setStatusBarStyle(StatusBarStyle::LightContent, true);
    app.setStatusBarHidden(true, StatusBarAnimation::Fade);
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    // Hiding the bar brings its height to 0, and Window::contentFrame takes its top offset from
    // this value.
    EXPECT_EQ(app.statusBarHeight(), 0);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    app.reset();
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
}

TEST_F(ApplicationTest, ScreenModesScaleAndBrightness) {
    auto& screen = Screen::main();
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(screen.scale(), 2);
    EXPECT_EQ(screen.currentModeSize(), (Size{640, 1136}));
    // Points are the mode's pixels divided by the scale: 750x1334 at 2 gives 375x667, and
    // 1242x2208 at 3 gives 414x736. The None row must stay last, directly after the 1242x2208 row,
    // because it expects that mode's size and scale to remain in force. The mode size of 0x0
    // checked after the loop also depends on None being the last mode set.
    struct Case {
        ScreenMode mode;
        Size points;
        float scale;
    } cases[] = {{ScreenMode::Pixels640x960, {320, 480}, 2},
                 {ScreenMode::Pixels750x1334, {375, 667}, 2},
                 {ScreenMode::Pixels1242x2208, {414, 736}, 3},
                 {ScreenMode::None, {414, 736}, 3}};
    for (auto& c : cases) {
        screen.setCurrentMode(c.mode);
        EXPECT_EQ(screen.bounds().size, c.points);
        EXPECT_EQ(screen.scale(), c.scale);
    }
    EXPECT_EQ(screen.currentModeSize(), (Size{0, 0}));
    screen.setBrightness(0.3f);
    EXPECT_FLOAT_EQ(screen.brightness(), 0.3f);
    // Brightness is held between 0 and 1, so 7 is stored as 1 and -1 as 0.
    screen.setBrightness(7);
    EXPECT_EQ(screen.brightness(), 1);
    screen.setBrightness(-1);
    EXPECT_EQ(screen.brightness(), 0);
    // The version set through the screen is also the one the device reports. With 6.1 content no
    // longer runs under the status bar, which is the case where Window::contentFrame leaves room
    // for it. The fixture's reset keeps this version from reaching later tests.
    screen.setSystemVersion("6.1");
    EXPECT_FALSE(screen.barsUnderStatusBar());
    EXPECT_EQ(Device::current().systemVersion(), "6.1");
}
