#include "platform/net/OnlineStatus.h"

#include <mutex>

#include "platform/foundation/Reachability.h"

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

bool OnlineStatus::isOnline() {
    std::function<bool()> provider;
    {
        std::lock_guard lock(providerMutex());
        provider = providerSlot();
    }
    // Without a provider of its own the process follows the reachability monitor.
    return provider ? provider() : Reachability::shared().isReachable();
}

void OnlineStatus::setOnlineProvider(std::function<bool()> provider) {
    std::lock_guard lock(providerMutex());
    providerSlot() = std::move(provider);
}

}  // namespace platform
