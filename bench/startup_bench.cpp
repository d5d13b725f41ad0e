// From launch to the first drawn frame of the tab frame, headless, against a local stand-in: in this
// process (the reference), and as a whole process of its own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// The whole process, from exec to the first drawn frame of the launch picture (the benchmark's time)
// and to the first drawn tab frame, headless against the same stand-in. A later start: the sandbox of
// a first run (which leaves the specialty chooser) is used again. The tab frame waits for the launch
// picture's own 3.5 s (shown 3 s, faded in 0.5 s); frame_after_picture_ms is what comes on top. Next
// to it, the program's exec to exit when it only prints its usage (loading alone).
static bool runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The frame times the program wrote, in nanoseconds on the steady clock, by name.
static std::map<std::string, long long> frameTimes(const std::string& path) {
    std::map<std::string, long long> times;
    std::ifstream in(path);
    std::string name;
    long long nanoseconds = 0;
    while (in >> name >> nanoseconds) times.emplace(name, nanoseconds);
    return times;
}

static void BM_ProcessToFirstFrame(benchmark::State& state) {
    char pattern[] = "/tmp/paperlark-bench-process-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    const std::string root = pattern;
    auto services = standin::Services::start(root + "/standin");
    const std::string times = root + "/frames.txt";
    // No screenshots: a frame counts as drawn once rendered, not once written as a picture file.
    const std::vector<std::string> command = {
        PAPERLARK_PROGRAM, "--headless",      "--service",     services.server->baseUrl(),
        "--sandbox",       root + "/sandbox", "--frame-times", times};
    if (!runProgram(command)) state.SkipWithError("the first start failed");
    double frameSum = 0;
    double launchCpuSum = 0;
    for (auto _ : state) {
        std::filesystem::remove(times);
        const long long start =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        const bool ran = runProgram(command);
        auto marks = frameTimes(times);
        if (!ran || !marks.count("launch") || !marks.count("frame")) {
            state.SkipWithError("the program did not report its frames");
            break;
        }
        state.SetIterationTime(static_cast<double>(marks["launch"] - start) / 1e9);
        frameSum += static_cast<double>(marks["frame"] - start) / 1e6;
        launchCpuSum += static_cast<double>(marks["launch-cpu"]) / 1e6;
    }
    if (state.iterations() > 0) {
        const double frame = frameSum / static_cast<double>(state.iterations());
        state.counters["tab_frame_ms"] = frame;
        state.counters["frame_after_picture_ms"] = frame - 3500.0;
        // The processor time of the process up to the first frame, its loading included: less
        // disturbed by a busy machine than the wall times.
        state.counters["launch_cpu_ms"] = launchCpuSum / static_cast<double>(state.iterations());
    }
    // The reference: the same program from exec to its exit when it only prints its usage, i.e. the
    // loading of the program and its libraries, which every start pays before it does anything.
    double floor = 0;
    constexpr int kFloorRuns = 5;
    for (int i = 0; i < kFloorRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        runProgram({PAPERLARK_PROGRAM, "--usage"});
        floor += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["exec_to_exit_usage_ms"] = floor / kFloorRuns;
    services.server->stop();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ProcessToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
