// Every request the application makes synchronously on the main thread, with the service hanging on it:
// the window keeps drawing all along and a tap made meanwhile reaches no screen afterwards. The frame
// gaps (real time between drawn frames, from the call to its return) are printed for each request.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "app/tests/AppScreenTest.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/SyncWaitDriver.h"
#include "platform/ui/Button.h"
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

const std::vector<SlowRequest>& slowRequests() {
    static const std::vector<SlowRequest> requests = {
        {"specialty save", standin::paths::kUserNew, "SaveSpecialtyByDeviceID",
         [](AppDelegate&) { NTDataService::initTheService()->setPostSpecialtyWithData(Json::array({309})); }},
        {"device registration", standin::paths::kUser, "DeviceRegister",
         [](AppDelegate&) { QDVDeviceSync::initWithParams(); }},
        {"full-text check", standin::paths::kLiterature, "DownloadPDF",
         [](AppDelegate&) {
             NTDataService::initTheService()->DataSyncServiceWithParams(Json{{"m", "DownloadPDF"}, {"attachId", "1"}},
                                                                        ServletAddress::literature(), {}, {});
         }},
        {"user status query", standin::paths::kUserNew, "GetLoginBasicUserInfo",
         [](AppDelegate&) { NewShare::getUserStatus(); }},
        {"user type query", standin::paths::kUserNew, "getUserInfo", [](AppDelegate&) { NewShare::getuserdata(); }},
        {"push-user binding", standin::paths::kMessageBaidu, "BindBaiduUserID",
         [](AppDelegate& app) {
             platform::PropertyList::write(platform::Sandbox::caches() + "/pushUserData.plist",
                                           Json{{"channelid", "c1"}, {"userid", "u1"}});
             app.bingUserData();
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
        // The driver counts frames over the whole test.
        const int framesBefore = platform::SyncWaitDriver::frames();
        platform::SyncWaitDriver::during([&] {
            frames.push_back(Clock::now());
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
        EXPECT_FALSE(services.server->requestsFor(request.path, request.m).empty());
    }
    tap(button);
    EXPECT_EQ(delivered, 1) << "taps after the waits reach the screen again";
}

}  // namespace
}  // namespace paperlark::testing
