#include "platform/foundation/RunLoop.h"

#include "platform/foundation/MainThread.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {

namespace {
// Loops are never freed: a thread may still hold the loop it started beside when reset() replaces it
// (tests) or the process ends (a transfer that outlives the window). Such a loop is retired, and work
// handed to it afterwards is dropped instead of written into freed memory.
std::atomic<RunLoop*>& mainSlot() {
    static std::atomic<RunLoop*> loop{nullptr};
    return loop;
}

std::mutex& retiredMutex() {
    static auto* mutex = new std::mutex;  // outlives the threads that may still post at exit
    return *mutex;
}

// Kept reachable, so that a leak check does not count them.
std::vector<RunLoop*>& retiredLoops() {
    static auto* loops = new std::vector<RunLoop*>;
    return *loops;
}

// The main loop's thread, kept apart from the loop: trivially destroyed, so it can be read to the end.
std::atomic<std::thread::id>& mainThreadId() {
    static std::atomic<std::thread::id> id;
    return id;
}
}  // namespace

RunLoop& RunLoop::main() {
    auto& slot = mainSlot();
    if (RunLoop* loop = slot.load()) return *loop;
    auto* made = new RunLoop(false);
    RunLoop* expected = nullptr;
    if (!slot.compare_exchange_strong(expected, made)) {
        delete made;
        return *expected;
    }
    mainThreadId().store(std::this_thread::get_id());
    return *made;
}

void RunLoop::reset(bool virtualClock) {
    RunLoop* old = mainSlot().exchange(new RunLoop(virtualClock));
    mainThreadId().store(std::this_thread::get_id());
    if (!old) return;
    old->retire();
    std::lock_guard lock(retiredMutex());
    retiredLoops().push_back(old);
}

void RunLoop::retire() {
    std::deque<Task> posted;
    std::map<Key, Task> scheduled;
    {
        std::lock_guard lock(mutex_);
        retired_ = true;
        posted.swap(posted_);
        scheduled.swap(scheduled_);
        whenById_.clear();
    }
    wake_.notify_all();
    // The work dropped goes here, on the main thread, outside the lock (it may hold what posts again).
}

bool onMainLoopThread() {
    // Before any main loop exists, the first caller makes it and owns it.
    if (mainThreadId().load() == std::thread::id()) return RunLoop::main().isMainThread();
    return mainThreadId().load() == std::this_thread::get_id();
}

bool onExistingMainLoopThread() {
    const std::thread::id owner = mainThreadId().load();
    return owner != std::thread::id() && owner == std::this_thread::get_id();
}

RunLoop::RunLoop(bool virtualClock) : clock_(virtualClock), owner_(std::this_thread::get_id()) {
    static std::atomic<std::uint64_t> made{0};
    serial_ = ++made;
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (!retired_) {
            posted_.push_back(std::move(task));
            task = nullptr;
        }
    }
    // A retired loop's work is dropped here, outside the lock.
    if (task) {
        task = nullptr;
        return;
    }
    wake_.notify_all();
}

RunLoop::TaskId RunLoop::schedule(double delay, Task task) {
    if (delay < 0) delay = 0;
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        if (retired_) return id;  // never runs; the task goes with this frame
        double when = clock_.now() + delay;
        scheduled_.emplace(Key{when, id}, std::move(task));
        whenById_[id] = when;
    }
    wake_.notify_all();
    return id;
}

void RunLoop::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    auto it = whenById_.find(id);
    if (it == whenById_.end()) return;
    scheduled_.erase(Key{it->second, id});
    whenById_.erase(it);
}

void RunLoop::performAndWait(const Task& task) {
    if (isMainThread()) {
        task();
        return;
    }
    // Done when the task has run or was dropped with a retired loop: the waiter ends either way.
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    struct Signal {
        std::shared_ptr<Done> done;
        ~Signal() {
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->cv.notify_all();
        }
    };
    auto done = std::make_shared<Done>();
    {
        auto signal = std::make_shared<Signal>(done);
        post([&task, signal] { task(); });
    }
    std::unique_lock lock(done->mutex);
    done->cv.wait(lock, [&] { return done->done; });
}

