#include "account/QDVDeviceSync.h"

#include <cstdint>
#include <mutex>
#include <optional>

#include "account/NewShare.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "account/iQDVAESCrypt.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

using platform::Json;

namespace {

platform::URLRequest registrationRequest(const std::string& url) {
    platform::URLRequest request = platform::URLRequest::requestWithURL(url, QDVDeviceSync::kTimeoutSeconds);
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

std::shared_ptr<QDVDeviceSync> QDVDeviceSync::registerInBackground(const std::function<void(bool answered)>& done) {
    std::shared_ptr<QDVDeviceSync> sync(new QDVDeviceSync());
    const auto request = registrationRequest(getURL());
    const std::uint64_t loop = platform::RunLoop::main().serial();
    // The request and the storing of the key it brings (a write of the key store) run on a worker of
    // the network layer; only the answer's news comes to the main loop (the one it began on).
    platform::TransferThreads::detach([request, done, loop] {
        const auto result = platform::URLConnection::sendSynchronous(request);
        if (result.error)
            platform::log("NTUser=====%@", result.error->description);
        else
            storeKeyFromReply(result.body);
        const bool answered = !result.error;
        platform::RunLoop::main().post([done, answered, loop] {
            if (done && platform::RunLoop::main().serial() == loop) done(answered);
        });
    });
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

void QDVDeviceSync::storeKeyFromReply(const std::string& body) {
    if (auto key = keyOfReply(body)) UserRecord::saveKey(key);
}

void QDVDeviceSync::connect() {
    if (!isConnect() || unansweredInThisTurn()) return;
    const auto request = registrationRequest(getURL());
    // The request and the storing of the key it brings (a write of the key store) are one wait: on the
    // main thread the window goes on drawing through both.
    bool answered = true;
    platform::SyncWait::run([&] {
        const auto result = platform::URLConnection::sendSynchronous(request);
        if (result.error) {
            platform::log("NTUser=====%@", result.error->description);
            answered = false;
            return;
        }
        storeKeyFromReply(result.body);
    });
    if (!answered) noteUnansweredInThisTurn();
}

void QDVDeviceSync::synConnect() {
    std::string url = getURL();
    // Without a usable key this is a plain registration; "(null)" is never sent as a key.
    sentKey_ = NewShare::getSessionKey();
    if (sentKey_) url += "&sessionKey=" + encodeToPercentEscapeString(*sentKey_);
    auto self = shared_from_this();
    request_ = JsonRequest::send(
        registrationRequest(url), [self](const std::string& body) { self->connectionDidFinishLoading(body); },
        [self](const platform::NetError&) { self->finish(); });
}

void QDVDeviceSync::finish() {
    if (request_) request_->cancel();
    request_.reset();
}

void QDVDeviceSync::connectionDidFinishLoading(const std::string& body) {
    auto keep = shared_from_this();
    finish();
    // The renewed key replaces only the key it renews: when a log-out's registration or a log-in stored
    // another meanwhile, the renewal came too late and the newer key stays.
    if (auto key = keyOfReply(body)) UserRecord::replaceKey(sentKey_, key);
}

}  // namespace paperlark
