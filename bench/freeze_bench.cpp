// The freeze check: the application against a local stand-in that holds the service's slow methods for a
// while, on the real clock, driven as the desktop host drives it: a loop that takes the input waiting in
// its queue through the host's pointer, runs the main loop's work and draws a frame, about every 16 ms;
// while a synchronous request waits, the wait's hook draws the frames and drops the queued input, as the
// desktop host's does. A user thread makes a tap during every hold by putting it into that queue, and a
// repeating timer of the frame's period runs all along. The stand-in runs on processors of its own (half
// of those the process may use), the application on the others. Held: the launch's device registration
// (longer than the first-screen limit), the save of the chosen fields of medicine and the push-user binding
// after a log-in; and, made by their screens, the me page's user type (a tap on its header), the comment
// page's writing gate (a tap on 写评论...), the article page's full-text address (a tap on 下载PDF) and
// the log-out's registration (退出登录, 退出), each of which must take the reader's input while
// it waits and have its effect once the answer comes.
//
// The program fails (exit status 1) when, in any phase, one turn of the host's loop takes more than 50 ms
// of the main thread's processor time (a bound the machine's load does not move), a frame gap exceeds
// 100 ms or the timer fires more than 100 ms late (measured from the phase's start and to its end as
// well, so a timer that stops firing counts; these wall-clock limits hold only while the load average is
// within the machine's processors: above it they measure the machine, and are only reported), the
// window's first frame or its first screen (a root screen under the launch picture) comes later than 1 s
// after the launch began (also only within the processors), a tap made during a phase whose wait keeps
// the input (every phase but the frozen wait's) is dropped, or a tap made while a call waited
// on the main thread reaches its button once the call has returned (input that waited out a frozen main
// thread). It fails too when its own watch does not see a frozen wait (BM_FreezeCheckSeesAFrozenWait: a
// held request waited on the main thread without the hook). Frames are paced on a fixed 16 ms schedule.
// Counters: the largest gap, the largest timer delay, the largest processor time of a turn, the first
// frame and screen, frames during waits, taps dropped, the load average, and the main thread's flushes
// to the disk (fsync) beside its waits for the disk writer; a wait for the writer fails the run (the
// main thread never waits for it: the writer refuses such a wait, which stops the process), and so does a
// flush made on the main thread after the first frame.
//
// A second run (BM_FreezeCheckWithoutAKey) starts a device whose first registration got no answer (cut
// off): the chooser's save of the fields of medicine goes through the chooser, and then, each time with no
// key stored and the next registration held, a search (Return on the search page), a URL banner's tap on
// the home page, the comment page opened from an article's tool bar and the me page's 产品反馈: the
// reader taps the screen's Back (the journals' tab on the home page) during the hold, and the run fails
// when the screen did not take it (the tap dropped) or the key never came. Last, 自定义专科 (me page, 我的
// 兴趣专科): Back after a change sends the save, the service holds its answer, and the reader's Back
// during the hold must leave the screen (the save going on, sent once).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/NewShare.h"
#include "account/UserRecord.h"
#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "app/wallpaperView.h"
#include "article/CommentViewController.h"
#include "article/FullTextFiles.h"
#include "browse/NTHomeViewController.h"
#include "core/data/AppContext.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "library/NewInfoViewController.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SyncWait.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/net/TransferThreads.h"
#include "platform/net/URLConnection.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/USpecialtiesViewController.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Json;

constexpr double kMaxGapMs = 100;
// The main thread's processor time in one turn of the host's loop (input, the loop's work, a frame).
constexpr double kMaxTurnCpuMs = 50;
constexpr double kMaxTimerDelayMs = 100;
constexpr double kMaxFirstFrameMs = 1000;
constexpr double kMaxFirstScreenMs = 1000;
constexpr double kTimerSeconds = 0.016;
constexpr double kFrameSeconds = 0.016;
// How long the stand-in holds each synchronous method, and the launch's registration (longer than the
// first-screen limit, so a first screen that waits for it shows).
constexpr double kHoldSeconds = 0.4;
constexpr double kLaunchHoldSeconds = 1.5;
// When, after a phase began, the user's tap goes into the host's queue.
constexpr double kTapAfterSeconds = 0.1;

bool failedCheck = false;

