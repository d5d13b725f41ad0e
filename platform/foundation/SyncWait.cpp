#include "platform/foundation/SyncWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
SyncWait::Hook& installedHook() {
    static SyncWait::Hook hook;
    return hook;
}
std::atomic<bool> waitingNow{false};
}  // namespace

void SyncWait::setHook(Hook hook) {
    installedHook() = std::move(hook);
}

bool SyncWait::isWaiting() {
    return waitingNow.load();
}

void SyncWait::run(const std::function<void()>& work) {
    if (!installedHook() || waitingNow.load() || !RunLoop::main().isMainThread()) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::thread helper([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    // A copy: the hook may be replaced while it runs.
    const Hook hook = installedHook();
    waitingNow = true;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(kFrameMilliseconds), [&] { return done; })) break;
        }
        try {
            RunLoop::main().runDueScheduled();
        } catch (...) {
            // A timer that fails must not leave the wait either.
        }
        try {
            hook();
        } catch (...) {
            // A frame that fails must not leave the wait.
        }
    }
    waitingNow = false;
    helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
