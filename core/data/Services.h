#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/data/ReplyStore.h"
#include "core/data/SettingsFlags.h"

namespace paperlark {

// The network and the screen the application runs on.
class DeviceState {
public:
    explicit DeviceState(SettingsFlags& settings) : settings_(settings) {}

    // Online: the one way to ask (the platform's reachability).
    bool isConnect();
    // Whether pictures and uploads may load now: always when they may use any network, else on Wi-Fi.
    bool isWiFiConnect();
    // No only for a screen mode of 320 by 640 pixels; yes without a mode.
    bool deviceBounds();
    static bool deviceBoundsForMode(const std::optional<std::pair<int, int>>& pixels);

private:
    SettingsFlags& settings_;
};

// The application's stores below the request layer. The application's services (core/net/AppServices.h)
// own them beside the favourites; the application's context (core/data/AppContext.h) holds them, and
// code below the screens reaches each through its accessor in `services`.
struct LocalStores {
    std::shared_ptr<SettingsFlags> settings;
    std::shared_ptr<ReplyStore> replies;
    std::shared_ptr<DeviceState> device;
};

// Sets the installed context's stores (a test of a part below the request layer); empty drops them.
void installLocalStores(LocalStores stores);

namespace services {
// The installed context's stores, never null: the application's services' when set, else stores of the
// context's own over the sandbox, made on first use.
std::shared_ptr<ReplyStore> replyCache();
std::shared_ptr<SettingsFlags> settings();
std::shared_ptr<DeviceState> device();

// Whether the item was read; no for an empty id.
bool hasRead(const std::string& itemUID);
}  // namespace services

}  // namespace paperlark
