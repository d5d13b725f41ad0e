// The freeze check: the application against a local stand-in that holds every synchronous method for a
// while, the launch included, on the real clock. While a request waits the window is drawn (the wait's
// hook renders it, as the desktop host does), a repeating timer of the frame's period keeps firing and a
// tap is made. The program fails (exit status 1) when a frame gap exceeds 100 ms, the timer fires more
// than 100 ms late, the window's first frame comes later than 1 s after the launch began, or the tap made
// during a wait reaches its button afterwards. Counters: the largest gap, the largest timer delay, the
// first frame, the frames drawn during the waits.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SyncWait.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Json;

constexpr double kMaxGapMs = 100;
constexpr double kMaxTimerDelayMs = 100;
constexpr double kMaxFirstFrameMs = 1000;
constexpr double kTimerSeconds = 0.016;
// How long the stand-in holds each synchronous method.
constexpr double kHoldSeconds = 0.4;

bool failedCheck = false;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// What one run saw.
struct Watch {
    std::vector<Clock::time_point> frames;
    std::vector<Clock::time_point> fires;
    int tapsMade = 0;
    int delivered = 0;
    double maxGap = 0;
    double maxTimerDelay = 0;

    void note(std::vector<Clock::time_point>& times, double& largest, double allowance) {
        for (std::size_t i = 1; i < times.size(); ++i)
            largest = std::max(largest, ms(times[i] - times[i - 1]) - allowance);
        times.clear();
    }
};

// The synchronous methods and how the application reaches each.
struct Held {
    const char* name;
    const char* path;
    const char* m;
    std::function<void(paperlark::AppDelegate&)> make;
};

const std::vector<Held>& heldMethods() {
    static const std::vector<Held> methods = {
        {"specialty save", standin::paths::kUserNew, "SaveSpecialtyByDeviceID",
         [](paperlark::AppDelegate&) {
             paperlark::NTDataService::initTheService()->setPostSpecialtyWithData(Json::array({309}));
         }},
        {"full-text check", standin::paths::kLiterature, "DownloadPDF",
         [](paperlark::AppDelegate&) {
             paperlark::NTDataService::initTheService()->DataSyncServiceWithParams(
                 Json{{"m", "DownloadPDF"}, {"attachId", "1"}}, paperlark::ServletAddress::literature(), {}, {});
         }},
        {"user status query", standin::paths::kUserNew, "GetLoginBasicUserInfo",
         [](paperlark::AppDelegate&) { paperlark::session().getUserStatus(); }},
        {"user type query", standin::paths::kUserNew, "getUserInfo",
         [](paperlark::AppDelegate&) { paperlark::session().queryUserType(); }},
        {"log-out registration", standin::paths::kUser, "DeviceRegister",
         [](paperlark::AppDelegate&) { paperlark::signOutOfSession(); }},
    };
    return methods;
}

void BM_FreezeCheck(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-freeze-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = pattern.c_str();
    auto services = standin::Services::start(root + "/standin");
    platform::Settings::shared().setServiceBase(services.server->baseUrl());
    Watch watch;
    double firstFrame = 0;
    int waitFrames = 0;
    for (auto _ : state) {
        platform::RunLoop::reset(false);
        platform::NotificationCenter::reset();
        platform::Sandbox::setRoot(root + "/sandbox-" + std::to_string(state.iterations()));
        platform::UserDefaults::reset();
        paperlark::ApplicationConfig::set("isSprcialty", "1", true);
        platform::Application::shared().reset();
        paperlark::AppDelegate::resetShared();
        paperlark::Session::install(nullptr);

        // A button on top of the window, as the screen that made the request would have.
        std::shared_ptr<platform::Window> window;
        auto button = platform::Button::create({100, 200, 120, 44});
        auto owner = std::make_shared<int>(0);
        button->addHandler(
            owner, [&](platform::Control&) { ++watch.delivered; }, platform::TouchUpInside);
        platform::SyncWait::setHook([&] {
            watch.frames.push_back(Clock::now());
            ++waitFrames;
            if (window) (void)platform::Renderer::renderView(*window, window->bounds().size, 1);
            if (window && watch.frames.size() == 2) {
                auto touch = platform::TouchDispatcher::makeTouch(
                    button->convertPointToView(button->bounds().center(), nullptr));
                window->sendTouches({touch}, platform::TouchPhase::Began);
                window->sendTouches({touch}, platform::TouchPhase::Ended);
                ++watch.tapsMade;
            }
        });
        auto timer = platform::Timer::scheduledTimer(kTimerSeconds, true, [&] { watch.fires.push_back(Clock::now()); });

        // The launch, logged out: the device registration is held.
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::delay(kHoldSeconds));
        auto delegate = paperlark::AppDelegate::init();
        platform::Application::shared().setDelegate(delegate);
        const auto launchStarted = Clock::now();
        platform::Application::shared().launch();
        window = delegate->window();
        (void)platform::Renderer::renderView(*window, window->bounds().size, 1);
        firstFrame = std::max(firstFrame, ms(Clock::now() - launchStarted));
        window->addSubview(button);
        auto& loop = platform::RunLoop::main();
        watch.frames.clear();
        watch.fires.clear();
        loop.runUntil([&] { return delegate->TabBar() != nullptr; }, 30);
        watch.note(watch.frames, watch.maxGap, 0);
        watch.note(watch.fires, watch.maxTimerDelay, kTimerSeconds * 1000);
        services.server->clearFailures();
        loop.advance(0.5);

        for (const auto& method : heldMethods()) {
            services.server->setFailure(method.path, method.m, standin::Failure::delay(kHoldSeconds));
            watch.frames.clear();
            watch.fires.clear();
            const auto started = Clock::now();
            watch.frames.push_back(started);
            method.make(*delegate);
            watch.frames.push_back(Clock::now());
            watch.note(watch.frames, watch.maxGap, 0);
            watch.note(watch.fires, watch.maxTimerDelay, kTimerSeconds * 1000);
            services.server->clearFailures();
            // Whatever the wait left for the loop runs now: a tap kept back would arrive here.
            loop.advance(0.1);
        }

        timer->invalidate();
        platform::SyncWait::setHook({});
        delegate->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        platform::TransferThreads::waitUntilIdle();
        loop.runPending();
        window->removeFromSuperview();
    }
    services.server->stop();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);

    state.counters["max_frame_gap_ms"] = watch.maxGap;
    state.counters["max_timer_delay_ms"] = watch.maxTimerDelay;
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["wait_frames"] = waitFrames;
    state.counters["taps_made"] = watch.tapsMade;
    state.counters["taps_delivered_after"] = watch.delivered;
    std::string failure;
    if (watch.maxGap > kMaxGapMs) failure += " a frame gap over 100 ms;";
    if (watch.maxTimerDelay > kMaxTimerDelayMs) failure += " a timer over 100 ms late;";
    if (firstFrame > kMaxFirstFrameMs) failure += " the window later than 1 s;";
    if (watch.delivered > 0) failure += " a tap made during a wait delivered afterwards;";
    if (watch.tapsMade == 0) failure += " no wait to tap in;";
    if (!failure.empty()) {
        failedCheck = true;
        std::fprintf(stderr, "freeze check failed:%s\n", failure.c_str());
        state.SkipWithError(("freeze check failed:" + failure).c_str());
    }
}
BENCHMARK(BM_FreezeCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failedCheck ? 1 : 0;
}
