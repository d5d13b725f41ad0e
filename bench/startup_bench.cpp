// From launch to the first drawn frame of the tab frame, headless, against a local stand-in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppDelegate.h"
#include "core/data/ApplicationConfig.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "stand-in/Services.h"

static void BM_LaunchToFirstFrame(benchmark::State& state) {
    char pattern[] = "/tmp/paperlark-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    const std::string root = pattern;
    auto services = standin::Services::start(root + "/standin");
    platform::Settings::shared().setServiceBase(services.server->baseUrl());
    for (auto _ : state) {
        state.PauseTiming();
        platform::RunLoop::reset(true);
        platform::NotificationCenter::reset();
        platform::Sandbox::setRoot(root + "/sandbox-" + std::to_string(state.iterations()));
        platform::UserDefaults::reset();
        paperlark::ApplicationConfig::set("isSprcialty", "1", true);
        platform::Application::shared().reset();
        paperlark::AppDelegate::resetShared();
        state.ResumeTiming();

        auto delegate = paperlark::AppDelegate::init();
        platform::Application::shared().setDelegate(delegate);
        platform::Application::shared().launch();
        platform::RunLoop::main().advance(3.6);  // the launch picture's time and fade
        auto surface = platform::Renderer::renderView(*delegate->window(), {320, 568}, 2);
        benchmark::DoNotOptimize(surface);

        state.PauseTiming();
        delegate->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        state.ResumeTiming();
    }
    services.server->stop();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
