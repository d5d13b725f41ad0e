#include "account/NSyncConnection.h"

#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<NSyncConnection> NSyncConnection::initUserRequestWithParams(
    const Json& params, const std::string& appURL, std::weak_ptr<NSyncConnectionDelegate> owner) {
    std::shared_ptr<NSyncConnection> channel(new NSyncConnection());
    if (params.is_object()) channel->params_ = params;
    channel->delegate_ = owner;
    channel->idelegate_ = owner;
    channel->start(appURL);
    return channel;
}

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
    auto self = shared_from_this();
    request_ = JsonRequest::send(
        JsonRequest::form(requestURL(appURL, params_), "POST", kTimeoutSeconds),
        [self](const std::string& body) { self->connectionDidFinishLoading(body); },
        [self](const platform::NetError& error) { self->connectionDidFailWithError(error); });
}

void NSyncConnection::requestCancel() {
    if (request_) request_->cancel();
    request_.reset();
    delegate_.reset();
    idelegate_.reset();
}

void NSyncConnection::connectionDidFinishLoading(const std::string& body) {
    auto keep = shared_from_this();
    const Json reply = platform::parseJson(body).value_or(Json());
    if (auto owner = idelegate_.lock()) owner->urlConnectionDidFinishLoadingDidSuccessWithData(keep, reply);
    requestCancel();
}

void NSyncConnection::connectionDidFailWithError(const platform::NetError& error) {
    auto keep = shared_from_this();
    if (auto owner = idelegate_.lock()) owner->urlConnectionDidFinishLoadingDidFailWithData(keep, Json(), error);
    requestCancel();
}

}  // namespace paperlark
