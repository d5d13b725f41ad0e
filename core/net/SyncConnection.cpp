#include "core/net/SyncConnection.h"

#include "core/data/SharedShare.h"
#include "core/net/RequestForm.h"
#include "core/net/ReplyEnvelope.h"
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
    if (connection_) connection_->cancel();
    connection_.reset();
    data_.clear();

    auto keep = shared_from_this();
    params_ = RequestForm::withoutSessionKey(params);
    // A request that carries a login key speaks for its user.
    const bool perUser = params.is_object() && params.contains(RequestForm::kSessionKey);
    cacheKey_ = RequestForm::cacheKey(params, perUser);
    method_ = RequestForm::method(params);
    delegate_ = std::move(delegate);

    auto share = sharedShare();
    if (share) {
        Json cached = share->catchRequestDataWithKey(cacheKey_);
        if (!cached.is_null()) {
            if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingUseCatchWithData(keep, cached);
        }
        if (share->isConnect()) share->setWarnIsNotConnected(false);
    }

    self_ = keep;
    connection_ = platform::URLConnection::start(RequestForm::request(RequestForm::address(appURL, params), "POST"),
                                                 std::weak_ptr<platform::URLConnectionDelegate>(keep));
}

void SyncConnection::requestCancel() {
    if (connection_) connection_->cancel();
    connection_.reset();
    delegate_.reset();
    self_.reset();
}

std::string SyncConnection::getURLWithData(const Json& params) { return RequestForm::queryText(params); }

Json SyncConnection::resultsDataFromJson(const std::string& bytes) { return RequestForm::parseReply(bytes); }

// The crash report is not kept either: its query holds the whole log, and its reply says nothing worth keeping.
bool SyncConnection::isStored(const std::string& method) {
    return method != "GetReviewList" && method != "Search" && method != "UpdateErrorLog";
}

void SyncConnection::connectionDidReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                                                  const platform::URLResponse&) {
    if (connection == connection_) data_.clear();
}

void SyncConnection::connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                              const std::string& data) {
    if (connection == connection_) data_ += data;
}

void SyncConnection::connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (connection != connection_) return;
    auto keep = shared_from_this();
    const std::string key = cacheKey_;
    const bool stored = isStored(method_);
    const Json reply = resultsDataFromJson(data_);
    if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingDidSuccessWithData(keep, reply);
    // Stored whatever the envelope says (a refusal too); a body that is not an envelope at all (a proxy
    // page, a cut-off body) says nothing about the query and leaves the stored reply as it was.
    if (stored && isReplyEnvelope(reply)) {
        if (auto share = sharedShare()) share->catchRequestData(reply, key);
    }
    // The delegate may have sent a new request on this object meanwhile.
    if (connection_ == connection) requestCancel();
}

void SyncConnection::connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                                const platform::NetError& error) {
    if (connection != connection_) return;
    auto keep = shared_from_this();
    platform::log("Request failed: %@ (%@)", error.description, error.code);
    if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingDidFailWithError(keep, error);
    if (connection_ == connection) requestCancel();
}

}  // namespace paperlark
