// A synchronous request on the main thread, with the service hanging on it:
// the window keeps drawing all along, the main loop's timers keep firing, and a tap made meanwhile reaches
// no screen afterwards. A first start does not wait at all: its chooser and frame are drawn while the
// registration hangs, and what needs the key waits for it. The log-out does not wait either (DeviceKeyAppTest).
// Each asks the service once. The times themselves (frame gaps, timer delays, the window's first frame and
// screen) are measured by bench/freeze_bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "account/NewShare.h"
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/URLConnection.h"
#include "platform/testing/SyncWaitDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

struct SlowRequest {
    const char* name;
    const char* path;
    const char* m;
    std::function<void(AppDelegate& app)> make;
};

// The frame at which the hung reply is let go (about 100 ms of waiting), and the one a tap is made at.
constexpr int kReleaseFrame = 6;
constexpr int kTapFrame = 2;
constexpr double kFrameSeconds = 0.016;

const std::vector<SlowRequest>& slowRequests() {
    // The device's registration, the status and type questions, the push-user binding (DeviceKeyAppTest,
    // KeylessEntryTest) and the data service's blocking send (refused there) no longer wait on the main
    // thread: what is left is the platform's synchronous send itself, which the host keeps drawing beside.
    static const std::vector<SlowRequest> requests = {
        {"synchronous send", standin::paths::kLiterature, "DownloadPDF",
         [](AppDelegate&) {
             platform::URLConnection::sendSynchronous(platform::URLRequest::requestWithURL(
                 ServletAddress::literature() + "?m=DownloadPDF&attachId=1&sessionKey=slow-service-key", 15.0));
         }},
    };
    return requests;
}

class SlowServiceWaitTest : public AppScreenTest {};

TEST_F(SlowServiceWaitTest, EverySynchronousRequestKeepsTheWindowDrawingAndDropsTapsMadeMeanwhile) {
    // A screen with a button behind the wait, as the screen that made the request would be.
    auto screen = platform::ViewController::create();
    auto button = platform::Button::create({100, 200, 120, 44});
    int delivered = 0;
    button->addHandler(
        screen, [&](platform::Control&) { ++delivered; }, platform::TouchUpInside);
    screen->view()->addSubview(button);
    show(screen);
    settle();
    tap(button);
    ASSERT_EQ(delivered, 1) << "the button takes taps outside a wait";
    NewShare::setSessionKey("slow-service-key");

    for (const auto& request : slowRequests()) {
        SCOPED_TRACE(request.name);
        delivered = 0;
        services.server->setFailure(request.path, request.m, standin::Failure::hang());
        std::vector<Clock::time_point> frames;
        int tapsMade = 0;
        bool released = false;
        // A timer of the screen (a banner turning, a sound's clock) at the frame rate.
        int fired = 0;
        auto timer = platform::Timer::scheduledTimer(kFrameSeconds, true, [&] { ++fired; });
        int firedDuringWait = 0;
        // The driver counts frames over the whole test.
        const int framesBefore = platform::SyncWaitDriver::frames();
        platform::SyncWaitDriver::during([&] {
            frames.push_back(Clock::now());
            firedDuringWait = fired;
            // The loop's clock goes on as a real one would between two frames.
            auto& loop = platform::RunLoop::main();
            loop.clock().setNow(loop.now() + kFrameSeconds);
            const int frame = platform::SyncWaitDriver::frames() - framesBefore;
            if (frame == kTapFrame) {
                tap(button);
                ++tapsMade;
            }
            if (!released && frame >= kReleaseFrame && services.server->hungCount() > 0) {
                services.server->clearFailures();
                services.server->releaseHung();
                released = true;
            }
        });
        const auto started = Clock::now();
        request.make(*app);
        const auto ended = Clock::now();
        platform::SyncWaitDriver::during(nullptr);
        timer->invalidate();
        services.server->clearFailures();

        // Gaps from the call to the first frame, between frames, and from the last frame to the return.
        double maxGap = 0;
        auto previous = started;
        for (const auto& at : frames) {
            maxGap = std::max(maxGap, std::chrono::duration<double, std::milli>(at - previous).count());
            previous = at;
        }
        maxGap = std::max(maxGap, std::chrono::duration<double, std::milli>(ended - previous).count());
        const double waited = std::chrono::duration<double, std::milli>(ended - started).count();
        settle();
        advance(1);
        std::printf("sync wait %-20s frames %3d  max gap %6.1f ms  waited %7.1f ms  taps made %d, delivered %d\n",
                    request.name, platform::SyncWaitDriver::frames() - framesBefore, maxGap, waited, tapsMade,
                    delivered);
        EXPECT_TRUE(released) << "the request reached the service and hung there";
        EXPECT_GE(static_cast<int>(frames.size()), kReleaseFrame) << "the window kept drawing while it waited";
        EXPECT_EQ(tapsMade, 1);
        EXPECT_EQ(delivered, 0) << "a tap made during the wait reached the screen afterwards";
        EXPECT_GE(firedDuringWait, kReleaseFrame - 2) << "the timer kept firing while the request waited";
        EXPECT_FALSE(services.server->requestsFor(request.path, request.m).empty());
    }
    tap(button);
    EXPECT_EQ(delivered, 1) << "taps after the waits reach the screen again";
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

class SlowServicePathsTest : public AppScreenTest {
protected:
    std::size_t registrations() const {
        return services.server->requestsFor(standin::paths::kUser, "DeviceRegister").size();
    }
    // The wallpaper over the window while the launch picture shows.
    std::shared_ptr<platform::View> launchPicture() const {
        for (const auto& view : app->window()->subviews())
            if (view->className() == "wallpaperView") return view;
        return nullptr;
    }
};

TEST_F(SlowServicePathsTest, AFirstStartWhoseRegistrationAndSaveHangDrawsTheChooserAndTheFrameAtOnce) {
    // A new device (the real user centre, no key, logged out): the registration and the save hang.
    Session::install(nullptr);
    services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::hang());
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
    // A wait of the main thread would draw its frames through the driver: none may come (one that does
    // lets the service go, so that the test ends).
    int waitFrames = 0;
    platform::SyncWaitDriver::during([&] {
        ++waitFrames;
        services.server->clearFailures();
        services.server->releaseHung();
    });
    launch();
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the registration went out";
    advance(3.5);  // the launch picture's three seconds and its fading
    EXPECT_FALSE(launchPicture());
    advance(0.5);
    // Within a second of the picture's end the chooser is drawn, while the registration still hangs.
    EXPECT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    EXPECT_TRUE(isShowing("选择感兴趣的专科\n与喜欢的文献不期而遇"));
    EXPECT_EQ(services.server->hungCount(), 1);
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    // The frame comes at once; what needs the device key waits for it, not the window.
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    EXPECT_TRUE(isShowing("首页"));
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").empty());
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty());
    EXPECT_EQ(registrations(), 1u);

    // The registration answers: the save goes with the key it brought; the feed, which lists the chosen
    // fields, waits for the save's answer while the frame stays.
    services.server->clearFailure(standin::paths::kUser, "DeviceRegister");
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] {
        return !services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").empty() &&
               services.server->hungCount() == 1;
    }));
    const std::string key = session().storedSessionKey().value_or("");
    ASSERT_FALSE(key.empty());
    const auto saves = services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].param("sessionKey"), key);
    EXPECT_EQ(saves[0].param("idArr"), "309,");
    advance(1);
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty())
        << "the feed went before the choice was answered";
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] {
        return !services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty();
    }));
    EXPECT_EQ(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID")[0].param(
                  "sessionKey"),
              key);
    ASSERT_TRUE(waitIdle());
    platform::SyncWaitDriver::during(nullptr);
    EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
    EXPECT_EQ(registrations(), 1u);
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size(), 1u);
    EXPECT_EQ(waitFrames, 0) << "the main thread waited on the service";
}

