#include "account/QDVDeviceSync.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "account/NewShare.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "account/iQDVAESCrypt.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr std::string_view kDeviceSyncThread = "the device's registration in the background";

// The request may take longer than anyone waits for it (kTimeoutSeconds): a late answer is still applied.
platform::URLRequest registrationRequest(const std::string& url, double timeout = QDVDeviceSync::kLateAnswerSeconds) {
    platform::URLRequest request = platform::URLRequest::requestWithURL(url, timeout);
    request.method = "POST";
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

// A registration that got no answer (timed out, cut off, no way to the service) is not sent again in
// the same turn of the main loop: the steps after it in that turn (the start's requests, the favourites
// after a log-out) go on without a key rather than wait as long again. The next turn may try again.
std::mutex unansweredMutex;
std::optional<std::uint64_t> unansweredInLoop;

}  // namespace

bool QDVDeviceSync::unansweredInThisTurn() {
    std::lock_guard guard(unansweredMutex);
    return unansweredInLoop == platform::RunLoop::main().serial();
}

void QDVDeviceSync::noteUnansweredInThisTurn() {
    auto& loop = platform::RunLoop::main();
    const std::uint64_t serial = loop.serial();
    {
        std::lock_guard guard(unansweredMutex);
        unansweredInLoop = serial;
    }
    // Runs once the work queued before it (the current turn) is done.
    loop.post([serial] {
        std::lock_guard guard(unansweredMutex);
        if (unansweredInLoop == serial) unansweredInLoop.reset();
    });
}

namespace {

// How many of something are under way, and what waits for the last of them to end.
struct Awaited {
    int count = 0;
    std::vector<std::function<void()>> waiting;

