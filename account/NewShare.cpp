#include "account/NewShare.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "account/BackupExclusion.h"
#include "account/JsonRequest.h"
#include "account/MyBundle.h"
#include "account/NUserDataService.h"
#include "account/QDVDeviceSync.h"
#include "account/SSORequest.h"
#include "account/ServiceWrite.h"
#include "account/SyncJsonRequest.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SyncWait.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

namespace {

std::optional<std::string> recordText(const char* key) {
    return UserRecord::text(UserRecord::read(), key);
}

// The service of the background refresh; main thread only.
std::shared_ptr<NUserDataService>& refreshSlot() {
    static std::shared_ptr<NUserDataService> slot;
    return slot;
}

void cancelRefresh() {
    platform::RunLoop::main().performAndWait([] {
        if (auto& service = refreshSlot()) service->requestCancel();
        refreshSlot().reset();
    });
}

// The `obj` member of an accepted reply, or nothing.
std::optional<Json> acceptedObj(const std::optional<Json>& reply) {
    if (!reply || !platform::jsonBool(platform::jsonObject(*reply, "resultObj"), "result")) return std::nullopt;
    if (!reply->contains("obj") || (*reply)["obj"].is_null()) return std::nullopt;
    return (*reply)["obj"];
}

std::optional<long long> queryUser(const char* m, const char* field, const std::string& method, double timeout) {
    // The main thread asks without waiting (askUserStatus, askUserType).
    platform::refuseOnMainThread("a blocking question to the user centre");
    const auto key = NewShare::getSessionKey();
    if (!key) return std::nullopt;
    const Json params = {{"m", m}, {"sessionKey", *key}};
    const auto outcome =
        SyncJsonRequest::send(NSyncConnection::requestURL(UserCenterConfig::userServletURL(), params), method, timeout);
    const auto obj = acceptedObj(outcome.reply);
    if (!obj || !obj->is_object() || !obj->contains(field)) return std::nullopt;
    return platform::jsonInt(*obj, field);
}

// The asynchronous form of queryUser: answer hears the field of an accepted reply, else fallback.
void askUser(const char* m, const char* field, const std::string& method, double timeout, const std::string& key,
             long long fallback, std::function<void(long long)> answer) {
    if (!answer) return;
    const auto usable = UserRecord::usableKey(key);
    if (!usable) {
        platform::RunLoop::main().post([answer = std::move(answer), fallback] { answer(fallback); });
        return;
    }
    const Json params = {{"m", m}, {"sessionKey", *usable}};
    const std::string wanted = field;
    JsonRequest::send(
        JsonRequest::form(NSyncConnection::requestURL(UserCenterConfig::userServletURL(), params), method, timeout),
        [answer, wanted, fallback](const std::string& body) {
            const auto obj = acceptedObj(body.empty() ? std::nullopt : platform::parseJson(body));
            answer(obj && obj->is_object() && obj->contains(wanted) ? platform::jsonInt(*obj, wanted.c_str())
                                                                    : fallback);
        },
        [answer, fallback](const platform::NetError&) { answer(fallback); });
}

}  // namespace

std::optional<std::string> NewShare::getUserName() {
    return recordText("UserName");
}
std::optional<std::string> NewShare::getUserID() {
    return recordText("userID");
}
std::optional<std::string> NewShare::getUserMobile() {
    return recordText("UserMobile");
}
std::optional<std::string> NewShare::getUserEmail() {
    return recordText("UserEmail");
}
std::optional<std::string> NewShare::getUserTrueName() {
    return recordText("TrueName");
}

std::optional<std::string> NewShare::getUserHospitalOrUniversity() {
    const Json record = UserRecord::read();
    if (auto hospital = UserRecord::text(record, "hospital")) return hospital;
    return UserRecord::text(record, "university");
}

long long NewShare::getUserSpecialID() {
    return UserRecord::integer(UserRecord::read(), "UserSpecialID");
}

std::string NewShare::getHeadPic() {
    return "null";
}

Json NewShare::getALLTheUserData() {
    return UserRecord::exists() ? UserRecord::read() : Json();
}

Json NewShare::getUserAllData() {
    const Json record = UserRecord::read();
    return record.contains("AllUserInfo") ? record["AllUserInfo"] : Json();
}

void NewShare::setLogin() {
    UserRecord::update([](Json& record) { record["isLogin"] = 1; });
}

bool NewShare::isLogin() {
    const Json record = UserRecord::read();
    return record.contains("isLogin") && !UserRecord::isAbsent(record["isLogin"]) &&
           platform::jsonIntValue(record["isLogin"]) == 1;
}

void NewShare::setUserName(const std::optional<std::string>& name) {
    UserRecord::update([&](Json& record) {
        if (name)
            record["UserName"] = *name;
        else
            record.erase("UserName");
    });
}

