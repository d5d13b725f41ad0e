#include "core/data/Session.h"

#include "core/data/AppContext.h"

#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "account/Reader.h"
#include "account/UserRecord.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"

namespace paperlark {

using platform::Json;

namespace {

// A login key shorter than this is not taken over from an older install's settings file.
constexpr std::size_t kMinTakeOverKeyLength = 11;
struct LoginRecordedObserver {
    std::weak_ptr<const void> owner;
    std::function<void()> observer;
};
std::mutex observersMutex;
std::vector<LoginRecordedObserver>& loginRecordedObservers() {
    static std::vector<LoginRecordedObserver> observers;
    return observers;
}

// The settings file's older login flag, read once and kept: the session's own writes go through the
// settings file, and a write of the file by anyone (or another sandbox, in tests) has it read again.
class OlderLoginFlag {
public:
    bool get() {
        std::lock_guard guard(mutex_);
        const auto path = ApplicationConfig::path();
        const auto count = ApplicationConfig::writeCount();
        if (!value_ || count != writeCount_ || path != path_) {
            value_ = platform::jsonBool(ApplicationConfig::read().dictionary, "isLogin");
            writeCount_ = count;
            path_ = path;
        }
        return *value_;
    }

private:
    std::mutex mutex_;
    std::optional<bool> value_;
    unsigned long long writeCount_ = 0;
    std::string path_;
};

OlderLoginFlag& olderLoginFlag() {
    static OlderLoginFlag flag;
    return flag;
}

std::string keyOrNull(const std::optional<std::string>& key) {
    return key && !key->empty() ? *key : std::string("null");
}

constexpr std::string_view kRegistrationThread = "the device's registration in the background";
constexpr std::string_view kQuestionThread = "the user centre's questions";

}  // namespace

void Session::install(std::shared_ptr<Session> replacement) {
    AppContext::installed()->setSession(std::move(replacement));
}

Session& session() {
    return AppContext::installed()->session();
}

std::string Session::getSessionKey() {
    return keyOrNull(userCentreKey());
}

std::optional<std::string> Session::storedSessionKey() {
    return userCentreKey();
}

bool Session::isRegisteringDevice() {
    return QDVDeviceSync::isRegisteringInBackground();
}

bool Session::waitsForRegistration() {
    // A user centre that keeps its own key still waits for a registration under way while it has none.
    return userCentreNeedsRegistration() || (isRegisteringDevice() && !userCentreKey());
}

void Session::whenSessionKeyReady(const std::weak_ptr<const void>& owner, KeyReady ready) {
    platform::assertMainThread(kRegistrationThread);
    if (!ready || owner.expired()) return;
    if (!waitsForRegistration()) return ready(getSessionKey());
    // The key handed on is the one the session gives out (a user centre of its own may keep another).
    QDVDeviceSync::whenKeyAsked(owner, [ready = std::move(ready)](const std::optional<std::string>& key) {
        ready(key ? std::optional<std::string>(session().getSessionKey()) : std::nullopt);
    });
}

void Session::whenSessionKeyStored(const std::weak_ptr<const void>& owner, KeyReady ready) {
    platform::assertMainThread(kRegistrationThread);
    if (!ready || owner.expired()) return;
    if (!waitsForRegistration()) return ready(getSessionKey());
    QDVDeviceSync::whenKeyStored(owner, std::move(ready));
}

void Session::whenSessionKeyTried(const std::weak_ptr<const void>& owner, KeyReady ready) {
    platform::assertMainThread(kRegistrationThread);
    if (!ready || owner.expired()) return;
    if (!userCentreNeedsRegistration()) return ready(userCentreKey());
    QDVDeviceSync::whenKeyTried(owner, std::move(ready));
}

void Session::renewDeviceKeyInBackground() {
    platform::assertMainThread(kRegistrationThread);
    if (userCentreLoggedIn()) {
        userCentreLogoutInBackground({});
        return;
    }
    if (services::device()->isConnect()) QDVDeviceSync::whenRegistered(nullptr);
}

void Session::setLogin() {
    ApplicationConfig::set("isLogin", 1, true);
    takeOverOlderLogin();
    std::vector<LoginRecordedObserver> live;
    {
        std::lock_guard guard(observersMutex);
        auto& observers = loginRecordedObservers();
        std::erase_if(observers, [](const LoginRecordedObserver& o) { return o.owner.expired(); });
        live = observers;
    }
    for (const auto& o : live)
        if (auto owner = o.owner.lock()) o.observer();
}

void Session::recordLogIn() {
    NewShare::setLogin();
}

void Session::finishLogIn() {
    platform::assertMainThread("the change of who is logged in");
    if (!isLoggedIn()) return;
    // The same user with the same key is the same log-in (the account completed after it); a log-in again
    // always brings a new key.
    const std::string who = getUserID().value_or("") + "\n" + storedSessionKey().value_or("");
    if (announced_ && *announced_ == who && who != "\n") return;
    announced_ = who;
    announceLoginChanged();
    setLogin();
}

bool Session::logInWith(const platform::Json& user, const std::string& key) {
    if (!UserRecord::writeUserWithKey(user, key)) return false;
    Reader::changed();
    finishLogIn();
    return true;
}

void Session::finishLogOut(const std::function<void()>& loggedOut) {
    platform::assertMainThread("the change of who is logged in");
    announced_ = "";
    // What was sent for the former reader changes nothing once answered.
    Reader::changed();
    // Announced as soon as the record says logged out, so that no screen shows the user a moment longer;
    // the fresh device key comes in the background, and whoever asks for something meanwhile waits for
    // it (whenSessionKeyReady).
    logout();
    if (loggedOut) loggedOut();
    announceLoginChanged();
}

void Session::setAccountName(const std::optional<std::string>& name) {
    NewShare::setUserName(name);
}

void Session::saveSingleSignOnKey(const std::optional<std::string>& key) {
    NewShare::saveSessionKey(key);
}

bool Session::isLoggedIn() {
    return userCentreLoggedIn() || olderLoginFlag().get();
}

void Session::takeOverOlderLogin() {
    const auto contents = ApplicationConfig::read();
    if (!platform::jsonBool(contents.dictionary, "isLogin")) return;
    if (userCentreLoggedIn()) {
        ApplicationConfig::update(
            [](Json& dictionary) {
                dictionary.erase("isLogin");
                dictionary.erase("sessionKey");
            },
            false);
        return;
    }
    // A login made by an older version: its key moves to the protected store and leaves the file at
    // once (a key too short to be usable is dropped too, rather than kept in clear).
    if (contents.dictionary.contains("sessionKey")) {
        const auto key = platform::jsonText(contents.dictionary, "sessionKey");
        if (key && key->size() >= kMinTakeOverKeyLength) userCentreAdoptKey(*key);
        ApplicationConfig::set("sessionKey", nullptr, false);
    }
}

std::uint64_t Session::reader() {
    return Reader::now();
}

std::string Session::loggedInUserID() {
    return isLoggedIn() ? getUserID().value_or("") : std::string();
}

void Session::logout(std::function<void()> loggedOut) {
    // A write of the settings file: on the main thread the window goes on drawing meanwhile.
    platform::SyncWait::run([] {
        ApplicationConfig::update(
            [](Json& dictionary) {
                for (const char* key : {"isLogin", "sessionKey", "UserStatus", "userID"}) dictionary.erase(key);
            },
            false);
    });
    userCentreLogoutInBackground(std::move(loggedOut));
}

void Session::renewDeviceKey() {
    userCentreLogout();
}

void Session::recordVisitStart() {
    NewShare::setBeginTime();
}

void Session::renewLoginKey() {
    NewShare::getLoginSessionKey();
}

void Session::refreshUserData() {
    NewShare::getUserTheData();
}

void Session::afterLoginKeyRenewal(std::function<void()> done) {
    QDVDeviceSync::afterRenewal(std::move(done));
}

void Session::onLoginKeyFoundDead(std::function<void()> listener) {
    NewShare::setKeyFoundDeadListener(std::move(listener));
}

bool Session::tellsOfReply(const platform::Json& reply, const std::string& sentWith) {
    return NewShare::tellsOfReply(reply, sentWith);
}

std::string Session::userDatabasePath() {
    return NewShare::userDatabasePath();
}

long long Session::getUserStatus() {
    return userCentreStatus();
}
long long Session::getUserType() {
    return UserRecord::integer(UserRecord::read(), "usertype");
}
namespace {
// Asks the user centre once the key is there; heard only while owner lives.
void askUserCentre(Session& session, const std::weak_ptr<const void>& owner, std::function<void(long long)> ready,
                   void (*ask)(const std::string&, std::function<void(long long)>)) {
    session.whenSessionKeyReady(owner, [owner, ready = std::move(ready), ask](const std::optional<std::string>& key) {
        // Without a key the question cannot go: the user centre answers from the record (what it does
        // when the service fails).
        ask(key.value_or("null"), [owner, ready](long long answer) {
            if (!owner.expired()) ready(answer);
        });
    });
}
}  // namespace

void Session::whenUserStatusKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) {
    platform::assertMainThread(kQuestionThread);
    if (!ready || owner.expired()) return;
    if (const auto settled = NewShare::settledUserStatus()) {
        ready(*settled);
        return;
    }
    askUserCentre(*this, owner, std::move(ready), &NewShare::askUserStatus);
}

