#include "platform/foundation/BackgroundThreads.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

struct Counter {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
};

Counter& counter() {
    static Counter c;
    return c;
}

}  // namespace

void BackgroundThreads::detachThread(std::string name, std::function<void()> task) {
    if (!task) return;
    Counter& c = counter();
    {
        std::lock_guard lock(c.mutex);
        ++c.running;
    }
    const std::string label = name;
    try {
        std::thread([name = std::move(name), task = std::move(task)] {
            // Thread names are limited to 15 bytes.
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            try {
                task();
            } catch (...) {
                Log::line("thread " + name + " ended with an exception");
            }
            Counter& c = counter();
            std::lock_guard lock(c.mutex);
            --c.running;
            c.ended.notify_all();
        }).detach();
    } catch (...) {
        // No thread could be made: nothing runs, so nothing is counted.
        std::lock_guard lock(c.mutex);
        --c.running;
        c.ended.notify_all();
        Log::line("thread " + label + " could not start");
    }
}

std::size_t BackgroundThreads::running() {
    Counter& c = counter();
    std::lock_guard lock(c.mutex);
    return c.running;
}

bool BackgroundThreads::waitAll(double timeoutSeconds) {
    if (RunLoop::main().isMainThread())
        return RunLoop::main().runUntil([] { return running() == 0; }, timeoutSeconds);
    Counter& c = counter();
    std::unique_lock lock(c.mutex);
    return c.ended.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return c.running == 0; });
}

}  // namespace platform