void NewShare::dropTheUserInfo() {
    // A refresh still on its way must not write the user back in.
    cancelRefresh();
    // The record's and the key store's writes: on the main thread the window goes on drawing meanwhile.
    platform::SyncWait::run([] {
        UserRecord::dropUser();
        // The former user's key must not stay usable; the next online request registers the device.
        UserRecord::saveKey(std::nullopt);
    });
}

std::optional<long long> NewShare::settledUserStatus() {
    const long long stored = UserRecord::integer(UserRecord::read(), "UserStatus");
    if (stored == 1 || !isConnect()) return stored;
    return std::nullopt;
}

std::optional<long long> NewShare::settledUserType() {
    const long long stored = UserRecord::integer(UserRecord::read(), "usertype");
    if ((stored != 0 && stored != 100) || !isConnect()) return stored;
    return std::nullopt;
}

long long NewShare::getUserStatus() {
    if (const auto settled = settledUserStatus()) return *settled;
    const long long stored = UserRecord::integer(UserRecord::read(), "UserStatus");
    return queryUser("GetLoginBasicUserInfo", "status", "POST", kStatusTimeout).value_or(stored);
}

long long NewShare::getUserType() {
    if (const auto settled = settledUserType()) return *settled;
    // A failed query leaves the stored type standing.
    const long long stored = UserRecord::integer(UserRecord::read(), "usertype");
    return queryUser("getUserInfo", "usertype", "GET", kTypeTimeout).value_or(stored);
}

void NewShare::askUserStatus(const std::string& key, std::function<void(long long)> answer) {
    const long long stored = UserRecord::integer(UserRecord::read(), "UserStatus");
    askUser("GetLoginBasicUserInfo", "status", "POST", kStatusTimeout, key, stored, std::move(answer));
}

void NewShare::askUserType(const std::string& key, std::function<void(long long)> answer) {
    const long long stored = UserRecord::integer(UserRecord::read(), "usertype");
    askUser("getUserInfo", "usertype", "GET", kTypeTimeout, key, stored, std::move(answer));
}

long long NewShare::getuserdata() {
    return queryUser("getUserInfo", "usertype", "GET", kTypeTimeout).value_or(0);
}

namespace {

std::function<void()>& keyFoundDeadListener() {
    static std::function<void()> listener;
    return listener;
}

void startRefresh() {
    if (auto& previous = refreshSlot()) previous->requestCancel();
    // Its refusal of the key as unknown is heard by the user centre's requests themselves
    // (heardReply); any other refusal, an error or a failed transfer keeps the user, and the next
    // launch refreshes again.
    refreshSlot() = NUserDataService::init();
    refreshSlot()->getUserData([](const UserDataAnswer&) {});
}

// The last key the key-found-dead listener heard of (main thread). It belongs to the main loop it was
// heard on: a new loop (a new run of the application) has told of no key yet.
std::optional<std::string>& reportedDeadKey() {
    static std::optional<std::string> key;
    static std::uint64_t loop = 0;
    if (loop != platform::RunLoop::main().serial()) {
        loop = platform::RunLoop::main().serial();
        key.reset();
    }
    return key;
}

}  // namespace

NewShare::KeyRefusal NewShare::keyRefusalOf(const Json& reply) {
    if (!reply.is_object()) return KeyRefusal::None;
    const Json& envelope = platform::jsonObject(reply, "resultObj");
    if (!envelope.is_object() || !envelope.contains("result") || platform::jsonBool(envelope, "result"))
        return KeyRefusal::None;
    const std::string reason = platform::jsonText(envelope, "reason").value_or("");
    if (reason == kUnknownKeyReason) return KeyRefusal::Unknown;
    if (reason == kNoUserReason) return KeyRefusal::NoUser;
    return KeyRefusal::None;
}

void NewShare::heardReply(const Json& reply, const std::string& sentWith) {
    const auto refusal = keyRefusalOf(reply);
    const auto key = UserRecord::usableKey(sentWith);
    if (refusal == KeyRefusal::None || !key) return;
    platform::assertMainThread("the user centre's login key");
    // The service knows the key no more, whoever holds it now: the reader's requests never go with it again
    // (a renewal's refusal is heard before those waiting for the renewal go on).
    if (refusal == KeyRefusal::Unknown) QDVDeviceSync::keyFoundDead(*key);
    // A renewal under way replaces the key anyway; its answer decides. So does a way in sent with it (the
    // service retires the key a log-in was sent with as it lets the user in).
    QDVDeviceSync::afterRenewal([key, refusal] {
        ServiceWrite::afterKeyReplaced(*key, [key, refusal] {
            if (UserRecord::usableKey(UserRecord::readKey()) != key) return;
            if (isLogin()) {
                if (reportedDeadKey() == key) return;
                reportedDeadKey() = key;
                // Heard after the refused answer is done with (the listener's log-out cancels the refresh).
                platform::RunLoop::main().post([] {
                    if (const auto listener = keyFoundDeadListener()) listener();
                });
                return;
            }
            // Logged out, "no user's" is what a device key is; an unknown key is the device's own key lost. A
            // request that needs a key meanwhile waits for the registration.
            if (refusal == KeyRefusal::Unknown && UserRecord::replaceKey(key, std::nullopt) && isConnect())
                QDVDeviceSync::whenRegistered(nullptr);
        });
    });
}