    void after(std::function<void()> done) {
        if (count == 0) return done();
        waiting.push_back(std::move(done));
    }
    void ended() {
        if (count == 0) return;
        --count;
        if (count > 0) return;
        for (const auto& done : std::exchange(waiting, {})) done();
    }
};

// The registration in the background and the renewals under way, with whoever waits for them (main
// thread only). They belong to the main loop they started on: a loop made anew (a test's) starts with none.
struct BackgroundState {
    std::uint64_t loop = 0;
    bool registering = false;
    std::uint64_t registration = 0;  // the running registration's number; a replaced one's end is ignored
    std::optional<std::string> registrationSentWith;
    platform::RunLoop::TaskId registrationTime = 0;
    std::vector<std::function<void(bool)>> registered;
    Awaited renewals;
    Awaited renewalsInTime;  // the renewals whose time is not over yet
    // The background's needs waiting for a usable key, and the next try of a registration that brought none.
    struct KeyWaiter {
        std::weak_ptr<const void> owner;
        std::function<void()> done;
    };
    std::vector<KeyWaiter> keyWaiters;
    // Keys the service refused as unknown: never handed to a request again.
    std::vector<std::string> deadKeys;
    // The reader's requests that found the stored key dead: they wait for the registration that follows
    // (whoever heard the refusal replaces the key: a log-out, the device's own registration).
    std::vector<KeyWaiter> nextRegistrationWaiters;
    bool retryPending = false;
    platform::RunLoop::TaskId retry = 0;
    double nextPause = QDVDeviceSync::kFirstRetryPause;
};

BackgroundState& backgroundState() {
    static BackgroundState state;
    const std::uint64_t loop = platform::RunLoop::main().serial();
    if (state.loop != loop) {
        state = {};
        state.loop = loop;
    }
    return state;
}

std::optional<std::string> storedKey() {
    return UserRecord::usableKey(UserRecord::readKey());
}

bool isDead(const std::optional<std::string>& key) {
    const auto& dead = backgroundState().deadKeys;
    return key && std::find(dead.begin(), dead.end(), *key) != dead.end();
}

// The stored key when it can be handed to a request: none while the one stored is dead.
std::optional<std::string> liveKey() {
    auto key = storedKey();
    return isDead(key) ? std::nullopt : key;
}

// The registration's request, sent without waiting on a worker of the network layer, which also stores
// the key it brings (a write of the key store), whenever it comes; only the answer's news comes to the
// main loop (the one it began on).
void registerInBackground(const std::optional<std::string>& sentWith, const std::function<void(bool answered)>& done) {
    const auto request = registrationRequest(QDVDeviceSync::getURL());
    const std::uint64_t loop = platform::RunLoop::main().serial();
    platform::TransferThreads::detach([request, sentWith, done, loop] {
        const auto result = platform::URLConnection::sendSynchronous(request);
        if (result.error)
            platform::log("NTUser=====%@", result.error->description);
        else
            QDVDeviceSync::storeKeyFromReply(result.body, sentWith);
        const bool answered = !result.error;
        platform::RunLoop::main().post([done, answered, loop] {
            if (done && platform::RunLoop::main().serial() == loop) done(answered);
        });
    });
}

void serveKeyWaiters() {
    auto& state = backgroundState();
    state.nextPause = QDVDeviceSync::kFirstRetryPause;
    // A key is there: the pause of a try that brought none is over.
    if (state.retry) platform::RunLoop::main().cancel(state.retry);
    state.retry = 0;
    state.retryPending = false;
    const auto waiting = std::exchange(state.keyWaiters, {});
    for (const auto& waiter : waiting)
        if (!waiter.owner.expired()) waiter.done();
}

void startRegistration(bool evenInPause);

void scheduleRetry() {
    auto& state = backgroundState();
    if (state.retryPending) return;
    state.retryPending = true;
    const double pause = state.nextPause;
    state.nextPause = std::min(pause * 2, QDVDeviceSync::kLongestRetryPause);
    const std::uint64_t loop = state.loop;
    state.retry = platform::RunLoop::main().schedule(pause, [loop] {
        if (platform::RunLoop::main().serial() != loop) return;
        auto& due = backgroundState();
        due.retryPending = false;
        due.retry = 0;
        if (storedKey()) {
            serveKeyWaiters();
            return;
        }
        std::erase_if(due.keyWaiters, [](const auto& waiter) { return waiter.owner.expired(); });
        // Nobody waits any more: the next who needs the key starts the next try.
        if (due.keyWaiters.empty() || due.registering) return;
        startRegistration(false);
    });
}

// Those waiting for a key go on once one is stored; without one, the background's next try is scheduled.
void keyWaitersAfterRegistration() {
    auto& state = backgroundState();
    if (storedKey()) {
        serveKeyWaiters();
        return;
    }
    std::erase_if(state.keyWaiters, [](const auto& waiter) { return waiter.owner.expired(); });
    if (!state.keyWaiters.empty()) scheduleRetry();
}

// The registration under way ended (answered or not), or its time is over: whoever waited goes on.
void registrationEnded(bool answered) {
    auto& ended = backgroundState();
    if (ended.registrationTime) platform::RunLoop::main().cancel(ended.registrationTime);
    ended.registrationTime = 0;
    ended.registering = false;
    ended.registrationSentWith.reset();
    // The steps that waited go on without a key rather than register again in this turn.
    if (!answered) QDVDeviceSync::noteUnansweredInThisTurn();
    // Those waiting for a key first: a try that brought none has its next one scheduled before anyone
    // who heard this asks again.
    keyWaitersAfterRegistration();
    const auto waiting = std::exchange(ended.registered, {});
    for (const auto& heard : waiting) heard(answered);
}

void startRegistration(bool evenInPause) {
    auto& state = backgroundState();
    const auto sentWith = storedKey();
    if (state.registering && state.registrationSentWith == sentWith) return;
    // A try that brought no key is followed by the background's next only after its pause.
    if (!evenInPause && !state.registering && state.retryPending) return;
    if (state.registrationTime) platform::RunLoop::main().cancel(state.registrationTime);
    state.registering = true;
    state.registrationSentWith = sentWith;
    const std::uint64_t number = ++state.registration;
    const std::uint64_t loop = state.loop;
    // Nobody waits longer than the registration's time; its answer, when it comes later, still stores
    // the key it brings (on the worker) and serves whoever still waits for one.
    state.registrationTime = platform::RunLoop::main().schedule(QDVDeviceSync::kTimeoutSeconds, [loop, number] {
        if (platform::RunLoop::main().serial() != loop) return;
        auto& due = backgroundState();
        due.registrationTime = 0;
        if (due.registering && due.registration == number) registrationEnded(false);
    });
    registerInBackground(sentWith, [number](bool answered) {
        auto& ended = backgroundState();
        if (!ended.registering || ended.registration != number) {
            if (storedKey() && !ended.keyWaiters.empty()) serveKeyWaiters();
            return;
        }
        registrationEnded(answered);
    });
    // Those that found the stored key dead wait for this one.
    for (const auto& waiter : std::exchange(state.nextRegistrationWaiters, {}))
        if (!waiter.owner.expired()) waiter.done();
}

// Calls heard once no renewal nor registration that would replace the stored key is under way (at most
// their time); heard hears whether it waited for a registration.
void afterReplacementsInTheirTime(const std::weak_ptr<const void>& owner, std::function<void(bool)> heard,
                                  bool waited = false) {
    auto& state = backgroundState();
    if (state.renewalsInTime.count > 0) {
        QDVDeviceSync::afterRenewalInItsTime([owner, heard = std::move(heard), waited] {
            if (!owner.expired()) afterReplacementsInTheirTime(owner, heard, waited);
        });
        return;
    }
    if (state.registering) {
        state.registered.push_back([owner, heard = std::move(heard)](bool) {
            if (!owner.expired()) afterReplacementsInTheirTime(owner, heard, true);
        });
        return;
    }
    heard(waited);
}

// The reader's request hears a key that is not dead once no renewal nor registration is under way; with
// the stored key dead it waits for the registration that follows; without one a registration starts now.
void handAskedKey(const std::weak_ptr<const void>& owner, const QDVDeviceSync::KeyHeard& ready) {
    afterReplacementsInTheirTime(owner, [owner, ready](bool waited) {
        if (auto key = liveKey()) return ready(key);
        // The registration waited for brought none in its time: the request fails.
        if (!QDVDeviceSync::isConnect() || waited) return ready(std::nullopt);
        // The service refused the stored key: whoever heard it replaces it (a log-out and its registration,
        // the device's registration again). A registration started beside that could store a device key
        // under the record of the user it logs out.
        if (storedKey()) {
            backgroundState().nextRegistrationWaiters.push_back({owner, [owner, ready] {
                                                                     if (!owner.expired()) handAskedKey(owner, ready);
                                                                 }});
            return;
        }
        // The reader asked: a registration now, and the request fails when it brings no key.
        QDVDeviceSync::registerNow([owner, ready](bool) {
            if (!owner.expired()) ready(liveKey());
        });
    });
}

}  // namespace

