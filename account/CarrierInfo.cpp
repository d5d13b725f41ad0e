/*
 * Holds one optional provider for the whole process and turns it into the texts that callers
 * report. The text methods read it through provider(), so the lock is held only for the copy. The
 * network type comes from the reachability status and is independent of the provider.
 */
#include "account/CarrierInfo.h"

#include <mutex>

#include "platform/foundation/Reachability.h"

namespace paperlark {
namespace {

std::mutex& providerLock() {
    // A local static is built on first use, so callers running during static initialisation find
    // it ready.
    static std::mutex lock;
    return lock;
}

std::optional<CarrierInfo::Provider>& providerSlot() {
    static std::optional<CarrierInfo::Provider> slot;
    return slot;
}

}  // namespace

std::optional<CarrierInfo::Provider> CarrierInfo::provider() {
    std::lock_guard guard(providerLock());
    return providerSlot();
}

void CarrierInfo::setProvider(std::optional<Provider> provider) {
    std::lock_guard guard(providerLock());
    providerSlot() = std::move(provider);
}

std::string CarrierInfo::recorderText() {
    // One copy serves both the test and the name, so a setProvider in between can't mix two
    // providers.
    const auto current = provider();
    if (!current) return "NotNetWork";
    return current->carrierName.value_or("(null)");
}

std::string CarrierInfo::uploadText() {
    const auto current = provider();
    if (!current || !current->carrierName) return "NotNetWork";
    return *current->carrierName;
}

std::string CarrierInfo::netType() {
    switch (platform::Reachability::shared().status()) {
        case platform::NetworkStatus::ViaWiFi:
            return "WIFI";
        case platform::NetworkStatus::ViaWWAN:
            return "WWAN";
        case platform::NetworkStatus::NotReachable:
            break;
    }
    return "NOTConnect";
}

}  // namespace paperlark
