/*
 * Answers every question a session can be asked here from fields the test sets, so each reply is
 * given at once and on the calling thread. The key requests share key(), which picks between the
 * two stored keys by the login flag; the callback forms answer before they return, and not at all
 * when the owner has gone or no callback is given. testSession() hands out one installed instance
 * that tests then adjust in place.
 */
#include "core/data/testing/TestSession.h"

#include <memory>

namespace paperlark::testing {

const std::string& TestSession::key() const {
    // With userKey "U" and deviceKey "D" this gives "U" while logged in and "D" after logout(). It
    // returns a reference to the field itself, so storedSessionKey() makes the copy.
    return loggedIn && !userKey.empty() ? userKey : deviceKey;
}

bool TestSession::isLoggedIn() {
    return loggedIn;
}

std::string TestSession::getSessionKey() {
    return key().empty() ? std::string("null") : key();
}

std::optional<std::string> TestSession::storedSessionKey() {
    if (key().empty()) return std::nullopt;
    return key();
}

void TestSession::setLogin() {
    ++setLoginCalls;
}

void TestSession::logout(std::function<void()> loggedOut) {
    ++logoutCalls;
    // The flag drops before either callback runs, so both already see the device key. The user's
    // fields keep their values.
    loggedIn = false;
    if (onLogout) onLogout();
    if (loggedOut) loggedOut();
}

void TestSession::renewDeviceKey() {}

void TestSession::renewDeviceKeyInBackground() {}

void TestSession::whenSessionKeyReady(const std::weak_ptr<const void>& owner, KeyReady ready) {
    if (ready && !owner.expired()) ready(getSessionKey());
}

void TestSession::whenSessionKeyStored(const std::weak_ptr<const void>& owner, KeyReady ready) {
    if (ready && !owner.expired()) ready(getSessionKey());
}

void TestSession::whenSessionKeyTried(const std::weak_ptr<const void>& owner, KeyReady ready) {
    // With no key this hands over an empty optional, where the two calls above hand over the text
    // "null".
    if (ready && !owner.expired()) ready(storedSessionKey());
}

long long TestSession::getUserStatus() {
    return status;
}

void TestSession::whenUserStatusKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) {
    if (ready && !owner.expired()) ready(status);
}

void TestSession::whenUserTypeKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) {
    if (ready && !owner.expired()) ready(userType);
}

long long TestSession::getUserType() {
    return userType;
}

bool TestSession::isCanSSO() {
    return false;
}

std::optional<std::string> TestSession::getUserID() {
    return userID;
}

std::optional<std::string> TestSession::getUserName() {
    return std::nullopt;
}

std::optional<std::string> TestSession::getUserEmail() {
    return std::nullopt;
}

std::optional<std::string> TestSession::getUserMobile() {
    return std::nullopt;
}

std::optional<std::string> TestSession::getUserTrueName() {
    return trueName;
}

std::optional<std::string> TestSession::getUserHospitalOrUniversity() {
    return where;
}

TestSession& testSession() {
    static std::weak_ptr<TestSession> current;
    auto installed = current.lock();
    // The weak pointer keeps nothing alive. A session that died or was displaced by another
    // install is replaced by a new one with default fields, so earlier settings do not carry over.
    if (!installed || &session() != installed.get()) {
        installed = std::make_shared<TestSession>();
        Session::install(installed);
        current = installed;
    }
    return *installed;
}

}  // namespace paperlark::testing