void QDVDeviceSync::whenKeyAsked(const std::weak_ptr<const void>& owner, KeyHeard asked) {
    platform::assertMainThread(kDeviceSyncThread);
    if (!asked || owner.expired()) return;
    // The reader's whole wait (a renewal under way, then a registration) is one registration's time: then
    // the request is told the key stored, or none (nor a dead one), once.
    struct Wait {
        KeyHeard heard;
        platform::RunLoop::TaskId due = 0;
    };
    const auto wait = std::make_shared<Wait>();
    wait->heard = std::move(asked);
    const KeyHeard ready = [wait](const std::optional<std::string>& key) {
        if (wait->due) platform::RunLoop::main().cancel(wait->due);
        wait->due = 0;
        if (auto heard = std::exchange(wait->heard, nullptr)) heard(key);
    };
    const std::uint64_t loop = backgroundState().loop;
    wait->due = platform::RunLoop::main().schedule(kTimeoutSeconds, [owner, ready, wait, loop] {
        wait->due = 0;
        if (platform::RunLoop::main().serial() != loop || owner.expired()) return;
        ready(liveKey());
    });
    handAskedKey(owner, ready);
}

void QDVDeviceSync::keyFoundDead(const std::string& key) {
    platform::assertMainThread(kDeviceSyncThread);
    auto& dead = backgroundState().deadKeys;
    if (!UserRecord::usableKey(key) || std::find(dead.begin(), dead.end(), key) != dead.end()) return;
    dead.push_back(key);
}

