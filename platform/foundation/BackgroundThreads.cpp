#include "platform/foundation/BackgroundThreads.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

struct Counter {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
};

// Never destroyed: a thread still ending when the process exits must not lock a destroyed mutex.
Counter& counter() {
    static Counter* c = new Counter;
    return *c;
}

void started() {
    Counter& c = counter();
    std::lock_guard lock(c.mutex);
    ++c.running;
}

void ended() {
    Counter& c = counter();
    std::lock_guard lock(c.mutex);
    --c.running;
    c.ended.notify_all();
}

void runNamed(const std::string& name, const std::function<void()>& task) {
    // Thread names are limited to 15 bytes.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    try {
        task();
    } catch (...) {
        Log::line("thread " + name + " ended with an exception");
    }
}

// The idle threads of detachReusingThread and the tasks handed to them. Never destroyed: idle threads
// may still be waiting when the process ends.
struct Pool {
    std::mutex mutex;
    std::condition_variable work;
    std::deque<std::pair<std::string, std::function<void()>>> tasks;
    // Threads waiting for a task; each takes at most one of the queued tasks.
    std::size_t idle = 0;
};

Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

constexpr auto kIdleLinger = std::chrono::seconds(5);

// Runs the task, then waits as an idle thread for the next one until none comes for a while. Without a
// task the thread starts idle (its starter has counted it).
void serve(std::string name, std::function<void()> task) {
    Pool& p = pool();
    for (;;) {
        const bool ran = static_cast<bool>(task);
        if (ran) runNamed(name, task);
        task = nullptr;
        std::unique_lock lock(p.mutex);
        if (ran) {
            // Idle before the task counts as ended, so whoever waited for it finds this thread free.
            ++p.idle;
            ended();
        }
        const bool handed = p.work.wait_for(lock, kIdleLinger, [&] { return !p.tasks.empty(); });
        --p.idle;
        if (!handed) return;
        std::tie(name, task) = std::move(p.tasks.front());
        p.tasks.pop_front();
    }
}

}  // namespace

void BackgroundThreads::detachThread(std::string name, std::function<void()> task) {
    if (!task) return;
    started();
    const std::string label = name;
    try {
        std::thread([name = std::move(name), task = std::move(task)] {
            runNamed(name, task);
            ended();
        }).detach();
    } catch (...) {
        // No thread could be made: nothing runs, so nothing is counted.
        ended();
        Log::line("thread " + label + " could not start");
    }
}

void BackgroundThreads::detachReusingThread(std::string name, std::function<void()> task) {
    if (!task) return;
    started();
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (p.idle > p.tasks.size()) {
            p.tasks.emplace_back(std::move(name), std::move(task));
            p.work.notify_one();
            return;
        }
    }
    const std::string label = name;
    try {
        std::thread([name = std::move(name), task = std::move(task)]() mutable {
            serve(std::move(name), std::move(task));
        }).detach();
    } catch (...) {
        ended();
        Log::line("thread " + label + " could not start");
    }
}

void BackgroundThreads::startIdleThreads(std::size_t count) {
    Pool& p = pool();
    for (std::size_t i = 0; i < count; ++i) {
        // Counted as idle at once, so a task handed over right after this call finds it.
        {
            std::lock_guard lock(p.mutex);
            ++p.idle;
        }
        try {
            std::thread([] { serve("idle", nullptr); }).detach();
        } catch (...) {
            std::lock_guard lock(p.mutex);
            --p.idle;
            Log::line("an idle thread could not start");
            return;
        }
    }
}

std::size_t BackgroundThreads::running() {
    Counter& c = counter();
    std::lock_guard lock(c.mutex);
    return c.running;
}

bool BackgroundThreads::waitAll(double timeoutSeconds) {
    if (RunLoop::main().isMainThread()) return RunLoop::main().runUntil([] { return running() == 0; }, timeoutSeconds);
    Counter& c = counter();
    std::unique_lock lock(c.mutex);
    return c.ended.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return c.running == 0; });
}

}  // namespace platform