void Session::whenUserTypeKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) {
    platform::assertMainThread(kQuestionThread);
    if (!ready || owner.expired()) return;
    if (const auto settled = NewShare::settledUserType()) {
        ready(*settled);
        return;
    }
    askUserCentre(*this, owner, std::move(ready), &NewShare::askUserType);
}

void Session::whenUserTypeQueried(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) {
    Session::whenUserTypeKnown(owner, std::move(ready));
}

bool Session::isCanSSO() {
    return NewShare::isCanSSO();
}
std::optional<std::string> Session::getUserID() {
    return userCentreUserID();
}
std::optional<std::string> Session::getUserName() {
    return NewShare::getUserName();
}
std::optional<std::string> Session::getUserEmail() {
    return NewShare::getUserEmail();
}
std::optional<std::string> Session::getUserMobile() {
    return NewShare::getUserMobile();
}
std::optional<std::string> Session::getUserTrueName() {
    return NewShare::getUserTrueName();
}
std::optional<std::string> Session::getUserHospitalOrUniversity() {
    return NewShare::getUserHospitalOrUniversity();
}

void Session::onLoginChanged(const std::weak_ptr<const void>& owner, std::function<void()> observer) {
    if (!observer) return;
    platform::NotificationCenter::defaultCenter()->addObserver(
        owner, notifications::kLoginChanged,
        [observer = std::move(observer)](const platform::Notification&) { observer(); });
}

