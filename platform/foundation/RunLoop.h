#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Clock.h"

namespace platform {

class Timer;

// The main loop. All screen work, asynchronous network callbacks and timers run here, on the thread
// that made the loop (the main thread). Other threads hand work over with post().
//
// With a virtual clock (tests) nothing that is scheduled for later runs until advance() moves the
// clock; posted work runs at the next drain (runPending, runUntil, advance).
class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    // The process-wide main loop. reset() makes a fresh one owned by the calling thread (tests call it
    // in their fixture; the application once at start). A loop replaced stays in memory, retired: what
    // another thread posts to it later is dropped.
    static RunLoop& main();
    static void reset(bool virtualClock);

    explicit RunLoop(bool virtualClock);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() { return clock_; }
    double now() const { return clock_.now(); }
    bool isMainThread() const { return std::this_thread::get_id() == owner_; }

    // Runs task on the next turn of the loop. Safe from any thread, also after reset() replaced the loop
    // (then the task is dropped).
    void post(Task task);
    // Runs task after delay seconds (on the loop's clock). Returns an id for cancel().
    TaskId schedule(double delay, Task task);
    void cancel(TaskId id);
    // On the main thread runs task inline; elsewhere posts it and waits until it has run.
    void performAndWait(const Task& task);

    // Runs everything posted and everything due now; returns how many tasks ran.
    int runPending();
    // Runs only the scheduled work due now (timers, animation steps, delayed work) that was scheduled
    // before the call, none of the posted work (answers of requests, work handed over by other threads);
    // returns how many tasks ran. For a wait on the main thread that keeps the clock-driven work going.
    int runDueScheduled();
    // Tells this loop from the ones made before and after it by reset().
    std::uint64_t serial() const { return serial_; }
    // Virtual clock: moves time forward by seconds, running due tasks in time order (posted work in
    // between). Real clock: runs the loop for that long.
    void advance(double seconds);
    // Runs the loop until condition holds or timeoutSeconds of real time passed. Posted work from other
    // threads is waited for; with a virtual clock, timers do not fire unless the clock is advanced.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 10.0);
    // Real clock: runs until stop().
    void run();
    void stop();

    std::size_t scheduledCount() const;

private:
    void retire();
    bool runOneDue(double upTo);
    int drainPosted();
    void waitForWork(double realSeconds);

    Clock clock_;
    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    struct Key {
        double when;
        TaskId id;
        bool operator<(const Key& o) const { return when < o.when || (when == o.when && id < o.id); }
    };
    std::map<Key, Task> scheduled_;
    std::map<TaskId, double> whenById_;
    TaskId nextId_ = 1;
    bool stopped_ = false;
    bool retired_ = false;
    std::uint64_t serial_;
};

// A timer on the main loop: one-shot or repeating. The loop keeps a scheduled timer alive until it
// fires for the last time or is invalidated.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void()> action);

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    void fire();  // runs the action now; a one-shot timer is then invalid

private:
    Timer(double interval, bool repeats, std::function<void()> action);
    void arm();

    double interval_;
    bool repeats_;
    std::function<void()> action_;
    bool valid_ = true;
    RunLoop::TaskId pending_ = 0;
};

}  // namespace platform