int RunLoop::drainPosted() {
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (posted_.empty()) return ran;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
        ++ran;
    }
}

bool RunLoop::runOneDue(double upTo) {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (scheduled_.empty()) return false;
        auto it = scheduled_.begin();
        if (it->first.when > upTo) return false;
        if (clock_.isVirtual() && it->first.when > clock_.now()) clock_.setNow(it->first.when);
        task = std::move(it->second);
        whenById_.erase(it->first.id);
        scheduled_.erase(it);
    }
    task();
    return true;
}

int RunLoop::runDueScheduled() {
    const double upTo = clock_.now();
    TaskId before;
    {
        std::lock_guard lock(mutex_);
        before = nextId_;
    }
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            auto it = scheduled_.begin();
            while (it != scheduled_.end() && it->first.when <= upTo && it->first.id >= before) ++it;
            if (it == scheduled_.end() || it->first.when > upTo) return ran;
            task = std::move(it->second);
            whenById_.erase(it->first.id);
            scheduled_.erase(it);
        }
        task();
        ++ran;
    }
}

int RunLoop::runPending() {
    int ran = drainPosted();
    while (runOneDue(clock_.now())) {
        ++ran;
        ran += drainPosted();
    }
    return ran;
}

void RunLoop::advance(double seconds) {
    if (!clock_.isVirtual()) {
        double end = clock_.now() + seconds;
        while (clock_.now() < end) {
            runPending();
            waitForWork(end - clock_.now());
        }
        runPending();
        return;
    }
    double target = clock_.now() + seconds;
    drainPosted();
    while (runOneDue(target)) drainPosted();
    if (clock_.now() < target) clock_.setNow(target);
    drainPosted();
}

void RunLoop::waitForWork(double realSeconds) {
    if (realSeconds <= 0) return;
    std::unique_lock lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    if (!clock_.isVirtual() && !scheduled_.empty()) {
        double untilDue = scheduled_.begin()->first.when - clock_.now();
        auto due = std::chrono::steady_clock::now() + std::chrono::duration<double>(untilDue > 0 ? untilDue : 0);
        if (due < deadline) deadline = due;
    }
    wake_.wait_until(lock, deadline, [&] { return !posted_.empty() || stopped_; });
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        runPending();
        if (condition()) return true;
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        waitForWork(left < 0.05 ? left : 0.05);
    }
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }
    for (;;) {
        runPending();
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
        }
        waitForWork(0.25);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

std::size_t RunLoop::scheduledCount() const {
    std::lock_guard lock(mutex_);
    return scheduled_.size();
}

// Timer

Timer::Timer(double interval, bool repeats, std::function<void()> action)
    : interval_(interval), repeats_(repeats), action_(std::move(action)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, std::function<void()> action) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(action)));
    timer->arm();
    return timer;
}

void Timer::arm() {
    auto self = shared_from_this();
    // A repeating timer with no interval would spin the loop; use a small floor as the platform does.
    double delay = repeats_ && interval_ <= 0 ? 0.0001 : interval_;
    pending_ = RunLoop::main().schedule(delay, [self] {
        self->pending_ = 0;
        if (!self->valid_) return;
        self->fire();
        if (self->valid_ && self->repeats_) self->arm();
    });
}

void Timer::fire() {
    if (!valid_) return;
    auto action = action_;  // the action may invalidate the timer
    if (!repeats_) valid_ = false;
    if (action) action();
    if (!repeats_) action_ = nullptr;
}

void Timer::invalidate() {
    valid_ = false;
    if (pending_) {
        RunLoop::main().cancel(pending_);
        pending_ = 0;
    }
    action_ = nullptr;
}

}  // namespace platform
