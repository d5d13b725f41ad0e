#include "app/UserCentreBridge.h"

#include <mutex>

namespace paperlark {

// Until the user centre's NewShare is part of the build, the bridge answers as a device with no user
// record and no stored key. Each body below becomes the matching NewShare call.

namespace {
std::mutex bridgeMutex;
std::shared_ptr<UserCentreBridge> installed;
}  // namespace

std::shared_ptr<UserCentreBridge> UserCentreBridge::shared() {
    std::lock_guard guard(bridgeMutex);
    if (!installed) installed = std::make_shared<UserCentreBridge>();
    return installed;
}

void UserCentreBridge::setShared(std::shared_ptr<UserCentreBridge> bridge) {
    std::lock_guard guard(bridgeMutex);
    installed = std::move(bridge);
}

bool UserCentreBridge::isLogin() { return false; }
std::optional<std::string> UserCentreBridge::getSessionKey() { return storedSessionKey(); }
std::optional<std::string> UserCentreBridge::storedSessionKey() { return std::nullopt; }
void UserCentreBridge::setSessionKey(const std::string&) {}
void UserCentreBridge::getLogoutSessionKey() {}
long long UserCentreBridge::getUserStatus() { return -1; }
long long UserCentreBridge::getUserType() { return 0; }
bool UserCentreBridge::isCanSSO() { return false; }
std::optional<std::string> UserCentreBridge::getUserID() { return std::nullopt; }
std::optional<std::string> UserCentreBridge::getUserName() { return std::nullopt; }
std::optional<std::string> UserCentreBridge::getUserEmail() { return std::nullopt; }
std::optional<std::string> UserCentreBridge::getUserMobile() { return std::nullopt; }
std::optional<std::string> UserCentreBridge::getUserTrueName() { return std::nullopt; }
std::optional<std::string> UserCentreBridge::getUserHospitalOrUniversity() { return std::nullopt; }

}  // namespace paperlark
