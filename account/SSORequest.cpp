/*
 * Sends one form request to the user servlet, either to fetch the offered account or to withdraw
 * it, and keeps a fetched account split between a plist file and the protected store. Both
 * starting calls go through send, which finds a key first and hands it to sendWithKey. For a
 * fetch, the reply then decides whether the stored account is replaced, removed or left alone; a
 * failed request leaves it as it was.
 */
#include "account/SSORequest.h"

#include "account/NSyncConnection.h"
#include "account/NewShare.h"
#include "account/ProtectedKeys.h"
#include "account/QDVDeviceSync.h"
#include "account/UReadPlist.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<SSORequest> SSORequest::initSSORequestwithDelegate(std::weak_ptr<SSORequestDelegate> delegate) {
    std::shared_ptr<SSORequest> request(new SSORequest());
    request->delegate_ = std::move(delegate);
    // send may call shared_from_this, which throws unless a shared_ptr already owns the object, so
    // this call can't move into the constructor.
    request->send("GetSSOSessionKey", true);
    return request;
}

std::shared_ptr<SSORequest> SSORequest::initCancelSSORequestwithDelegate(std::weak_ptr<SSORequestDelegate> delegate) {
    std::shared_ptr<SSORequest> request(new SSORequest());
    request->delegate_ = std::move(delegate);
    request->send("DelSSOSessionKey", false);
    return request;
}

std::string SSORequest::getURLWithData(const Json& params) {
    return NSyncConnection::requestURL(UserCenterConfig::userServletURL(), params);
}

std::string SSORequest::path() {
    return UReadPlist::getListPath("SSO.plist");
}

Json SSORequest::account() {
    auto value = platform::PropertyList::read(path());
    if (!value || !value->is_object()) return Json();
    // The key is added only once the file has been read, so a key left without its file doesn't
    // count as an account.
    if (auto key = ProtectedKeys::get(ProtectedKeys::kSSOSessionKey)) (*value)["sessionKey"] = *key;
    return *value;
}

bool SSORequest::saveAccount(const Json& account) {
    if (!account.is_object()) return false;
    Json fields = account;
    fields.erase("sessionKey");
    // The file goes first: if its write fails, the stored key stays untouched. After it, an
    // account without a text key clears the stored one, so a former account's key can't join the
    // new fields.
    if (!platform::PropertyList::write(path(), fields)) return false;
    const bool hasKey = account.contains("sessionKey") && account["sessionKey"].is_string();
    ProtectedKeys::set(ProtectedKeys::kSSOSessionKey,
                       hasKey ? std::optional<std::string>(account["sessionKey"].get<std::string>()) : std::nullopt);
    return true;
}

void SSORequest::removeAccount() {
    platform::Sandbox::removePath(path());
    ProtectedKeys::set(ProtectedKeys::kSSOSessionKey, std::nullopt);
}

void SSORequest::send(const char* method, bool readReply) {
    if (const auto key = UserRecord::usableKey(UserRecord::readKey())) {
        sendWithKey(method, readReply, *key);
        return;
    }
    if (!platform::onExistingMainLoopThread()) {
        if (const auto key = NewShare::getSessionKey()) sendWithKey(method, readReply, *key);
        return;
    }
    // The main thread waits for no registration: the request goes once the one in the background ended.
    if (!NewShare::isConnect() || QDVDeviceSync::unansweredInThisTurn()) return;
    auto self = shared_from_this();
    // The lambda keeps method as a bare pointer, so callers must pass text that outlives the wait,
    // such as a literal. The answer flag is ignored: the stored key is read again and decides
    // alone whether the request goes.
    QDVDeviceSync::whenRegistered([self, method, readReply](bool) {
        if (const auto key = UserRecord::usableKey(UserRecord::readKey())) self->sendWithKey(method, readReply, *key);
    });
}

void SSORequest::sendWithKey(const char* method, bool readReply, const std::string& key) {
    const auto request =
        JsonRequest::form(getURLWithData(Json{{"m", method}, {"sessionKey", key}}), "POST", kTimeoutSeconds);
    if (!readReply) {
        request_ = JsonRequest::send(request, nullptr, nullptr);
        return;
    }
    auto self = shared_from_this();
    request_ = JsonRequest::send(
        request, [self](const std::string& body) { self->connectionDidFinishLoading(body); },
        [self](const platform::NetError& error) { self->connectionDidFailWithError(error); });
}

void SSORequest::finish() {
    if (request_) request_->cancel();
}

void SSORequest::connectionDidFinishLoading(const std::string& body) {
    // finish cancels the request whose callbacks hold this object, so keep holds it until the
    // method returns.
    auto keep = shared_from_this();
    const Json reply = platform::parseJson(body).value_or(Json());
    // Only an answer of the service changes the account: a body that is not its envelope (a proxy page,
    // a cut-off body) leaves the stored account alone.
    const bool isEnvelope = reply.is_object() && reply.contains("resultObj") && reply["resultObj"].is_object();
    // A true result without an obj object changes nothing: {"resultObj":{"result":true}} keeps the
    // stored account, while the same body with false removes it.
    if (platform::jsonBool(platform::jsonObject(reply, "resultObj"), "result")) {
        if (reply.contains("obj") && reply["obj"].is_object()) saveAccount(reply["obj"]);
    } else if (isEnvelope) {
        removeAccount();
    }
    finish();
}

void SSORequest::connectionDidFailWithError(const platform::NetError& error) {
    auto keep = shared_from_this();
    platform::log("====%@", error.description);
    finish();
}

}  // namespace paperlark