// Says why a check failed; the program then fails.
void checkFailed(const std::string& why) {
    std::fputs(why.c_str(), stderr);
    failedCheck = true;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's processor time, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The one-minute load average, and whether it is within the machine's processors (the wall-clock limits
// measure the application only then).
double loadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0) return 0;
    return load[0];
}
bool loadWithinProcessors() {
    return loadAverage() <= static_cast<double>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs start with the calling thread on the upper half of the processors this process may use (the
// threads start makes, and the threads those make, keep them), then puts the calling thread, and what it
// makes afterwards, on the lower half: the stand-in's work does not take the application's processors.
// With one processor nothing moves. Gives the number of processors the application keeps.
int startApart(const std::function<void()>& start) {
    static const cpu_set_t allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_SET(0, &set);
        return set;
    }();
    std::vector<int> ids;
    for (int id = 0; id < CPU_SETSIZE; ++id)
        if (CPU_ISSET(id, &allowed)) ids.push_back(id);
    if (ids.size() < 2) {
        sched_setaffinity(0, sizeof allowed, &allowed);
        start();
        return static_cast<int>(ids.size());
    }
    cpu_set_t application;
    cpu_set_t service;
    CPU_ZERO(&application);
    CPU_ZERO(&service);
    const std::size_t kept = ids.size() / 2;
    for (std::size_t i = 0; i < ids.size(); ++i) CPU_SET(ids[i], i < kept ? &application : &service);
    sched_setaffinity(0, sizeof service, &service);
    start();
    sched_setaffinity(0, sizeof application, &application);
    return static_cast<int>(kept);
}

// The largest distance between neighbours of times, with the phase's start and end as the outer ones.
double largestGap(std::vector<Clock::time_point> times, Clock::time_point start, Clock::time_point end) {
    times.insert(times.begin(), start);
    times.push_back(end);
    std::sort(times.begin(), times.end());
    double largest = 0;
    for (std::size_t i = 1; i < times.size(); ++i) largest = std::max(largest, ms(times[i] - times[i - 1]));
    return largest;
}

// The desktop host's input queue: what the user does waits here until the host's loop (or a wait's hook)
// takes it, as a window system's events wait for the program.
class HostQueue {
public:
    struct Event {
        bool press;
        platform::Point at;
        Clock::time_point madeAt;
    };
    void push(Event e) {
        std::lock_guard guard(mutex_);
        events_.push_back(e);
    }
    std::deque<Event> takeAll() {
        std::lock_guard guard(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::deque<Event> events_;
};

// What the watch saw over the whole run.
struct Watch {
    double maxGap = 0;
    double maxTimerDelay = 0;
    double firstFrame = 0;
    double firstScreen = 0;
    double maxTapDelay = 0;
    double maxTurnCpu = 0;
    double maxLoad = 0;
    bool loadTooHigh = false;  // at some phase the load was above the processors
    int waitFrames = 0;
    int tapsMade = 0;
    int tapsDelivered = 0;
    int tapsAfterWait = 0;  // made while a call waited, delivered once it had returned
    int tapsDropped = 0;    // made in a phase whose wait keeps the input, never delivered
    // The main thread's flushes to the disk (fsync) and its waits for the disk writer, from the launch on;
    // the flushes after the first frame fail the run.
    double fsyncs = 0;
    double fsyncsAfterFirstFrame = 0;
    double writerWaits = 0;
    std::string worstPhase;
};

// The bench's host: the desktop host's loop without a desktop window.
class Host {
public:
    Host(Watch& watch, HostQueue& queue) : watch_(watch), queue_(queue) {}

    void attach(const std::shared_ptr<platform::Window>& window, const std::shared_ptr<platform::Button>& button) {
        window_ = window;
        pointer_ = std::make_unique<platform::HostPointer>(window);
        window->addSubview(button);
        button->addHandler(
            owner_,
            [this](platform::Control&) {
                ++watch_.tapsDelivered;
                const auto now = Clock::now();
                watch_.maxTapDelay = std::max(watch_.maxTapDelay, ms(now - lastRelease_));
                if (callEnded && lastRelease_ < *callEnded && now >= *callEnded) ++watch_.tapsAfterWait;
            },
            platform::TouchUpInside);
    }
    void detach() {
        pointer_.reset();
        window_.reset();
    }
    // The wait's hook: input that came meanwhile is dropped (a release ends a press from before the wait
    // as cancelled), and a frame is drawn.
    void waitFrame() {
        for (const auto& e : queue_.takeAll())
            if (!e.press && pointer_) pointer_->release(e.at, platform::RunLoop::main().now());
        ++watch_.waitFrames;
        frame();
    }
    // One turn of the host's loop: the queued input through the pointer, the main loop's work, a frame;
    // then a sleep until the next 16 ms mark of a fixed schedule (a late turn starts the next at once).
    void turn() {
        const double cpuStart = threadCpuMs();
        for (const auto& e : queue_.takeAll()) {
            if (!pointer_) continue;
            const double now = platform::RunLoop::main().now();
            if (e.press) {
                pointer_->press(e.at, now);
            } else {
                lastRelease_ = e.madeAt;
                pointer_->release(e.at, now);
            }
        }
        platform::RunLoop::main().runPending();
        frame();
        watch_.maxTurnCpu = std::max(watch_.maxTurnCpu, threadCpuMs() - cpuStart);
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        nextTurn_ += period;
        const auto now = Clock::now();
        if (nextTurn_ < now) nextTurn_ = now;
        std::this_thread::sleep_until(nextTurn_);
    }
    // Turns until condition holds or seconds pass (real time).
    void runUntil(const std::function<bool()>& condition, double seconds) {
        const auto end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end && !(condition && condition())) turn();
    }
    void frame() {
        if (window_) (void)platform::Renderer::renderView(*window_, window_->bounds().size, 1);
        lastFrame_ = Clock::now();
        frames.push_back(lastFrame_);
    }
    // Where the button's centre is, in the window.
    platform::Point buttonPoint(const std::shared_ptr<platform::Button>& button) const {
        return button->convertPointToView(button->bounds().center(), nullptr);
    }

    std::vector<Clock::time_point> frames;
    // When the held call of the phase returned (phases that hold a call on the main thread).
    std::optional<Clock::time_point> callEnded;

private:
    Watch& watch_;
    HostQueue& queue_;
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::HostPointer> pointer_;
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);
    Clock::time_point lastFrame_ = Clock::now();
    Clock::time_point lastRelease_ = Clock::now();
    Clock::time_point nextTurn_ = Clock::now();
};

// The user: a tap into the host's queue a little after each phase begins, from a thread of its own.
class User {
public:
    explicit User(HostQueue& queue) : queue_(queue) {}
    ~User() { join(); }
    void tapSoon(platform::Point at, Watch& watch) {
        join();
        ++watch.tapsMade;
        thread_ = std::thread([this, at] {
            std::this_thread::sleep_for(std::chrono::duration<double>(kTapAfterSeconds));
            queue_.push({true, at, Clock::now()});
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            queue_.push({false, at, Clock::now()});
        });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    HostQueue& queue_;
    std::thread thread_;
};

// One phase: the frames, the timer's fires and the tap between start and end.
class Phase {
public:
    // keepsInput: the phase's wait must not drop the tap.
    Phase(const char* name, Host& host, User& user, Watch& watch, platform::Point tapAt, bool keepsInput)
        : name_(name), host_(host), watch_(watch), keepsInput_(keepsInput) {
        host_.frames.clear();
        fires.clear();
        start_ = Clock::now();
        deliveredBefore_ = watch.tapsDelivered;
        const double load = loadAverage();
        watch.maxLoad = std::max(watch.maxLoad, load);
        if (!loadWithinProcessors()) watch.loadTooHigh = true;
        user.tapSoon(tapAt, watch);
    }
    void end(User& user) {
        const auto end = Clock::now();
        user.join();
        // Whatever was queued is taken now: a tap kept back by a frozen wait arrives here.
        host_.turn();
        host_.turn();
        if (keepsInput_ && watch_.tapsDelivered == deliveredBefore_) {
            ++watch_.tapsDropped;
            std::fprintf(stderr, "%-22s the tap made during the wait was dropped\n", name_);
        }
        const double gap = largestGap(host_.frames, start_, end);
        const double timer = largestGap(fires, start_, end) - kTimerSeconds * 1000;
        if (gap > watch_.maxGap || timer > watch_.maxTimerDelay) watch_.worstPhase = name_;
        watch_.maxGap = std::max(watch_.maxGap, gap);
        watch_.maxTimerDelay = std::max(watch_.maxTimerDelay, timer);
        std::fprintf(stderr, "%-22s gap %6.1f ms  timer delay %6.1f ms\n", name_, gap, timer);
    }

    static std::vector<Clock::time_point> fires;

private:
    const char* name_;
    Host& host_;
    Watch& watch_;
    bool keepsInput_;
    int deliveredBefore_ = 0;
    Clock::time_point start_;
};
std::vector<Clock::time_point> Phase::fires;

// The synchronous methods and how the application reaches each.
struct Held {
    const char* name;
    const char* path;
    const char* m;
    std::function<void(paperlark::AppDelegate&)> make;
    // The call returns at once and the input goes on while its answer is held.
    bool keepsInput = false;
};

const std::vector<Held>& heldMethods() {
    // The save the chooser and 自定义专科 make of the chosen fields of medicine. The other waits are made
    // by their screens (below).
    static const std::vector<Held> methods = {
        {"field-of-medicine save", standin::paths::kUserNew, "SaveSpecialtyByDeviceID",
         [](paperlark::AppDelegate&) {
             paperlark::NTDataService::initTheService()->setPostSpecialtyWithData(Json::array({309}));
         },
         true},
    };
    return methods;
}

// A call that waits on the main thread (the platform's synchronous send; the application makes none),
// for the check of the watch itself.
const Held& frozenWait() {
    static const Held method = {"synchronous send", standin::paths::kLiterature, "DownloadPDF",
                                [](paperlark::AppDelegate&) {
                                    platform::URLConnection::sendSynchronous(platform::URLRequest::requestWithURL(
                                        paperlark::ServletAddress::literature() + "?m=DownloadPDF&attachId=1", 15.0));
                                }};
    return method;
}

// A fresh sandbox and application for one run.
struct Run {
    std::string root;
    standin::Services services;
    Watch watch;
    HostQueue queue;
    Host host{watch, queue};
    User user{queue};
    std::shared_ptr<platform::Button> button = platform::Button::create({100, 200, 120, 44});
    std::shared_ptr<platform::Timer> timer;
    std::shared_ptr<paperlark::AppContext> context;
    std::shared_ptr<paperlark::AppDelegate> delegate;
    int processors = 0;  // the application's, the stand-in on the others
    std::uint64_t fsyncsAtStart = 0;
    std::optional<std::uint64_t> fsyncsAtFirstFrame;  // once the launch has drawn its first frame
    std::uint64_t writerWaitsAtStart = 0;

    // chosen: the fields of medicine were chosen at an earlier start (no chooser).
    bool start(benchmark::State& state, bool chosen = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-freeze-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            state.SkipWithError("no temporary folder");
            return false;
        }
        root = pattern.c_str();
        processors = startApart([&] { services = standin::Services::start(root + "/standin"); });
        platform::Settings::shared().setServiceBase(services.server->baseUrl());
        platform::RunLoop::reset(false);
        platform::NotificationCenter::reset();
        platform::Sandbox::setRoot(root + "/sandbox");
        platform::UserDefaults::reset();
        if (chosen) paperlark::ApplicationConfig::set("isSprcialty", "1", true);
        platform::Application::shared().reset();
        paperlark::AppDelegate::resetShared();
        // The application's context, as a process start makes and installs it.
        context = paperlark::AppContext::create();
        paperlark::AppContext::install(context);
        paperlark::Session::install(nullptr);
        platform::SyncWait::setHook([this] { host.waitFrame(); });
        timer = platform::Timer::scheduledTimer(kTimerSeconds, true, [] { Phase::fires.push_back(Clock::now()); });
        fsyncsAtStart = platform::Sandbox::flushesOnMainThread();
        writerWaitsAtStart = platform::CacheFiles::waitsOnMainThread();
        return true;
    }
    platform::Point tapPoint() const { return host.buttonPoint(button); }
    // The navigation of the tab shown.
    std::shared_ptr<platform::NavigationController> selectedTab() const {
        auto tabs = delegate ? delegate->TabBar() : nullptr;
        return tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController())
                    : nullptr;
    }

    // The launch of a device with no key, logged out, its registration held (or failing as given).
    void launch(const standin::Failure& registration = standin::Failure::delay(kLaunchHoldSeconds)) {
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", registration);
        delegate = paperlark::AppDelegate::init(context);
        platform::Application::shared().setDelegate(delegate);
        const auto launchStarted = Clock::now();
        platform::Application::shared().launch();
        auto window = delegate->window();
        host.attach(window, button);
        host.frame();
        watch.firstFrame = ms(Clock::now() - launchStarted);
        fsyncsAtFirstFrame = platform::Sandbox::flushesOnMainThread();
        // As the program does once its first frame is drawn: the main thread's durable writes go to the
        // writer from now on, and a flush there stops the run.
        platform::Sandbox::refuseFlushesOnMainThread();
        Phase phase("launch", host, user, watch, tapPoint(), true);
        host.runUntil([&] { return window->rootViewController() != nullptr; }, kLaunchHoldSeconds + 1);
        watch.firstScreen = ms(Clock::now() - launchStarted);
        // The rest of the hold, while the lists and the start-up requests wait for the key.
        host.runUntil({}, std::max(0.0, kLaunchHoldSeconds + 0.3 - ms(Clock::now() - launchStarted) / 1000));
        phase.end(user);
        services.server->clearFailures();
        // The launch picture lies over the screens until it has faded: the screens' phases come after it.
        host.runUntil(
            [&] {
                const auto views = window->subviews();
                return std::none_of(views.begin(), views.end(), [](const auto& view) {
                    return std::dynamic_pointer_cast<paperlark::wallpaperView>(view) != nullptr;
                });
            },
            5);
        host.runUntil({}, 0.3);
    }
    void heldMethod(const Held& method) {
        services.server->setFailure(method.path, method.m, standin::Failure::delay(kHoldSeconds));
        Phase phase(method.name, host, user, watch, tapPoint(), method.keepsInput);
        host.frames.push_back(Clock::now());
        method.make(*delegate);
        host.callEnded = Clock::now();
        host.frames.push_back(*host.callEnded);
        // A call that does not wait leaves the hold to the loop: the host turns through it.
        if (method.keepsInput) host.runUntil({}, kHoldSeconds + 0.1);
        phase.end(user);
        host.callEnded.reset();
        services.server->clearFailures();
        host.runUntil({}, 0.1);
    }
    // A logged-in student, as a log-in leaves the device.
    void logInAsStudent() {
        paperlark::NewShare::saveSessionKey(services.accounts->issueKey(standin::UserAccounts::kStudentId));
        paperlark::UserRecord::update([](Json& record) {
            record["isLogin"] = 1;
            record["UserStatus"] = 1;
            record["usertype"] = 100;
            record["userID"] = std::to_string(standin::UserAccounts::kStudentId);
        });
    }
    // The log-out of a logged-in student from the me page: 退出登录, then 退出 in the question. The log-out
    // is announced at once; the device registers again (held) in the background, and the page goes on
    // taking input meanwhile.
    void logOutThroughMePage() {
        logInAsStudent();
        auto nav = selectedTab();
        auto me = paperlark::NewInfoViewController::init(delegate->context());
        nav->pushViewController(me, false);
        host.runUntil({}, 0.3);
        auto quit = buttonTitled(delegate->window(), "退出登录");
        if (!quit) {
            checkFailed("the me page shows no 退出登录\n");
            return;
        }
        tapNow(quit);
        host.runUntil({}, 0.3);
        auto confirm = buttonTitled(delegate->window(), "退出");
        if (!confirm) {
            checkFailed("退出登录 asked no question\n");
            return;
        }
        int announced = 0;
        const auto observer = platform::NotificationCenter::defaultCenter()->addObserver(
            "isLoginOrOutSuccess", [&](const platform::Notification&) { ++announced; });
        tapHeldThroughScreen("log-out (me page)", confirm, standin::paths::kUser, "DeviceRegister",
                             [&] { return announced > 0; });
        platform::NotificationCenter::defaultCenter()->removeObserver(observer);
        if (announced != 1 || paperlark::NewShare::isLogin()) {
            checkFailed("the log-out was not finished once\n");
        }
        nav->popToRootViewController(false);
        host.runUntil({}, 0.1);
    }
    // A tap on view through the host's queue, taken at the next turn.
    void tapNow(const std::shared_ptr<platform::View>& view) {
        const auto at = view->convertPointToView(view->bounds().center(), nullptr);
        queue.push({true, at, Clock::now()});
        host.turn();
        queue.push({false, at, Clock::now()});
        host.turn();
    }
    // The me page of a logged-in student, made by the screen: the reader taps the header, whose type the
    // user centre asks of the server (held). The page must go on taking input, and open the student's
    // profile once the answer comes.
    void typeThroughMePage() {
        logInAsStudent();
        auto nav = selectedTab();
        if (!nav) {
            checkFailed("no tab to open the me page on\n");
            return;
        }
        auto me = paperlark::NewInfoViewController::init(delegate->context());
        nav->pushViewController(me, false);
        host.runUntil({}, 0.3);
        auto header = viewLabelled(me->view(), "个人信息");
        if (!header) {
            checkFailed("the me page shows no header\n");
            return;
        }
        tapHeldThroughScreen("user type (me page)", header, standin::paths::kUserNew, "getUserInfo",
                             [&] { return nav->topViewController() != me; });
        if (nav->topViewController() == me) {
            checkFailed("the me page's header opened no profile once the type came\n");
        }
        nav->popToRootViewController(false);
        host.runUntil({}, 0.1);
    }
    // The comment page's writing gate of a logged-in student whose status the device does not hold as
    // final: the status is asked of the server (held); the editor opens once the answer comes.
    void statusThroughCommentPage() {
        paperlark::UserRecord::update([](Json& record) { record["UserStatus"] = 0; });
        auto nav = selectedTab();
        auto comments = paperlark::CommentViewController::init(delegate->context());
        comments->setUID(platform::jsonText(services.catalog->articles()[0], "itemUID").value_or(""));
        nav->pushViewController(comments, false);
        host.runUntil({}, 0.5);
        auto write = buttonTitled(delegate->window(), "写评论...");
        if (!write) {
            checkFailed("the comment page shows no write button\n");
            return;
        }
        tapHeldThroughScreen("user status (comments)", write, standin::paths::kUserNew, "GetLoginBasicUserInfo",
                             [&] { return !comments->textBgView()->isHidden(); });
        if (comments->textBgView()->isHidden()) {
            checkFailed("the comment page's editor did not open once the status came\n");
        }
        comments->dismissKeyBoard();
        nav->popToRootViewController(false);
        host.runUntil({}, 0.1);
    }
    // The article page's full-text button of a reader with a complete account: the file's address is
    // asked of the server (held); the download starts once it comes.
    void fullTextThroughArticlePage() {
        paperlark::UserRecord::update([](Json& record) { record["UserStatus"] = 1; });
        Json item;
        for (const auto& article : services.catalog->articles()) {
            int pdfs = 0;
            for (const auto& entry : platform::jsonArray(article, "attachList"))
                if (platform::jsonText(entry, "attachtype").value_or("") == "pdf") ++pdfs;
            if (pdfs == 1) {
                item = article;
                break;
            }
        }
        const std::string id = platform::jsonText(item, "itemID").value_or("");
        platform::PropertyList::write(paperlark::ReadPlist::init()->getListPath(id), item);
        auto nav = selectedTab();
        const auto root = nav->topViewController();
        paperlark::Navigator::of(*context)->openArticle(root, id, nullptr);
        host.runUntil({}, 0.5);
        auto button = buttonTitled(delegate->window(), "下载PDF");
        if (!button) {
            checkFailed("the article page shows no full-text button\n");
            return;
        }
        tapHeldThroughScreen("full text (article)", button, standin::paths::kLiterature, "DownloadPDF", [&] {
            const std::string title = button->titleForState(platform::StateNormal);
            return title != paperlark::FullTextFiles::kPreparingTitle && title != "下载PDF";
        });
        const std::string title = button->titleForState(platform::StateNormal);
        if (title == paperlark::FullTextFiles::kPreparingTitle || title == "下载PDF") {
            checkFailed("the full text's download did not start once its address came (" + title + ")\n");
        }
        host.runUntil([&] { return button->titleForState(platform::StateNormal) == "打开PDF"; }, 5);
        nav->popToRootViewController(false);
        host.runUntil({}, 0.1);
    }
    // A phase whose wait a screen makes: the reader taps target, whose answer (method m of the user
    // servlet) the stand-in holds; the host turns until answered holds or the hold is long over.
    void tapHeldThroughScreen(const char* name, const std::shared_ptr<platform::View>& target, const char* path,
                              const char* m, const std::function<bool()>& answered) {
        const auto at = target->convertPointToView(target->bounds().center(), nullptr);
        services.server->setFailure(path, m, standin::Failure::delay(kHoldSeconds));
        const auto asked = services.server->requestsFor(path, m).size();
        Phase phase(name, host, user, watch, tapPoint(), true);
        queue.push({true, at, Clock::now()});
        host.turn();
        queue.push({false, at, Clock::now()});
        host.runUntil(answered, kHoldSeconds + 0.5);
        // The rest of the phase, so that the user's tap comes during the hold.
        host.runUntil({}, std::max(0.0, kTapAfterSeconds + 0.1));
        phase.end(user);
        services.server->clearFailures();
        if (services.server->requestsFor(path, m).size() == asked) {
            checkFailed(std::string(name) + ": the screen did not ask the server\n");
        }
    }
    static std::shared_ptr<platform::Button> buttonTitled(const std::shared_ptr<platform::View>& view,
                                                          const std::string& title) {
        if (!view) return nullptr;
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view);
            button && !button->isHidden() && button->titleForState(platform::StateNormal) == title)
            return button;
        for (const auto& sub : view->subviews())
            if (auto found = buttonTitled(sub, title)) return found;
        return nullptr;
    }
    static std::shared_ptr<platform::View> viewLabelled(const std::shared_ptr<platform::View>& view,
                                                        const std::string& label) {
        if (!view) return nullptr;
        if (view->accessibilityLabel() == label) return view;
        for (const auto& sub : view->subviews())
            if (auto found = viewLabelled(sub, label)) return found;
        return nullptr;
    }
    // The push-user binding after a log-in is recorded, held; it must not hold the main loop.
    void binding() {
        platform::PropertyList::write(platform::Sandbox::caches() + "/pushUserData.plist",
                                      Json{{"channelid", "c1"}, {"userid", "u1"}});
        services.server->setFailure(standin::paths::kMessageBaidu, "BindBaiduUserID",
                                    standin::Failure::delay(kHoldSeconds));
        const auto before = services.server->requestsFor(standin::paths::kMessageBaidu, "BindBaiduUserID").size();
        Phase phase("push-user binding", host, user, watch, tapPoint(), true);
        paperlark::session().setLogin();
        host.runUntil({}, kHoldSeconds + 0.1);
        phase.end(user);
        services.server->clearFailures();
        platform::BackgroundThreads::waitAll();
        if (services.server->requestsFor(standin::paths::kMessageBaidu, "BindBaiduUserID").size() == before) {
            checkFailed("the push-user binding was not sent\n");
        }
    }
    // --- A device without a key.

    std::optional<std::string> storedKey() const {
        return paperlark::UserRecord::usableKey(paperlark::UserRecord::readKey());
    }
    std::size_t registrations() const {
        return services.server->requestsFor(standin::paths::kUser, "DeviceRegister").size();
    }
    // No key stored and no registration under way, as a registration that got no answer leaves the
    // device; the next registration is held.
    void withoutAKey() {
        host.runUntil([] { return !paperlark::Session::isRegisteringDevice(); }, 5);
        paperlark::NewShare::saveSessionKey(std::nullopt);
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::delay(kHoldSeconds));
    }
    // Where the screen's Back (the first button of its bar's left items) is, in the window.
    static std::optional<platform::Point> backPoint(const std::shared_ptr<platform::ViewController>& screen) {
        if (!screen) return std::nullopt;
        for (const auto& item : screen->navigationItem()->leftBarButtonItems()) {
            if (auto button = firstButton(item->customView()))
                return button->convertPointToView(button->bounds().center(), nullptr);
        }
        return std::nullopt;
    }
    static std::shared_ptr<platform::Button> firstButton(const std::shared_ptr<platform::View>& view) {
        if (!view) return nullptr;
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) return button;
        for (const auto& sub : view->subviews())
            if (auto found = firstButton(sub)) return found;
        return nullptr;
    }
    // The first shown view that says text (a label, a button's title or its accessibility label).
    static std::shared_ptr<platform::View> viewSaying(const std::shared_ptr<platform::View>& view,
                                                      const std::string& text) {
        if (!view || view->isHidden()) return nullptr;
        if (view->accessibilityLabel() == text) return view;
        if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->text() == text) return view;
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view);
            button && button->titleForState(platform::StateNormal) == text)
            return view;
        for (const auto& sub : view->subviews())
            if (auto found = viewSaying(sub, text)) return found;
        return nullptr;
    }
    template <typename T>
    static std::shared_ptr<T> firstOf(const std::shared_ptr<platform::View>& view) {
        if (!view || view->isHidden()) return nullptr;
        if (auto found = std::dynamic_pointer_cast<T>(view)) return found;
        for (const auto& sub : view->subviews())
            if (auto deeper = firstOf<T>(sub)) return deeper;
        return nullptr;
    }
    // One phase on a device without a key: makes what needs the key, from the screen; the reader taps
    // at back during the held registration, and left tells whether the screen took that tap.
    void keylessPhase(const char* name, platform::Point back, const std::function<void()>& make,
                      const std::function<bool()>& left) {
        withoutAKey();
        const std::size_t before = registrations();
        Phase phase(name, host, user, watch, back, false);
        host.frames.push_back(Clock::now());
        make();
        host.frames.push_back(Clock::now());
        host.runUntil({}, kHoldSeconds + 0.3);
        phase.end(user);
        if (!left()) {
            ++watch.tapsDropped;
            std::fprintf(stderr, "%-22s the tap on the screen during the wait was dropped\n", name);
        }
        host.runUntil([&] { return storedKey().has_value(); }, kHoldSeconds + 1);
        if (registrations() == before) checkFailed(std::string(name) + ": no registration was asked for\n");
        if (!storedKey()) checkFailed(std::string(name) + ": the registration brought no key\n");
        services.server->clearFailures();
    }
    // The first start's chooser: 选择专科 of 妇产科, then 开始使用; the frame comes at once and the save
    // goes once the key came.
    void specialtySaveThroughChooser() {
        auto window = delegate->window();
        auto name = viewSaying(window, "妇产科");
        auto choose = name && name->superview() ? viewSaying(name->superview(), "选择专科") : nullptr;
        if (!choose) {
            checkFailed("the chooser shows no 妇产科 to choose\n");
            return;
        }
        tapNow(choose);
        auto save = viewSaying(window, "开始使用");
        if (!save) {
            checkFailed("the chooser shows no 开始使用\n");
            return;
        }
        withoutAKey();
        const auto saves = services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size();
        Phase phase("field-of-medicine save (chooser)", host, user, watch, tapPoint(), true);
        tapNow(save);
        host.runUntil({}, kHoldSeconds + 0.3);
        phase.end(user);
        host.runUntil(
            [&] {
                return services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size() > saves;
            },
            kHoldSeconds + 1);
        if (!delegate->TabBar() || window->rootViewController() != delegate->TabBar())
            checkFailed("the chooser's 开始使用 built no frame\n");
        if (services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size() == saves)
            checkFailed("the chooser's save was not sent\n");
        services.server->clearFailures();
        host.runUntil({}, 0.3);
    }
    // 自定义专科 (the me page's 我的兴趣专科): a field of medicine ticked, Back saves it, and the service holds the
    // save's answer; the reader taps Back again during the hold and must be on the page under it (the save
    // goes on). The run fails when the screen did not take that tap or the save was sent twice.
    void specialtySaveLeftWithBack() {
        auto nav = selectedTab();
        const auto root = nav ? nav->topViewController() : nullptr;
        // Opened as the me page's 我的兴趣专科 opens it.
        paperlark::Navigator::of(*context)->push(
            root, paperlark::ScreenTable::of(*context).make(paperlark::ScreenKind::kInterests), true);
        std::shared_ptr<paperlark::USpecialtiesViewController> screen;
        host.runUntil(
            [&] {
                screen = std::dynamic_pointer_cast<paperlark::USpecialtiesViewController>(nav->topViewController());
                return screen && !screen->cards().empty() && !screen->cards()[0]->items().empty();
            },
            2);
        const auto back = backPoint(screen);
        if (!screen || screen->cards().empty() || screen->cards()[0]->items().empty() || !back) {
            checkFailed("自定义专科 shows no fields of medicine (" +
                        (nav->topViewController() ? nav->topViewController()->className() : std::string("none")) +
                        ")\n");
            nav->popToRootViewController(false);
            return;
        }
        tapNow(screen->cards()[0]->items()[0]->button());
        const char* m = paperlark::session().isLoggedIn() ? "dodefineSpeciality" : "SaveSpecialtyByDeviceID";
        // Held long enough that only the reader's Back, not the answer, can close the screen in the phase.
        const double hold = kHoldSeconds + 0.6;
        services.server->setFailure(standin::paths::kUserNew, m, standin::Failure::delay(hold));
        const auto saves = services.server->requestsFor(standin::paths::kUserNew, m).size();
        const auto backButton = [&] {
            for (const auto& item : screen->navigationItem()->leftBarButtonItems())
                if (auto button = firstButton(item->customView())) return button;
            return std::shared_ptr<platform::Button>();
        }();
        // The first Back sends the save, whose answer is held; the reader taps Back again while it waits.
        const auto sent = Clock::now();
        tapNow(backButton);
        host.runUntil([&] { return services.server->requestsFor(standin::paths::kUserNew, m).size() > saves; }, 0.3);
        Phase phase("自定义专科 save, Back", host, user, watch, *back, false);
        host.runUntil([&] { return nav->topViewController() == root; }, kTapAfterSeconds + 0.2);
        const bool left = nav->topViewController() == root && Clock::now() - sent < std::chrono::duration<double>(hold);
        host.runUntil({}, std::max(0.0, hold + 0.3 - ms(Clock::now() - sent) / 1000));
        phase.end(user);
        if (!left) {
            ++watch.tapsDropped;
            std::fprintf(stderr, "%-22s the tap on Back during the save was dropped\n", "自定义专科 save, Back");
        }
        host.runUntil({}, 0.5);
        if (services.server->requestsFor(standin::paths::kUserNew, m).size() != saves + 1)
            checkFailed("自定义专科's save was not sent once\n");
        services.server->clearFailures();
        nav->popToRootViewController(false);
        host.runUntil({}, 0.3);
    }
    // Return on the search page: the search waits for the key; 取消 leaves the page.
    void keylessSearch() {
        auto nav = selectedTab();
        const auto home = nav ? nav->topViewController() : nullptr;
        std::shared_ptr<platform::Button> open;
        if (home)
            for (const auto& item : home->navigationItem()->rightBarButtonItems())
                if (!open) open = firstButton(item->customView());
        if (!open) {
            checkFailed("the home page shows no search button\n");
            return;
        }
        tapNow(open);
        host.runUntil({}, 0.5);
        auto page = nav->topViewController();
        // The page's bar holds its field and its 取消, which leaves the page.
        const auto bar = page ? page->navigationItem()->titleView() : nullptr;
        auto field = firstOf<platform::TextField>(bar);
        auto cancel = buttonTitled(bar, "取消");
        if (page == home || !field || !cancel) {
            checkFailed("the search page did not open\n");
            nav->popToRootViewController(false);
            return;
        }
        tapNow(field);
        platform::HostKeyboard keyboard(delegate->window());
        keyboard.typeText("心");
        host.turn();
        // Where 取消 is once the bar is laid out for typing.
        const auto back = cancel->convertPointToView(cancel->bounds().center(), nullptr);
        keylessPhase(
            "search (no key)", back, [&] { keyboard.returnKey(); }, [&] { return nav->topViewController() == home; });
        nav->popToRootViewController(false);
        host.runUntil({}, 0.3);
    }
    // A URL banner's tap on the home page: the report waits for the key; the reader goes to the journals'
    // tab meanwhile.
    void keylessBanner() {
        auto tabs = delegate->TabBar();
        auto nav = selectedTab();
        auto home =
            nav ? std::dynamic_pointer_cast<paperlark::NTHomeViewController>(nav->topViewController()) : nullptr;
        auto banner = home ? home->cycleScrollView() : nullptr;
        auto journals = tabs ? tabs->tabBar()->buttonAtIndex(1) : nullptr;
        if (!banner || !journals) {
            checkFailed("the home page shows no banner\n");
            return;
        }
        const auto at = journals->convertPointToView(journals->bounds().center(), nullptr);
        const auto reports = services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner").size();
        keylessPhase(
            "URL banner (no key)", at, [&] { tapNow(banner); }, [&] { return tabs->selectedIndex() == 1; });
        host.runUntil(
            [&] {
                return services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner").size() > reports;
            },
            1);
        const auto sent = services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner");
        if (sent.size() == reports || sent.back().param("sessionKey") != storedKey().value_or("-"))
            checkFailed("the banner's report did not go with the key the registration brought\n");
        tapNow(tabs->tabBar()->buttonAtIndex(0));
        host.runUntil({}, 0.3);
    }
    // The comment page, from an article's tool bar: its list waits for the key; Back leaves the page.
    void keylessComments() {
        auto nav = selectedTab();
        const auto root = nav ? nav->topViewController() : nullptr;
        const Json item = services.catalog->articles()[0];
        const std::string id = platform::jsonText(item, "itemID").value_or("");
        platform::PropertyList::write(paperlark::ReadPlist::init()->getListPath(id), item);
        paperlark::Navigator::of(*context)->openArticle(root, id, nullptr);
        host.runUntil({}, 0.8);
        const auto article = nav->topViewController();
        auto bar = firstOf<platform::Toolbar>(delegate->window());
        std::vector<std::shared_ptr<platform::Button>> buttons;
        std::function<void(const std::shared_ptr<platform::View>&)> collect = [&](const auto& view) {
            if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) buttons.push_back(button);
            for (const auto& sub : view->subviews()) collect(sub);
        };
        if (bar) collect(bar);
        const auto back = backPoint(article);
        if (article == root || buttons.size() < 3 || !back) {
            checkFailed("the article page shows no comments button\n");
            nav->popToRootViewController(false);
            return;
        }
        keylessPhase(
            "comment page (no key)", *back, [&] { tapNow(buttons[2]); },
            [&] { return nav->topViewController() == article; });
        nav->popToRootViewController(false);
        host.runUntil({}, 0.3);
    }
    // The me page's 产品反馈: the page waits for the key for the feedback page's address; Back leaves.
    void keylessFeedback() {
        auto nav = selectedTab();
        const auto root = nav ? nav->topViewController() : nullptr;
        auto me = paperlark::NewInfoViewController::init(delegate->context());
        nav->pushViewController(me, false);
        host.runUntil({}, 0.3);
        auto feedback = viewSaying(me->view(), "产品反馈");
        const auto back = backPoint(me);
        if (!feedback || !back) {
            checkFailed("the me page shows no 产品反馈\n");
            nav->popToRootViewController(false);
            return;
        }
        keylessPhase(
            "产品反馈 (no key)", *back, [&] { tapNow(feedback); }, [&] { return nav->topViewController() == root; });
        nav->popToRootViewController(false);
        host.runUntil({}, 0.3);
    }

    void finish() {
        watch.fsyncs = double(platform::Sandbox::flushesOnMainThread() - fsyncsAtStart);
        if (fsyncsAtFirstFrame)
            watch.fsyncsAfterFirstFrame = double(platform::Sandbox::flushesOnMainThread() - *fsyncsAtFirstFrame);
        watch.writerWaits = double(platform::CacheFiles::waitsOnMainThread() - writerWaitsAtStart);
        timer->invalidate();
        platform::SyncWait::setHook({});
        if (delegate) delegate->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        platform::TransferThreads::waitUntilIdle();
        platform::RunLoop::main().runPending();
        button->removeFromSuperview();
        host.detach();
        services.server->stop();
        // What the disk writer still holds is written before its folder goes (a removal beside it would
        // race the writer's temporary files).
        platform::CacheFiles::settleForTesting();
        platform::Sandbox::removePath(root);
    }
};

