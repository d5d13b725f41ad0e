// From launch to the first drawn frame of the tab frame, headless, against a local stand-in: in this
// process (the reference), and as a whole process of its own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "core/data/AppContext.h"
#include "core/data/ApplicationConfig.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "stand-in/Services.h"

// A folder of the bench's own under TMPDIR (else the system's temporary folder); empty when none can be made.
static std::string makeBenchFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// The bench's folder goes once nothing writes into it any more: the in-process launch's files the disk
// writer still holds are written first (a removal beside them would race the writer's temporary files).
static void removeBenchFolder(const std::string& root) {
    platform::CacheFiles::settleForTesting();
    platform::Sandbox::removePath(root);
}

static void BM_LaunchToFirstFrame(benchmark::State& state) {
    const std::string root = makeBenchFolder("paperlark-bench");
    if (root.empty()) {
        state.SkipWithError("no folder for the bench");
        return;
    }
    auto services = standin::Services::start(root + "/standin");
    platform::Settings::shared().setServiceBase(services.server->baseUrl());
    // The main thread's waits for the disk to flush (fsync), from the launch until its replies and
    // pictures have all come in: main_thread_fsyncs a launch; those after its first frame fail the run.
    std::uint64_t flushes = 0, flushesAfterFrame = 0, waits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint64_t flushesBefore = platform::Sandbox::flushesOnMainThread();
        platform::RunLoop::reset(true);
        platform::NotificationCenter::reset();
        platform::Sandbox::setRoot(root + "/sandbox-" + std::to_string(state.iterations()));
        const std::uint64_t waitsBefore = platform::CacheFiles::waitsOnMainThread();
        platform::UserDefaults::reset();
        paperlark::ApplicationConfig::set("isSprcialty", "1", true);
        platform::Application::shared().reset();
        paperlark::AppDelegate::resetShared();
        auto context = paperlark::AppContext::create();
        paperlark::AppContext::install(context);
        state.ResumeTiming();

        auto delegate = paperlark::AppDelegate::init(context);
        platform::Application::shared().setDelegate(delegate);
        platform::Application::shared().launch();
        platform::RunLoop::main().advance(3.6);  // the launch picture's time and fade
        auto surface = platform::Renderer::renderView(*delegate->window(), {320, 568}, 2);
        benchmark::DoNotOptimize(surface);

        state.PauseTiming();
        const std::uint64_t flushesAtFrame = platform::Sandbox::flushesOnMainThread();
        // The next iteration starts on a clean slate: nothing of this launch runs on beside it.
        delegate->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        platform::TransferThreads::waitUntilIdle(30);
        platform::RunLoop::main().runPending();
        flushes += platform::Sandbox::flushesOnMainThread() - flushesBefore;
        flushesAfterFrame += platform::Sandbox::flushesOnMainThread() - flushesAtFrame;
        waits += platform::CacheFiles::waitsOnMainThread() - waitsBefore;
        state.ResumeTiming();
    }
    state.counters["main_thread_fsyncs"] = benchmark::Counter(double(flushes), benchmark::Counter::kAvgIterations);
    state.counters["main_thread_fsyncs_after_first_frame"] = double(flushesAfterFrame);
    // The main thread's waits for the disk writer (there must be none).
    state.counters["main_thread_writer_waits"] = double(waits);
    if (waits > 0) state.SkipWithError("the main thread waited for the disk writer");
    if (flushesAfterFrame > 0) state.SkipWithError("the main thread flushed to the disk after the first frame");
    services.server->stop();
    removeBenchFolder(root);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole process, from exec to the first drawn frame of the launch picture (the benchmark's time)
// and to the first drawn tab frame, headless against the same stand-in. A later start: the sandbox of
// a first run (which leaves the specialty chooser) is used again. The tab frame waits for the launch
// picture's own 3.5 s (shown 3 s, faded in 0.5 s); frame_after_picture_ms is what comes on top. Each
// start is followed by one of the floor (bench/tools/start_floor.cpp: the same libraries loaded, the
// same first frame drawn from the same sandbox's launch picture, nothing else) and one of the bare floor
// (bench/tools/start_bare.cpp: the same frame drawn with only cairo and libpng loaded), so all meet the same
// load; the figures are medians. start_over_bare is what the start costs over the least a process
// drawing that frame can load.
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

static long long steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A program run from exec to its "launch" mark, in milliseconds; negative when it did not report it.
static double execToFirstFrame(const std::vector<std::string>& command, const std::string& times,
                               std::map<std::string, long long>* marks = nullptr) {
    std::filesystem::remove(times);
    const long long start = steadyNow();
    const bool ran = runProgram(command);
    auto written = frameTimes(times);
    if (!ran || !written.count("launch")) return -1;
    if (marks) {
        for (auto& [name, value] : written)
            (*marks)[name] = name.find('-') != std::string::npos ? value : value - start;
    }
    return static_cast<double>(written["launch"] - start) / 1e6;
}

static double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

static double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

static void BM_ProcessToFirstFrame(benchmark::State& state) {
    const std::string root = makeBenchFolder("paperlark-bench-process");
    if (root.empty()) {
        state.SkipWithError("no folder for the bench");
        return;
    }
    auto services = standin::Services::start(root + "/standin");
    const std::string times = root + "/frames.txt";
    // No screenshots: a frame counts as drawn once rendered, not once written as a picture file.
    const std::vector<std::string> command = {
        PAPERLARK_PROGRAM, "--headless",      "--service",     services.server->baseUrl(),
        "--sandbox",       root + "/sandbox", "--frame-times", times};
    const std::vector<std::string> floorCommand = {START_FLOOR_PROGRAM, "--sandbox", root + "/sandbox", "--frame-times",
                                                   times};
    const std::vector<std::string> bareCommand = {START_BARE_PROGRAM, "--sandbox", root + "/sandbox", "--frame-times",
                                                  times};
    // The first start: the main thread's flushes before its first frame (the launch picture) and up to
    // the frame shown once the chooser is left.
    if (!runProgram(command)) state.SkipWithError("the first start failed");
    const auto first = frameTimes(times);
    auto mark = [](const std::map<std::string, long long>& marks, const std::string& name) {
        const auto it = marks.find(name);
        return it == marks.end() ? 0.0 : static_cast<double>(it->second);
    };
    double writerWaits = mark(first, "frame-writer-waits");
    // The main thread's flushes after the first frame (the program refuses them: a start that made one
    // ends without its frames).
    auto fsyncsAfterFirstFrame = [&](const std::map<std::string, long long>& marks) {
        return mark(marks, "frame-fsyncs") - mark(marks, "launch-fsyncs");
    };
    double afterFrameFsyncs = fsyncsAfterFirstFrame(first);
    std::vector<double> starts, floors, bares, tabFrames, launchCpu, laterFsyncs;
    const double loadBefore = loadAverage();
    for (auto _ : state) {
        std::map<std::string, long long> marks;
        const double app = execToFirstFrame(command, times, &marks);
        const double floor = execToFirstFrame(floorCommand, times);
        const double bare = execToFirstFrame(bareCommand, times);
        if (app < 0 || floor < 0 || bare < 0 || !marks.count("frame")) {
            state.SkipWithError("a program did not report its frames");
            break;
        }
        state.SetIterationTime(app / 1e3);
        starts.push_back(app);
        floors.push_back(floor);
        bares.push_back(bare);
        tabFrames.push_back(static_cast<double>(marks["frame"]) / 1e6);
        launchCpu.push_back(static_cast<double>(marks["launch-cpu"]) / 1e6);
        laterFsyncs.push_back(mark(marks, "frame-fsyncs"));
        afterFrameFsyncs = std::max(afterFrameFsyncs, fsyncsAfterFirstFrame(marks));
        writerWaits = std::max(writerWaits, mark(marks, "frame-writer-waits"));
    }
    state.counters["first_start_fsyncs_to_first_frame"] = mark(first, "launch-fsyncs");
    state.counters["first_start_fsyncs_to_tab_frame"] = mark(first, "frame-fsyncs");
    if (!laterFsyncs.empty())
        state.counters["later_start_fsyncs"] = *std::max_element(laterFsyncs.begin(), laterFsyncs.end());
    // The main thread never waits for the disk writer: a start that did fails the benchmark.
    state.counters["main_thread_writer_waits"] = writerWaits;
    if (writerWaits > 0) state.SkipWithError("the main thread waited for the disk writer");
    state.counters["main_thread_fsyncs_after_first_frame"] = afterFrameFsyncs;
    if (afterFrameFsyncs > 0) state.SkipWithError("the main thread flushed to the disk after the first frame");
    if (!starts.empty()) {
        const double start = median(starts), floor = median(floors), bare = median(bares);
        state.counters["start_ms"] = start;
        state.counters["floor_ms"] = floor;
        state.counters["start_over_floor"] = floor > 0 ? start / floor : 0;
        state.counters["bare_ms"] = bare;
        state.counters["start_over_bare"] = bare > 0 ? start / bare : 0;
        state.counters["start_min_ms"] = *std::min_element(starts.begin(), starts.end());
        state.counters["floor_min_ms"] = *std::min_element(floors.begin(), floors.end());
        state.counters["tab_frame_ms"] = median(tabFrames);
        state.counters["frame_after_picture_ms"] = median(tabFrames) - 3500.0;
        // The processor time of the process up to the first frame, its loading included: less
        // disturbed by a busy machine than the wall times.
        state.counters["launch_cpu_ms"] = median(launchCpu);
        state.counters["load_average"] = (loadBefore + loadAverage()) / 2;
    }
    services.server->stop();
    removeBenchFolder(root);
}
BENCHMARK(BM_ProcessToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

BENCHMARK_MAIN();
