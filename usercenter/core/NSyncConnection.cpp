/*
 * Sends one request with its parameters in the query string, collects the reply and hands it to
 * the owner as JSON. The object keeps itself alive from start until it finishes, fails or is
 * cancelled, so the caller need not hold it. The owner is held weakly and is simply not told if it
 * has gone. Each ending passes through requestCancel, which breaks the self-reference.
 */
#include "usercenter/core/NSyncConnection.h"

#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<NSyncConnection> NSyncConnection::initUserRequestWithParams(const Json& params,
                                                                            const std::string& appURL,
                                                                            std::weak_ptr<NSyncConnectionDelegate> owner) {
    // The object must belong to a shared_ptr before start runs, because start calls
    // shared_from_this.
    std::shared_ptr<NSyncConnection> channel(new NSyncConnection());
    if (params.is_object()) channel->params_ = params;
    channel->delegate_ = owner;
    channel->idelegate_ = owner;
    channel->start(appURL);
    return channel;
}

// A value without a text form is sent as an empty one, its name kept. Parameters that are no
// object give an empty query.
std::string NSyncConnection::queryText(const Json& params) {
    platform::QueryItems items;
    if (params.is_object()) {
        for (const auto& [name, value] : params.items())
            items.emplace_back(name, platform::jsonTextValue(value).value_or(""));
    }
    return platform::formEncode(items);
}

std::string NSyncConnection::requestURL(const std::string& appURL, const Json& params) {
    return appURL + "?" + queryText(params);
}

void NSyncConnection::start(const std::string& appURL) {
    body_.reserve(2048);
    platform::URLRequest request = platform::URLRequest::requestWithURL(requestURL(appURL, params_), kTimeoutSeconds);
    request.method = "POST";
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    // A deliberate cycle: it holds the object while the connection has only a weak reference to
    // it.
    self_ = shared_from_this();
    connection_ = platform::URLConnection::start(request, weak_from_this());
}

void NSyncConnection::requestCancel() {
    if (connection_) connection_->cancel();
    connection_.reset();
    delegate_.reset();
    idelegate_.reset();
    // This may release the last reference and destroy the object, so it stays the final step.
    self_.reset();
}

void NSyncConnection::connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                               const std::string& data) {
    // Data from a connection that is no longer the current one is dropped; after a cancel there is
    // no current one.
    if (connection == connection_) body_ += data;
}

void NSyncConnection::connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (connection != connection_) return;
    // Holds the object through the callback, in which the owner may cancel, and through the
    // release that follows.
    auto keep = shared_from_this();
    // A body that is not JSON reaches the owner as a null value through the success callback, not
    // as an error.
    const Json reply = platform::parseJson(body_).value_or(Json());
    if (auto owner = idelegate_.lock()) owner->urlConnectionDidFinishLoadingDidSuccessWithData(keep, reply);
    requestCancel();
}

void NSyncConnection::connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                                 const platform::NetError& error) {
    if (connection != connection_) return;
    auto keep = shared_from_this();
    if (auto owner = idelegate_.lock()) owner->urlConnectionDidFinishLoadingDidFailWithData(keep, Json(), error);
    requestCancel();
}

}  // namespace paperlark