void report(benchmark::State& state, const Watch& watch) {
    state.counters["max_frame_gap_ms"] = watch.maxGap;
    state.counters["max_timer_delay_ms"] = watch.maxTimerDelay;
    state.counters["first_frame_ms"] = watch.firstFrame;
    state.counters["first_screen_ms"] = watch.firstScreen;
    state.counters["wait_frames"] = watch.waitFrames;
    state.counters["taps_made"] = watch.tapsMade;
    state.counters["taps_delivered"] = watch.tapsDelivered;
    state.counters["max_tap_delay_ms"] = watch.maxTapDelay;
    state.counters["taps_after_wait"] = watch.tapsAfterWait;
    state.counters["taps_dropped"] = watch.tapsDropped;
    state.counters["max_turn_cpu_ms"] = watch.maxTurnCpu;
    state.counters["load_average"] = watch.maxLoad;
    state.counters["main_thread_fsyncs"] = watch.fsyncs;
    state.counters["main_thread_fsyncs_after_first_frame"] = watch.fsyncsAfterFirstFrame;
    state.counters["main_thread_writer_waits"] = watch.writerWaits;
}

std::string failures(const Watch& watch) {
    std::string failure;
    if (watch.maxTurnCpu > kMaxTurnCpuMs) failure += " a turn of the loop over 50 ms of processor time;";
    // Above the processors the wall clock measures the machine: those figures are only reported.
    if (!watch.loadTooHigh) {
        if (watch.maxGap > kMaxGapMs) failure += " a frame gap over 100 ms (" + watch.worstPhase + ");";
        if (watch.maxTimerDelay > kMaxTimerDelayMs) failure += " a timer over 100 ms late;";
        if (watch.firstFrame > kMaxFirstFrameMs) failure += " the window later than 1 s;";
        if (watch.firstScreen > kMaxFirstScreenMs) failure += " the first screen later than 1 s;";
    }
    if (watch.tapsDropped > 0) failure += " a tap made during a wait that keeps the input was dropped;";
    if (watch.tapsAfterWait > 0) failure += " a tap made during a wait delivered afterwards;";
    if (watch.writerWaits > 0) failure += " the main thread waited for the disk writer;";
    if (watch.fsyncsAfterFirstFrame > 0) failure += " the main thread flushed to the disk after the first frame;";
    return failure;
}

