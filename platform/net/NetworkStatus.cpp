/*
 * Answers whether the device is online by asking a replaceable provider; with none set the answer
 * is yes.
 */
#include "platform/net/NetworkStatus.h"

#include <mutex>

namespace platform {

namespace {
std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}
std::function<bool()>& providerSlot() {
    static std::function<bool()> provider;
    return provider;
}
}  // namespace

bool NetworkStatus::isOnline() {
    std::function<bool()> provider;
    {
        std::lock_guard lock(providerMutex());
        provider = providerSlot();
    }
    // Called on a copy after the lock is released, so a provider may call setOnlineProvider
    // without deadlocking.
    return !provider || provider();
}

void NetworkStatus::setOnlineProvider(std::function<bool()> provider) {
    std::lock_guard lock(providerMutex());
    providerSlot() = std::move(provider);
}

}  // namespace platform
