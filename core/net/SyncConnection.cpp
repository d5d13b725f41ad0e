#include "core/net/SyncConnection.h"

#include "core/data/Services.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "platform/foundation/Log.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<SyncConnection> SyncConnection::initWithParams(const Json& params, const std::string& appURL,
                                                               std::weak_ptr<SyncConnectionDelegate> delegate) {
    std::shared_ptr<SyncConnection> request(new SyncConnection());
    request->RequestWithParams(params, appURL, std::move(delegate));
    return request;
}

void SyncConnection::RequestWithParams(const Json& params, const std::string& appURL,
                                       std::weak_ptr<SyncConnectionDelegate> delegate) {
    if (request_) request_->cancel();
    request_.reset();

    auto keep = shared_from_this();
    params_ = RequestForm::withoutSessionKey(params);
    // A request that carries a login key speaks for its user.
    const bool perUser = params.is_object() && params.contains(RequestForm::kSessionKey);
    cacheKey_ = RequestForm::cacheKey(params, perUser);
    method_ = RequestForm::method(params);
    delegate_ = std::move(delegate);

    if (auto replies = services::replyCache()) {
        Json cached = replies->catchRequestDataWithKey(cacheKey_);
        if (!cached.is_null()) {
            if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingUseCatchWithData(keep, cached);
        }
        auto device = services::device();
        if (device && device->isConnect()) services::settings()->setWarnIsNotConnected(false);
    }

    // A cancelled request calls nothing back, so whatever answers is the request now running.
    request_ = JsonRequest::send(
        RequestForm::request(RequestForm::address(appURL, params), "POST"),
        [keep](const std::string& body) { keep->finished(body); },
        [keep](const platform::NetError& error) { keep->failed(error); });
}

void SyncConnection::requestCancel() {
    if (request_) request_->cancel();
    request_.reset();
    delegate_.reset();
}

std::string SyncConnection::getURLWithData(const Json& params) {
    return RequestForm::queryText(params);
}

Json SyncConnection::resultsDataFromJson(const std::string& bytes) {
    return RequestForm::parseReply(bytes);
}

// The crash report is not kept either: its query holds the whole log, and its reply says nothing worth keeping.
bool SyncConnection::isStored(const std::string& method) {
    return method != "GetReviewList" && method != "Search" && method != "UpdateErrorLog";
}

void SyncConnection::finished(const std::string& body) {
    const auto request = request_;
    auto keep = shared_from_this();
    const std::string key = cacheKey_;
    const bool stored = isStored(method_);
    const Json reply = resultsDataFromJson(body);
    if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingDidSuccessWithData(keep, reply);
    // Stored whatever the envelope says (a refusal too); a body that is not an envelope at all (a proxy
    // page, a cut-off body) says nothing about the query and leaves the stored reply as it was.
    if (stored && isReplyEnvelope(reply)) {
        if (auto share = services::replyCache()) share->catchRequestData(reply, key);
    }
    // The delegate may have sent a new request on this object meanwhile.
    if (request_ == request) requestCancel();
}

void SyncConnection::failed(const platform::NetError& error) {
    const auto request = request_;
    auto keep = shared_from_this();
    platform::log("Request failed: %@ (%@)", error.description, error.code);
    if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingDidFailWithError(keep, error);
    if (request_ == request) requestCancel();
}

}  // namespace paperlark