// A short message tells and takes no tap: a tap on a tab while the chooser's lost save is said goes to the tab.
TEST_F(SlowServicePathsTest, ATapOnATabWhileAShortMessageShowsIsTaken) {
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::drop());
    launchPastPicture();
    ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(runUntil([&] { return isShowing(NTSpecialtiesViewController::kChoiceNotSaved); }));
    EXPECT_EQ(app->TabBar()->selectedIndex(), 0);
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(1)));
    EXPECT_TRUE(isShowing(NTSpecialtiesViewController::kChoiceNotSaved)) << "the message still shows";
    EXPECT_EQ(app->TabBar()->selectedIndex(), 1) << "the tap under the message was taken";
    ASSERT_TRUE(waitIdle());
}

TEST_F(SlowServicePathsTest, ALaunchWhoseRegistrationGetsNoAnswerDoesNotAskItAgainAtOnce) {
    Session::install(nullptr);
    ApplicationConfig::set("isSprcialty", true, true);
    services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    // The start's requests that want a key wait for the next try instead of registering again at once,
    // and none goes without a key.
    EXPECT_EQ(registrations(), 1u);
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "GetAdpicPaperList").empty());
}

TEST_F(SlowServicePathsTest, ALogOutWhoseRegistrationGetsNoAnswerAsksItOnce) {
    Session::install(nullptr);
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    advance(5);  // the greeting on the me page is read and gone
    ASSERT_TRUE(tapText("退出登录"));
    const std::size_t before = registrations();
    services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
    ASSERT_TRUE(tapAlertButton("退出"));
    EXPECT_TRUE(runUntil([&] { return isShowing(LoginFlows::kLoggedOut); }));
    ASSERT_TRUE(waitIdle());
    // The favourites reloaded after it went on without a key instead of registering again.
    EXPECT_EQ(registrations(), before + 1);
}

}  // namespace
}  // namespace paperlark::testing
