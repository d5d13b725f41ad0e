/*
 * Passes storage errors to one listener, with a shared flag that keeps repeats quiet until a write
 * succeeds or the listener is replaced. Each thread also remembers whether its last report was
 * passed on, so report() followed by reportLoss() tells one failure once.
 */
#include "platform/foundation/StorageFailure.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

std::mutex& listenerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<StorageFailure::Listener>& currentListener() {
    static std::shared_ptr<StorageFailure::Listener> listener;
    return listener;
}

std::atomic<bool> told{false};
// Whether this thread's last report reached the listener.
thread_local bool lastReportTold = false;

void tell(int error) {
    std::shared_ptr<StorageFailure::Listener> listener;
    {
        std::lock_guard lock(listenerMutex());
        // The copy keeps the listener alive and lets it run outside the lock, so it may itself
        // call setListener().
        listener = currentListener();
    }
    if (listener) (*listener)(error);
}

}  // namespace

void StorageFailure::setListener(Listener listener) {
    std::lock_guard lock(listenerMutex());
    currentListener() = listener ? std::make_shared<Listener>(std::move(listener)) : nullptr;
    told.store(false);
}

void StorageFailure::report(int error) {
    lastReportTold = false;
    if (!Sandbox::isStorageFull(error) && !Sandbox::isStorageReadOnly(error)) return;
    // The exchange lets just one of several threads failing together through.
    if (told.exchange(true)) return;
    lastReportTold = true;
    tell(error);
}

void StorageFailure::reportLoss(int error) {
    if (!Sandbox::isStorageFull(error) && !Sandbox::isStorageReadOnly(error)) return;
    told.store(true);
    if (std::exchange(lastReportTold, false)) return;
    tell(error);
}

void StorageFailure::written() {
    told.store(false);
}

}  // namespace platform