// Ends a run of the application: its figures, and the run failed when a wait held the window or dropped a tap.
void judge(benchmark::State& state, Run& run, const char* check) {
    run.finish();
    report(state, run.watch);
    state.counters["app_processors"] = run.processors;
    std::string failure = failures(run.watch);
    if (run.watch.tapsMade == 0) failure += " no tap made;";
    if (!failure.empty()) {
        failedCheck = true;
        std::fprintf(stderr, "%s failed:%s\n", check, failure.c_str());
        state.SkipWithError((std::string(check) + " failed:" + failure).c_str());
    }
}

void BM_FreezeCheck(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        if (!run.start(state)) return;
        run.launch();
        for (const auto& method : heldMethods()) run.heldMethod(method);
        run.typeThroughMePage();
        run.statusThroughCommentPage();
        run.fullTextThroughArticlePage();
        run.logOutThroughMePage();
        run.binding();
        judge(state, run, "freeze check");
    }
}
BENCHMARK(BM_FreezeCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

// A device whose first registration got no answer: what needs the key waits for the next one, held,
// without holding the window.
void BM_FreezeCheckWithoutAKey(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        if (!run.start(state, false)) return;
        run.launch(standin::Failure::drop());
        run.specialtySaveThroughChooser();
        run.keylessSearch();
        run.keylessBanner();
        run.keylessComments();
        run.keylessFeedback();
        run.specialtySaveLeftWithBack();
        judge(state, run, "freeze check without a key");
    }
}
BENCHMARK(BM_FreezeCheckWithoutAKey)->Unit(benchmark::kMillisecond)->Iterations(1);

