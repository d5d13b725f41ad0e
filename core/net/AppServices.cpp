#include "core/net/AppServices.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Screen.h"

namespace paperlark {

// Each favourites request asks the session for its key.
AppServices::AppServices() : favorites_(FavoriteStore::create([] { return session().ensureSessionKey(); })) {}

AppServices::~AppServices() = default;

void AppServices::setTheUserSpecialty() {
    const auto ids = platform::PropertyList::read(NTDataService::specialtyFilePath());
    if (!ids || !ids->is_array()) return;
    // Sent without waiting, and not again while it is under way.
    NTDataService::postSpecialtyInBackground(*ids);
}

bool AppServices::isConnect() {
    return platform::Reachability::shared().isReachable();
}

bool AppServices::isWiFiConnect() {
    if (!isLoadImageOn3G()) return true;
    return platform::Reachability::shared().isViaWiFi() && isConnect();
}

bool AppServices::deviceBoundsForMode(const std::optional<std::pair<int, int>>& pixels) {
    if (!pixels) return true;
    return !(pixels->first == 320 && pixels->second == 640);
}

bool AppServices::deviceBounds() {
    const auto& screen = platform::Screen::main();
    if (screen.currentMode() == platform::ScreenMode::None) return deviceBoundsForMode(std::nullopt);
    const auto size = screen.currentModeSize();
    return deviceBoundsForMode(std::make_pair(static_cast<int>(size.width), static_cast<int>(size.height)));
}

void logOutOfSession() {
    session().logout();
    if (auto share = services::favorites()) share->loadFavoriteData();
}

}  // namespace paperlark
