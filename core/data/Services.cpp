#include "core/data/Services.h"

#include <mutex>

#include "platform/foundation/Reachability.h"

namespace paperlark {

namespace {
std::mutex servicesMutex;
std::shared_ptr<AppShare> installedServices;

std::shared_ptr<AppShare> current() {
    std::lock_guard guard(servicesMutex);
    return installedServices;
}
}  // namespace

void installServices(std::shared_ptr<AppShare> services) {
    std::lock_guard guard(servicesMutex);
    installedServices = std::move(services);
}

bool servicesInstalled() {
    return current() != nullptr;
}

namespace services {
std::shared_ptr<FavoritesService> favorites() {
    return current();
}
std::shared_ptr<ReplyCacheService> replyCache() {
    return current();
}
std::shared_ptr<SettingsService> settings() {
    return current();
}
std::shared_ptr<DeviceState> device() {
    return current();
}

bool isConnect() {
    auto state = device();
    return state ? state->isConnect() : platform::Reachability::shared().isReachable();
}

bool hasRead(const std::string& itemUID) {
    auto cache = replyCache();
    return cache && !itemUID.empty() && cache->hasRead(itemUID);
}

bool hasFavoriteID(const std::string& itemUID) {
    auto list = favorites();
    return list && !itemUID.empty() && list->hasFavoriteID(itemUID);
}

void resendWaitingSpecialties() {
    auto flags = settings();
    if (!flags || !isConnect() || flags->isSpecialtySuccess()) return;
    flags->setTheUserSpecialty();
}
}  // namespace services

}  // namespace paperlark
