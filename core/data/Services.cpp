/*
 * Answers questions about the network and the screen, and gives code below the screens its way to
 * the local stores. The accessors ask the installed context on each call, so stores set through
 * installLocalStores are seen by the next caller.
 */
#include "core/data/Services.h"

#include <utility>

#include "core/data/AppContext.h"

#include "platform/foundation/Reachability.h"
#include "platform/ui/Screen.h"

namespace paperlark {

bool DeviceState::isConnect() {
    return platform::Reachability::shared().isReachable();
}

bool DeviceState::isWiFiConnect() {
    // With the flag off neither Wi-Fi nor reachability is asked, so a yes here does not mean
    // online.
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
    // Width comes first: 320 by 640 gives no, 640 by 320 gives yes.
    const auto size = screen.currentModeSize();
    return deviceBoundsForMode(std::make_pair(static_cast<int>(size.width), static_cast<int>(size.height)));
}

void installLocalStores(LocalStores stores) {
    AppContext::installed()->setStores(std::move(stores));
}

namespace services {
std::shared_ptr<ReplyStore> replyCache() {
    return AppContext::installed()->stores().replies;
}
std::shared_ptr<SettingsFlags> settings() {
    return AppContext::installed()->stores().settings;
}
std::shared_ptr<DeviceState> device() {
    return AppContext::installed()->stores().device;
}

bool hasRead(const std::string& itemUID) {
    return !itemUID.empty() && replyCache()->hasRead(itemUID);
}
}  // namespace services

}  // namespace paperlark
