#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/JsonRequest.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// Registers the device with the device servlet and stores the login key it answers. Synchronous when a
// key is needed now off the main loop (never on it); in the background
// while the device has no key (one registration shared by all that wait for it, see whenRegistered) and
// at a launch with a user logged in, sending the current key so that the servlet can renew it. A stored
// key is replaced only by a usable one, and only while the key stored when the registration was sent is
// still the one stored: a log-in or a log-out meanwhile keeps its own key.
class QDVDeviceSync : public std::enable_shared_from_this<QDVDeviceSync> {
public:
    static constexpr double kTimeoutSeconds = 10.0;

    // Runs the synchronous registration on the calling thread (both arguments are ignored). Never on the
    // main thread: a call there stops the process.
    static std::shared_ptr<QDVDeviceSync> initWithParams(const platform::Json& params = platform::Json::object());
    // Starts the asynchronous registration; it keeps itself alive until its reply.
    static std::shared_ptr<QDVDeviceSync> initWithSynRequestSK();
    // The registration in the background that whatever needs the device key waits for: done hears on the
    // main loop whether the service answered, once it ended (a usable key it brought is stored by then).
    // One runs at a time and all that wait meanwhile share it; one sent with another key than the one
    // stored now (a log-in or a log-out came since) could store nothing, so a new one takes its place
    // and its waiters. After a try that brought no key while some waited for one, the next starts only
    // when its pause is over (see whenKeyStored). Main thread.
    static void whenRegistered(std::function<void(bool answered)> done);
    // What needs the device's key waits here until one is stored: done runs once it is (at once when
    // one is), while owner lives. A registration that brings none is tried again in the background after
    // a pause that grows with each failure (kFirstRetryPause, doubled up to kLongestRetryPause); whoever
    // comes meanwhile waits for that try rather than start one of its own. Main thread.
    static void whenKeyStored(const std::weak_ptr<const void>& owner, std::function<void()> done);
    // Whether a registration that brought no key is waiting for its next try (main thread).
    static bool isRetryPending();
    static constexpr double kFirstRetryPause = 5.0;
    static constexpr double kLongestRetryPause = 300.0;
    // Whether the registration in the background is under way (main thread).
    static bool isRegisteringInBackground();
    // The renewal of the logged-in user's key (initWithSynRequestSK): whether one is under way, and done
    // run once none is (at once when none is). Main thread.
    static bool isRenewing();
    static void afterRenewal(std::function<void()> done);
    // Whether a registration got no answer in this turn of the main loop: none is sent again in it.
    static bool unansweredInThisTurn();
    // Marks this turn of the main loop as one whose registration got no answer.
    static void noteUnansweredInThisTurn();

    // The registration address without a key: the device description, enciphered and escaped.
    static std::string getURL();
    // "<id>,IOS<app>_<version>_ios<system>_<machine>,<push token>"
    static std::string deviceInfo();
    static std::string deviceString();
    static std::string appShortName(const std::string& executable);
    static std::string encodeToPercentEscapeString(std::string_view text);
    static bool isConnect();

    // Stores the key of a registration reply body when it is usable and `sentWith` (the key stored when
    // the registration was sent) is still the stored one. False when nothing was stored.
    static bool storeKeyFromReply(const std::string& body, const std::optional<std::string>& sentWith);

private:
    QDVDeviceSync() = default;
    void connect();
    void synConnect();
    void finish();
    // The renewal is no longer under way: those waiting for it (afterRenewal) go on.
    void renewalEnded();
    void connectionDidFinishLoading(const std::string& body);

    std::shared_ptr<JsonRequest> request_;   // its callbacks keep the registration alive while it runs
    std::optional<std::string> sentKey_;     // the key the asynchronous form sent for renewal
    std::optional<std::uint64_t> renewing_;  // the main loop the renewal under way was counted in
};

}  // namespace paperlark
