/*
 * Runs work on detached threads and keeps a process-wide count of them, which waitUntilIdle polls.
 */
#include "platform/net/TransferThreads.h"

#include <atomic>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
std::atomic<int> workers{0};
}

void TransferThreads::detach(std::function<void()> work) {
    // Counted before the thread exists, so a waitUntilIdle right after detach cannot see zero too
    // early.
    ++workers;
    std::thread([work = std::move(work)]() mutable {
        work();
        work = nullptr;  // drop captured state before the count says we are gone
        --workers;
    }).detach();
}

int TransferThreads::running() {
    return workers.load();
}

bool TransferThreads::waitUntilIdle(double timeoutSeconds) {
    return RunLoop::main().runUntil([] { return workers.load() == 0; }, timeoutSeconds);
}

}  // namespace platform
