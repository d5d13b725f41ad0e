#include "core/data/SessionState.h"

#include "core/data/ApplicationConfig.h"
#include "core/data/UserCentreBridge.h"

namespace paperlark {

using platform::Json;

namespace {
// A login key shorter than this is not taken over from an older install's settings file.
constexpr std::size_t kMinTakeOverKeyLength = 11;
}  // namespace

std::string SessionState::getSessionKey() const {
    auto key = UserCentreBridge::shared()->getSessionKey();
    return key && !key->empty() ? *key : std::string("null");
}

void SessionState::setLogin() const {
    ApplicationConfig::set("isLogin", 1, true);
}

bool SessionState::isLogin() const {
    const bool isNew = UserCentreBridge::shared()->isLogin();
    const auto contents = ApplicationConfig::read();
    const bool isOld = platform::jsonBool(contents.dictionary, "isLogin");
    if (isNew && isOld) {
        ApplicationConfig::update(
            [](Json& dictionary) {
                dictionary.erase("isLogin");
                dictionary.erase("sessionKey");
            },
            false);
        return true;
    }
    if (isNew) return true;
    if (!isOld) return false;
    // A login made by an older version: its key moves to the protected store and leaves the file at
    // once (a key too short to be usable is dropped too, rather than kept in clear).
    if (contents.dictionary.contains("sessionKey")) {
        const auto key = platform::jsonText(contents.dictionary, "sessionKey");
        if (key && key->size() >= kMinTakeOverKeyLength) UserCentreBridge::shared()->setSessionKey(*key);
        ApplicationConfig::set("sessionKey", nullptr, false);
    }
    return true;
}

void SessionState::logout() const {
    ApplicationConfig::update(
        [](Json& dictionary) {
            for (const char* key : {"isLogin", "sessionKey", "UserStatus", "userID"}) dictionary.erase(key);
        },
        false);
    UserCentreBridge::shared()->getLogoutSessionKey();
}

long long SessionState::getUserStatus() const {
    return UserCentreBridge::shared()->getUserStatus();
}
long long SessionState::getUserType() const {
    return UserCentreBridge::shared()->getUserType();
}
bool SessionState::isCanSSO() const {
    return UserCentreBridge::shared()->isCanSSO();
}
std::optional<std::string> SessionState::getUserID() const {
    return UserCentreBridge::shared()->getUserID();
}
std::optional<std::string> SessionState::getUserName() const {
    return UserCentreBridge::shared()->getUserName();
}
std::optional<std::string> SessionState::getUserEmail() const {
    return UserCentreBridge::shared()->getUserEmail();
}
std::optional<std::string> SessionState::getUserMobile() const {
    return UserCentreBridge::shared()->getUserMobile();
}
std::optional<std::string> SessionState::getUserTrueName() const {
    return UserCentreBridge::shared()->getUserTrueName();
}
std::optional<std::string> SessionState::getUserHospitalOrUniversity() const {
    return UserCentreBridge::shared()->getUserHospitalOrUniversity();
}

}  // namespace paperlark