void Session::onUserChanged(const std::weak_ptr<const void>& owner, std::function<void()> observer) {
    if (!observer) return;
    platform::NotificationCenter::defaultCenter()->addObserver(
        owner, notifications::kUserChanged,
        [observer = std::move(observer)](const platform::Notification&) { observer(); });
}

void Session::announceUserChanged() {
    platform::NotificationCenter::defaultCenter()->post(notifications::kUserChanged);
}

void Session::onLoginRecorded(const std::weak_ptr<const void>& owner, std::function<void()> observer) {
    if (!observer || owner.expired()) return;
    std::lock_guard guard(observersMutex);
    loginRecordedObservers().push_back({owner, std::move(observer)});
}

void Session::announceLoginChanged() {
    platform::NotificationCenter::defaultCenter()->post(notifications::kLoginChanged);
}

bool Session::userCentreLoggedIn() {
    return NewShare::isLogin();
}
std::optional<std::string> Session::userCentreKey() {
    return UserRecord::usableKey(UserRecord::readKey());
}
void Session::userCentreAdoptKey(const std::string& key) {
    NewShare::setSessionKey(key);
}
void Session::userCentreLogout() {
    NewShare::logOutInBackground({});
}
void Session::userCentreLogoutInBackground(std::function<void()> loggedOut) {
    NewShare::logOutInBackground(std::move(loggedOut));
}
bool Session::userCentreNeedsRegistration() {
    return true;
}
long long Session::userCentreStatus() {
    return UserRecord::integer(UserRecord::read(), "UserStatus");
}
std::optional<std::string> Session::userCentreUserID() {
    return NewShare::getUserID();
}

}  // namespace paperlark
