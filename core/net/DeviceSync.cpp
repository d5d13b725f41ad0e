/*
 * Registers this device with the device servlet: a line describing the device, the application and
 * the push token is enciphered, escaped and put into the query of the address. The three factories
 * send the same request but wait differently: one keeps no hold on it, one blocks until the
 * answer, one keeps it in request_ until finish drops it. An empty address stops each of them
 * before anything is sent.
 */
#include "core/net/DeviceSync.h"

#include "account/QDVAESCrypt.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark {

using platform::Json;

std::string DeviceSync::deviceDescription() {
    // Without a stored token a null pointer is formatted instead: device A1, version 2.0 and
    // system 9.3 give "A1,Paperlark_2.0_ios9.3,(null)".
    const Json token = platform::UserDefaults::standard().get("device-token");
    return platform::formatPlaceholders(
        "%@,Paperlark_%@_ios%@,%@",
        {platform::Device::current().identifierForVendor(), platform::Bundle::main().shortVersion(),
         platform::Device::current().systemVersion(), platform::formatObject(token.is_null() ? nullptr : &token)});
}

std::string DeviceSync::encodeToPercentEscapeString(std::string_view text) {
    return platform::percentEscape(text);
}

std::string DeviceSync::getURL() {
    const auto sealed = QDVAESCrypt::qdvencrypt(deviceDescription(), platform::Settings::shared().cipherPassword());
    // Checked before the address is put together, so a failed encipherment gives "" and not an
    // address with an empty deviceInfo.
    if (!sealed || sealed->empty()) return {};
    return platform::formatPlaceholders("%@?m=DeviceRegister&deviceInfo=%@&version=%@",
                                        {ServletAddress::device(), encodeToPercentEscapeString(*sealed), kVersion});
}

Json DeviceSync::resultsDataFromJson(const std::string& bytes) {
    return RequestForm::parseReply(bytes);
}

platform::URLRequest DeviceSync::request(const std::string& url) {
    return RequestForm::request(url, "POST", kTimeoutSeconds);
}

std::shared_ptr<DeviceSync> DeviceSync::initWithNotification() {
    std::shared_ptr<DeviceSync> sync(new DeviceSync());
    const std::string url = getURL();
    if (url.empty()) return sync;
    // Sent once and forgotten: the request runs to its end and nobody reads the reply.
    JsonRequest::send(request(url), nullptr, nullptr);
    return sync;
}

std::shared_ptr<DeviceSync> DeviceSync::initWithParams(const Json&, std::weak_ptr<SyncProtocolDelegate> delegate) {
    std::shared_ptr<DeviceSync> sync(new DeviceSync());
    // Set before connect, which may report a failure before this factory has returned the object.
    sync->delegate_ = std::move(delegate);
    sync->connect();
    return sync;
}

std::shared_ptr<DeviceSync> DeviceSync::initWithSynParams(const Json&, std::weak_ptr<SyncProtocolDelegate> delegate) {
    std::shared_ptr<DeviceSync> sync(new DeviceSync());
    sync->delegate_ = std::move(delegate);
    sync->synConnect();
    return sync;
}

void DeviceSync::connect() {
    const std::string url = getURL();
    if (url.empty()) return;
    const auto result = JsonRequest::sendSynchronous(request(url));
    if (result.error) {
        if (auto target = delegate_.lock()) target->didFailWithError(*result.error);
        return;
    }
    // The servlet's answer carries nothing the host uses.
    resultsDataFromJson(result.body);
}

void DeviceSync::synConnect() {
    const std::string url = getURL();
    if (url.empty()) return;
    // Needs a shared pointer to exist already, which is why the factory makes the object first and
    // then calls this. The callbacks and request_ hold each other until finish lets go.
    auto self = shared_from_this();
    request_ = JsonRequest::send(
        request(url),
        [self](const std::string& body) {
            platform::log("==connectionDidFinishLoading==");
            resultsDataFromJson(body);
            self->finish();
        },
        [self](const platform::NetError&) { self->finish(); });
}

// Both outcomes end here. Dropping request_ breaks the cycle with the callbacks and turns
// isRunning false; a second call finds nothing to cancel.
void DeviceSync::finish() {
    if (request_) request_->cancel();
    request_.reset();
}

}  // namespace paperlark
