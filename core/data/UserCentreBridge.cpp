/*
 * Passes questions about the session and the user on to NewShare and UserRecord through one shared
 * instance. The forwarding methods keep no state of their own; the mutex guards only the instance
 * pointer and is released before a caller uses the bridge.
 */
#include "core/data/UserCentreBridge.h"

#include <mutex>

#include "account/NewShare.h"
#include "account/UserRecord.h"

namespace paperlark {

namespace {
std::mutex bridgeMutex;
std::shared_ptr<UserCentreBridge> installed;
}  // namespace

// Creating under the lock means that simultaneous first callers get the same instance.
std::shared_ptr<UserCentreBridge> UserCentreBridge::shared() {
    std::lock_guard guard(bridgeMutex);
    if (!installed) installed = std::make_shared<UserCentreBridge>();
    return installed;
}

// Passing null makes the next shared() build a default bridge. Callers that already hold the old
// one keep it alive until they let go.
void UserCentreBridge::setShared(std::shared_ptr<UserCentreBridge> bridge) {
    std::lock_guard guard(bridgeMutex);
    installed = std::move(bridge);
}

bool UserCentreBridge::isLogin() {
    return NewShare::isLogin();
}
std::optional<std::string> UserCentreBridge::getSessionKey() {
    return NewShare::getSessionKey();
}
// Goes to the record directly instead of through NewShare, and usableKey decides whether the key
// read there is returned.
std::optional<std::string> UserCentreBridge::storedSessionKey() {
    return UserRecord::usableKey(UserRecord::readKey());
}
void UserCentreBridge::setSessionKey(const std::string& key) {
    NewShare::setSessionKey(key);
}
// Called for its effect: despite its name it hands nothing back, and SessionState::logout runs it
// after clearing the settings file.
void UserCentreBridge::getLogoutSessionKey() {
    NewShare::getLogoutSessionKey();
}
long long UserCentreBridge::getUserStatus() {
    return NewShare::getUserStatus();
}
long long UserCentreBridge::getUserType() {
    return NewShare::getUserType();
}
bool UserCentreBridge::isCanSSO() {
    return NewShare::isCanSSO();
}
std::optional<std::string> UserCentreBridge::getUserID() {
    return NewShare::getUserID();
}
std::optional<std::string> UserCentreBridge::getUserName() {
    return NewShare::getUserName();
}
std::optional<std::string> UserCentreBridge::getUserEmail() {
    return NewShare::getUserEmail();
}
std::optional<std::string> UserCentreBridge::getUserMobile() {
    return NewShare::getUserMobile();
}
std::optional<std::string> UserCentreBridge::getUserTrueName() {
    return NewShare::getUserTrueName();
}
std::optional<std::string> UserCentreBridge::getUserHospitalOrUniversity() {
    return NewShare::getUserHospitalOrUniversity();
}

}  // namespace paperlark
