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

}  // namespace

void StorageFailure::setListener(Listener listener) {
    std::lock_guard lock(listenerMutex());
    currentListener() = listener ? std::make_shared<Listener>(std::move(listener)) : nullptr;
    told.store(false);
}

void StorageFailure::report(int error) {
    if (!Sandbox::isStorageFull(error) && !Sandbox::isStorageReadOnly(error)) return;
    if (told.exchange(true)) return;
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard lock(listenerMutex());
        listener = currentListener();
    }
    if (listener) (*listener)(error);
}

void StorageFailure::written() {
    told.store(false);
}

}  // namespace platform
