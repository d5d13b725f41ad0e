#include "core/data/Services.h"

#include <mutex>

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
}  // namespace services

}  // namespace paperlark
