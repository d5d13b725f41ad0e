#include "core/data/Services.h"

#include <mutex>

#include "platform/foundation/Reachability.h"
#include "platform/ui/Screen.h"

namespace paperlark {

bool DeviceState::isConnect() {
    return platform::Reachability::shared().isReachable();
}

bool DeviceState::isWiFiConnect() {
    if (!settings_.isLoadImageOn3G()) return true;
    return platform::Reachability::shared().isViaWiFi() && isConnect();
}

bool DeviceState::deviceBoundsForMode(const std::optional<std::pair<int, int>>& pixels) {
    if (!pixels) return true;
    return !(pixels->first == 320 && pixels->second == 640);
}

bool DeviceState::deviceBounds() {
    const auto& screen = platform::Screen::main();
    if (screen.currentMode() == platform::ScreenMode::None) return deviceBoundsForMode(std::nullopt);
    const auto size = screen.currentModeSize();
    return deviceBoundsForMode(std::make_pair(static_cast<int>(size.width), static_cast<int>(size.height)));
}

namespace {

std::mutex storesMutex;
LocalStores installedStores;
bool installed = false;

// The stores used before any are installed, made on first use.
LocalStores& bareStores() {
    static LocalStores stores;
    return stores;
}

LocalStores current() {
    std::lock_guard guard(storesMutex);
    if (installed) return installedStores;
    auto& bare = bareStores();
    if (!bare.settings) {
        bare.settings = std::make_shared<SettingsFlags>();
        bare.replies = std::make_shared<ReplyStore>();
        bare.device = std::make_shared<DeviceState>(*bare.settings);
    }
    return bare;
}

}  // namespace

void installLocalStores(LocalStores stores) {
    LocalStores dropped;
    {
        std::lock_guard guard(storesMutex);
        installed = stores.settings && stores.replies && stores.device;
        installedStores = installed ? std::move(stores) : LocalStores{};
        dropped = std::exchange(bareStores(), LocalStores{});
    }
}

namespace services {
std::shared_ptr<ReplyStore> replyCache() {
    return current().replies;
}
std::shared_ptr<SettingsFlags> settings() {
    return current().settings;
}
std::shared_ptr<DeviceState> device() {
    return current().device;
}

bool hasRead(const std::string& itemUID) {
    return !itemUID.empty() && replyCache()->hasRead(itemUID);
}
}  // namespace services

}  // namespace paperlark