// The watch itself, against a wait that freezes: a held request waited for on the main thread with no
// hook, as a wait that forgot to draw would. The check must see the gap, the late timer and the tap that
// waited in the queue; if it does not, it would pass a frozen application and the program fails.
void BM_FreezeCheckSeesAFrozenWait(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        if (!run.start(state)) return;
        run.delegate = paperlark::AppDelegate::init(run.context);
        platform::Application::shared().setDelegate(run.delegate);
        platform::Application::shared().launch();
        run.host.attach(run.delegate->window(), run.button);
        run.host.runUntil({}, 0.5);
        platform::SyncWait::setHook({});
        run.heldMethod(frozenWait());
        run.finish();
        report(state, run.watch);
        // A frozen wait holds the main thread off its frames however loaded the machine is.
        const bool seen =
            run.watch.maxGap > kMaxGapMs && run.watch.maxTimerDelay > kMaxTimerDelayMs && run.watch.tapsAfterWait > 0;
        if (!seen) {
            failedCheck = true;
            std::fprintf(stderr, "the freeze check does not see a frozen wait: %s\n", failures(run.watch).c_str());
            state.SkipWithError("the freeze check does not see a frozen wait");
        }
    }
}
BENCHMARK(BM_FreezeCheckSeesAFrozenWait)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failedCheck ? 1 : 0;
}