void QDVDeviceSync::whenKeyStored(const std::weak_ptr<const void>& owner, KeyHeard ready) {
    platform::assertMainThread(kDeviceSyncThread);
    if (!ready || owner.expired()) return;
    afterReplacementsInTheirTime(owner, [owner, ready = std::move(ready)](bool) {
        if (auto key = storedKey()) return ready(key);
        if (!isConnect()) return ready(std::nullopt);
        auto& state = backgroundState();
        state.keyWaiters.push_back({owner, [owner, ready] {
                                        if (!owner.expired()) whenKeyStored(owner, ready);
                                    }});
        // One try at a time: the one under way, or the next one after its pause; a try that just
        // brought none has its pause first.
        if (state.registering || state.retryPending) return;
        if (unansweredInThisTurn()) return scheduleRetry();
        startRegistration(false);
    });
}

void QDVDeviceSync::whenKeyTried(const std::weak_ptr<const void>& owner, KeyHeard ready) {
    platform::assertMainThread(kDeviceSyncThread);
    if (!ready || owner.expired()) return;
    afterReplacementsInTheirTime(owner, [owner, ready = std::move(ready)](bool waited) {
        if (auto key = storedKey()) return ready(key);
        if (!isConnect() || waited || backgroundState().retryPending) return ready(std::nullopt);
        whenRegistered([owner, ready](bool) {
            if (!owner.expired()) ready(storedKey());
        });
    });
}

void QDVDeviceSync::whenFreshKeyAsked(const std::weak_ptr<const void>& owner, KeyHeard ready) {
    platform::assertMainThread(kDeviceSyncThread);
    if (!ready || owner.expired()) return;
    if (!isConnect()) return ready(std::nullopt);
    const auto former = storedKey();
    // The registration's answer takes the stored key's place (while it is still the stored one); its end
    // comes at the latest once its time is over.
    registerNow([owner, ready = std::move(ready), former](bool) {
        if (owner.expired()) return;
        const auto key = storedKey();
        ready(key != former ? key : std::nullopt);
    });
}

bool QDVDeviceSync::isRetryPending() {
    platform::assertMainThread(kDeviceSyncThread);
    return backgroundState().retryPending;
}

void QDVDeviceSync::whenRegistered(std::function<void(bool answered)> done) {
    platform::assertMainThread(kDeviceSyncThread);
    if (done) backgroundState().registered.push_back(std::move(done));
    startRegistration(false);
}

void QDVDeviceSync::registerNow(std::function<void(bool answered)> done) {
    platform::assertMainThread(kDeviceSyncThread);
    if (done) backgroundState().registered.push_back(std::move(done));
    startRegistration(true);
}

bool QDVDeviceSync::isRegisteringInBackground() {
    platform::assertMainThread(kDeviceSyncThread);
    return backgroundState().registering;
}

bool QDVDeviceSync::isRenewing() {
    platform::assertMainThread(kDeviceSyncThread);
    return backgroundState().renewals.count > 0;
}

void QDVDeviceSync::afterRenewal(std::function<void()> done) {
    platform::assertMainThread(kDeviceSyncThread);
    if (done) backgroundState().renewals.after(std::move(done));
}

void QDVDeviceSync::afterRenewalInItsTime(std::function<void()> done) {
    platform::assertMainThread(kDeviceSyncThread);
    if (done) backgroundState().renewalsInTime.after(std::move(done));
}

std::shared_ptr<QDVDeviceSync> QDVDeviceSync::initWithParams(const Json&) {
    std::shared_ptr<QDVDeviceSync> sync(new QDVDeviceSync());
    sync->connect();
    return sync;
}

std::shared_ptr<QDVDeviceSync> QDVDeviceSync::initWithSynRequestSK() {
    std::shared_ptr<QDVDeviceSync> sync(new QDVDeviceSync());
    sync->synConnect();
    return sync;
}

std::string QDVDeviceSync::appShortName(const std::string& executable) {
    if (executable == "Corvane") return "Lumetta";
    if (executable == "DUZeduvoraduv") return "literature";
    return executable;
}

std::string QDVDeviceSync::deviceString() {
    return platform::Device::current().machineName();
}

std::string QDVDeviceSync::deviceInfo() {
    auto& device = platform::Device::current();
    auto& bundle = platform::Bundle::main();
    std::string token = platform::UserDefaults::standard().string("device-token");
    if (token.empty()) token = "(null)";
    const std::string executable = platform::jsonTextValue(bundle.infoValue("CFBundleExecutable")).value_or("");
    return platform::replaceAll(device.identifierForVendor(), "-", "") + ",IOS" + appShortName(executable) + "_" +
           bundle.shortVersion() + "_ios" + device.systemVersion() + "_" +
           platform::replaceAll(deviceString(), ",", "-") + "," + token;
}

