#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The user centre's facade over the state of the person using the device: the user record, the login
// key, the login flag, status and type, the visit start and the installed reference database. Every
// call reads the record afresh; all members are static.
class NewShare {
public:
    static constexpr double kStatusTimeout = 15.0;
    static constexpr double kTypeTimeout = 10.0;

    static std::optional<std::string> getUserName();
    static std::optional<std::string> getUserID();
    static std::optional<std::string> getUserMobile();
    static std::optional<std::string> getUserEmail();
    static std::optional<std::string> getUserTrueName();
    static std::optional<std::string> getUserHospitalOrUniversity();
    static long long getUserSpecialID();
    static std::string getHeadPic();
    static platform::Json getALLTheUserData();  // null when there is no record
    static platform::Json getUserAllData();

    static void setLogin();
    static bool isLogin();
    static void setUserName(const std::optional<std::string>& name);
    // Drops the user fields and the user's login key, and stops a running refresh of the user data.
    static void dropTheUserInfo();

    // Blocking server queries when the stored answer is not final (see the .cpp): off the main thread, where
    // a question that must ask the server stops the process (the main thread asks askUserStatus and
    // askUserType, or the session's whenUserStatusKnown and whenUserTypeKnown).
    static long long getUserStatus();
    static long long getUserType();
    static long long getuserdata();
    // The stored status or type when it needs no question to the server (final, or offline), else nullopt.
    static std::optional<long long> settledUserStatus();
    static std::optional<long long> settledUserType();
    // The same questions without holding the thread, with the login key given ("null" or empty: none, and
    // the stored answer without a request): answer hears the server's answer, or on any failure the
    // stored one, on the main loop. Main thread.
    static void askUserStatus(const std::string& key, std::function<void(long long status)> answer);
    static void askUserType(const std::string& key, std::function<void(long long type)> answer);
    // Online: refreshes the record from the server in the background (after a renewal under way, so that
    // it asks with the renewed key). A refresh the service refuses for the key that is still stored under
    // a logged-in record tells that the service knows no user by it: the key-found-dead listener hears it.
    static void getUserTheData();
    // Who hears that the service no longer knows the logged-in user's key (main loop); none: nobody.
    static void setKeyFoundDeadListener(std::function<void()> listener);

    // The service's own words for a key it does not know (never issued, or retired), and for a key that
    // names no user (a device's key) where a method needs one.
    static constexpr const char* kUnknownKeyReason = "登录已失效，请重新登录";
    static constexpr const char* kNoUserReason = "请先登录";
    // What a refusal says about the key the request went with: nothing (any other refusal: a busy
    // service, a wrong password; an acceptance; no envelope), unknown, or no user's.
    enum class KeyRefusal { None, Unknown, NoUser };
    static KeyRefusal keyRefusalOf(const platform::Json& reply);
    // The reply of a request sent with sentWith. A refusal of it as unknown marks it dead at once
    // (QDVDeviceSync::keyFoundDead: the reader's requests never go with it again). Once no renewal is
    // under way, and only while sentWith is still the stored key: with the record saying logged in, a refusal of the
    // key as unknown or no user's is a dead key, and the key-found-dead listener hears it (once per key, however many
    // requests are refused with it); logged out, a refusal of the key as unknown is a dead device key:
    // it is dropped and, online, the device registers again in the background, so that the reader's
    // next act goes out with a fresh key. Main thread.
    static void heardReply(const platform::Json& reply, const std::string& sentWith);
    // Whether the reader hears of this reply from the session (the key-found-dead listener says it): a
    // refusal of sentWith as unknown or no user's while the record says logged in with that key stored.
    // Whoever sent the request then says nothing of the refusal itself. Main thread.
    static bool tellsOfReply(const platform::Json& reply, const std::string& sentWith);

    // The usable login key, registering the device first (blocking) when online with none stored. Off the
    // main thread: there the registration refuses to run (see QDVDeviceSync::whenRegistered instead).
    static std::optional<std::string> getSessionKey();
    static void saveSessionKey(const std::optional<std::string>& key);
    // Stores key only when no usable key is stored.
    static void setSessionKey(const std::string& key);
    // Online: registers the device in the background, sending the current key for renewal.
    static void getLoginSessionKey();
    // Log-out: drops the user when logged in, then, online, registers the device for a fresh key (blocking:
    // off the main thread, as getSessionKey).
    static void getLogoutSessionKey();
    // The same without waiting on the service: the device's registration runs in the background (the one
    // shared by all that wait for a key) and done hears on the main loop when it has ended (at once when
    // offline). Main thread.
    static void logOutInBackground(std::function<void()> done);

    static bool isConnect();
    static bool isCanSSO();
    static std::string currentTime();
    static void setBeginTime();
    // Installs the shipped "userInfo.db" into Documents when missing or installed by another version.
    static void copyUserDB();
    static std::string userDatabasePath();
};

}  // namespace paperlark