bool NewShare::tellsOfReply(const Json& reply, const std::string& sentWith) {
    if (keyRefusalOf(reply) == KeyRefusal::None) return false;
    const auto key = UserRecord::usableKey(sentWith);
    return key && isLogin() && UserRecord::usableKey(UserRecord::readKey()) == key;
}

void NewShare::setKeyFoundDeadListener(std::function<void()> listener) {
    platform::RunLoop::main().performAndWait([&] { keyFoundDeadListener() = std::move(listener); });
}

void NewShare::getUserTheData() {
    if (!isConnect()) return;
    platform::RunLoop::main().performAndWait([] {
        // Beside a renewal it would ask with the key the renewal is replacing.
        if (QDVDeviceSync::isRenewing()) {
            if (auto& previous = refreshSlot()) previous->requestCancel();
            refreshSlot().reset();
            QDVDeviceSync::afterRenewal([] {
                if (isConnect()) startRefresh();
            });
            return;
        }
        startRefresh();
    });
}

std::optional<std::string> NewShare::getSessionKey() {
    if (auto key = UserRecord::usableKey(UserRecord::readKey())) return key;
    if (!isConnect()) return std::nullopt;
    QDVDeviceSync::initWithParams(Json::object());
    return UserRecord::usableKey(UserRecord::readKey());
}

void NewShare::saveSessionKey(const std::optional<std::string>& key) {
    UserRecord::saveKey(key);
}

void NewShare::setSessionKey(const std::string& key) {
    UserRecord::Held held;
    if (UserRecord::usableKey(held.readKey())) return;
    held.saveKey(UserRecord::usableKey(key));
}

void NewShare::getLoginSessionKey() {
    if (isConnect()) QDVDeviceSync::initWithSynRequestSK();
}

void NewShare::getLogoutSessionKey() {
    if (isLogin()) dropTheUserInfo();
    if (isConnect()) QDVDeviceSync::initWithParams(Json::object());
}

void NewShare::logOutInBackground(std::function<void()> done) {
    if (isLogin()) dropTheUserInfo();
    if (!isConnect()) {
        if (done) done();
        return;
    }
    // The reader's log-out: the registration goes now, whatever pause the background's tries are in.
    QDVDeviceSync::registerNow([done = std::move(done)](bool) {
        if (done) done();
    });
}

bool NewShare::isConnect() {
    return platform::Reachability::shared().isReachable();
}

bool NewShare::isCanSSO() {
    return platform::Sandbox::fileExists(SSORequest::path());
}

std::string NewShare::currentTime() {
    static const platform::DateFormat format("yyyy-MM-dd HH:mm:ss");
    return format.stringFromNow();
}

void NewShare::setBeginTime() {
    const std::string now = currentTime();
    // Nobody waits for it: written by the writer thread.
    UserRecord::updateLater([&](Json& record) { record["startTime"] = now; });
}

std::string NewShare::userDatabasePath() {
    return platform::Sandbox::documents() + "/userInfo.db";
}

void NewShare::copyUserDB() {
    namespace fs = std::filesystem;
    const std::string version = platform::Bundle::main().shortVersion();
    const std::string target = userDatabasePath();
    UserRecord::Held held;
    const bool installed = platform::Sandbox::fileExists(target);
    constexpr auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    if (UserRecord::exists() && installed) {
        const auto old = UserRecord::text(held.read(), "OldVersion");
        if (old && !old->empty() && *old == version) {
            // A copy made by an older version may still be readable by others.
            std::error_code error;
            fs::permissions(target, ownerOnly, error);
            return;
        }
    }
    const auto source = userCenterResource("userInfo.db");
    if (!source) return;
    // Copy beside the target and rename, so a failed copy never leaves half a database behind.
    const std::string temporary = target + ".tmp";
    std::error_code error;
    fs::remove(temporary, error);
    if (!fs::copy_file(*source, temporary, error) || error) {
        fs::remove(temporary, error);
        return;
    }
    fs::permissions(temporary, ownerOnly, error);
    addSkipBackupAttributeToItemAtURL(temporary);
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return;
    }
    held.update([&](Json& record) { record["OldVersion"] = version; });
}

}  // namespace paperlark