std::string QDVDeviceSync::encodeToPercentEscapeString(std::string_view text) {
    return platform::percentEscape(text);
}

std::string QDVDeviceSync::getURL() {
    const auto sealed = iQDVAESCrypt::iqdvencrypt(deviceInfo(), UserCenterConfig::cipherPassword()).value_or("");
    return UserCenterConfig::deviceServletURL() + "?m=DeviceRegister&deviceInfo=" + encodeToPercentEscapeString(sealed);
}

bool QDVDeviceSync::isConnect() {
    return NewShare::isConnect();
}

namespace {

std::optional<std::string> keyOfReply(const std::string& body) {
    if (body.empty()) return std::nullopt;
    const auto reply = platform::parseJson(body);
    if (!reply || !reply->is_object() || !reply->contains("obj") || !(*reply)["obj"].is_string()) return std::nullopt;
    return UserRecord::usableKey(
        iQDVAESCrypt::iqdvdecrypt((*reply)["obj"].get<std::string>(), UserCenterConfig::cipherPassword()));
}

}  // namespace

bool QDVDeviceSync::storeKeyFromReply(const std::string& body, const std::optional<std::string>& sentWith) {
    const auto key = keyOfReply(body);
    return key && UserRecord::replaceKey(sentWith, key);
}

void QDVDeviceSync::connect() {
    // The main thread waits for no registration: it starts or joins the one in the background
    // (whenRegistered) and goes on when that ends.
    platform::refuseOnMainThread("the device's synchronous registration");
    if (!isConnect() || unansweredInThisTurn()) return;
    // The caller waits for it: no longer than the registration's time.
    const auto request = registrationRequest(getURL(), kTimeoutSeconds);
    const auto sentWith = storedKey();
    const auto result = platform::URLConnection::sendSynchronous(request);
    if (result.error) {
        platform::log("NTUser=====%@", result.error->description);
        noteUnansweredInThisTurn();
        return;
    }
    storeKeyFromReply(result.body, sentWith);
}

void QDVDeviceSync::synConnect() {
    std::string url = getURL();
    // Without a usable key this is a plain registration; "(null)" is never sent as a key. The key stored
    // now: a renewal registers nothing first.
    sentKey_ = storedKey();
    if (sentKey_) url += "&sessionKey=" + encodeToPercentEscapeString(*sentKey_);
    auto self = shared_from_this();
    ++backgroundState().renewals.count;
    ++backgroundState().renewalsInTime.count;
    inItsTime_ = true;
    renewing_ = backgroundState().loop;
    // Requests wait for the renewal no longer than its time; its answer, whenever it comes, is applied.
    platform::RunLoop::main().schedule(kTimeoutSeconds, [weak = std::weak_ptr<QDVDeviceSync>(self)] {
        if (auto renewal = weak.lock()) renewal->renewalTimeOver();
    });
    request_ = JsonRequest::send(
        registrationRequest(url), [self](const std::string& body) { self->connectionDidFinishLoading(body); },
        [self](const platform::NetError&) {
            self->finish();
            self->renewalEnded();
        });
}

void QDVDeviceSync::finish() {
    if (request_) request_->cancel();
    request_.reset();
}

void QDVDeviceSync::renewalTimeOver() {
    if (!renewing_ || !inItsTime_) return;
    inItsTime_ = false;
    auto& state = backgroundState();
    if (state.loop == *renewing_) state.renewalsInTime.ended();
}

void QDVDeviceSync::renewalEnded() {
    if (!renewing_) return;
    const std::uint64_t loop = *renewing_;
    renewalTimeOver();
    renewing_.reset();
    auto& state = backgroundState();
    if (state.loop == loop) state.renewals.ended();
}

void QDVDeviceSync::connectionDidFinishLoading(const std::string& body) {
    auto keep = shared_from_this();
    finish();
    // The renewed key replaces only the key it renews: when a log-out's registration or a log-in stored
    // another meanwhile, the renewal came too late and the newer key stays.
    if (auto key = keyOfReply(body)) UserRecord::replaceKey(sentKey_, key);
    renewalEnded();
}

}  // namespace paperlark
