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
    // How long whoever waits for a registration or a renewal waits for it: after that the wait ends as a
    // registration without an answer would.
    static constexpr double kTimeoutSeconds = 10.0;
    // How long the request itself may take: an answer that comes after the waits ended is still applied
    // (the service has issued the key it brings).
    static constexpr double kLateAnswerSeconds = 60.0;
    // The key, or nullopt when none could be had.
    using KeyHeard = std::function<void(const std::optional<std::string>& key)>;

    // Runs the synchronous registration on the calling thread (both arguments are ignored). Never on the
    // main thread: a call there stops the process.
    static std::shared_ptr<QDVDeviceSync> initWithParams(const platform::Json& params = platform::Json::object());
    // Starts the asynchronous registration; it keeps itself alive until its reply.
    static std::shared_ptr<QDVDeviceSync> initWithSynRequestSK();
    // The registration in the background: done hears on the main loop whether the service answered, once
    // it ended or its time (kTimeoutSeconds) is over (a usable key it brought is stored by then). One
    // runs at a time and all that wait meanwhile share it; one sent with another key than the one stored
    // now (a log-in or a log-out came since) could store nothing, so a new one takes its place and its
    // waiters. After a try that brought no key while the background waited for one, the next starts only
    // when its pause is over (see whenKeyStored). Main thread.
    static void whenRegistered(std::function<void(bool answered)> done);
    // The same for the reader's own act (a log-out, a pull, a tap): a registration starts at once when
    // none is under way, whatever pause the background's tries are in. Main thread.
    static void registerNow(std::function<void(bool answered)> done);

    // The three waits for the key of a request about to be sent; each first waits for a renewal of the
    // login key under way and for a registration under way (both at most their time): a request sent
    // beside either would carry the key it replaces. Then, with a usable key stored, ready hears it; offline
    // it hears nullopt. Otherwise:
    // - whenKeyAsked, for what the reader asked for (a list, a search, a tap, a form): a registration
    //   starts at once (registerNow) and ready hears the key it brought, or nullopt when it brought none
    //   in its time, so that the screen shows its failure. A key the service refused (keyFoundDead) is
    //   never handed out: the wait goes on for the registration that follows (the log-out's, the
    //   device's), and the whole wait still ends within one registration's time;
    // - whenKeyStored, for the background's own needs (the first start's choice of fields, the launch's
    //   requests): ready waits until a key is stored, however many tries that takes; a try that brought
    //   none is followed by the next after a pause that grows with each failure (kFirstRetryPause, doubled
    //   up to kLongestRetryPause), and whoever comes meanwhile waits for that try;
    // - whenKeyTried, for a report that goes without the key when there is none: one registration is
    //   tried (none during the background's pause) and ready hears the key stored after it, or nullopt.
    // ready runs on the main thread, only while owner lives. Main thread.
    static void whenKeyAsked(const std::weak_ptr<const void>& owner, KeyHeard ready);
    static void whenKeyStored(const std::weak_ptr<const void>& owner, KeyHeard ready);
    static void whenKeyTried(const std::weak_ptr<const void>& owner, KeyHeard ready);
    // The service refused key as unknown: no request the reader asks for goes with it again (main thread).
    static void keyFoundDead(const std::string& key);
    // For what the reader asked for that must not go with the key stored now (a way in beside another
    // that may have retired it): a registration starts at once (registerNow) and ready hears the key it
    // brought, or nullopt when it brought none in its time. Main thread.
    static void whenFreshKeyAsked(const std::weak_ptr<const void>& owner, KeyHeard ready);
    // Whether a registration that brought no key is waiting for its next try (main thread).
    static bool isRetryPending();
    static constexpr double kFirstRetryPause = 5.0;
    static constexpr double kLongestRetryPause = 300.0;
    // Whether the registration in the background is under way (main thread).
    static bool isRegisteringInBackground();
    // The renewal of the logged-in user's key (initWithSynRequestSK): whether one is under way, and done
    // run once none is (at once when none is), whenever its answer comes. Main thread.
    static bool isRenewing();
    static void afterRenewal(std::function<void()> done);
    // The same, but done runs at the latest once the renewal's time (kTimeoutSeconds) is over.
    static void afterRenewalInItsTime(std::function<void()> done);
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
    // The renewal's time is over, or it ended: those waiting at most that long go on.
    void renewalTimeOver();
    void connectionDidFinishLoading(const std::string& body);

    std::shared_ptr<JsonRequest> request_;   // its callbacks keep the registration alive while it runs
    std::optional<std::string> sentKey_;     // the key the asynchronous form sent for renewal
    std::optional<std::uint64_t> renewing_;  // the main loop the renewal under way was counted in
    bool inItsTime_ = false;                 // counted among the renewals whose time is not over
};

}  // namespace paperlark
