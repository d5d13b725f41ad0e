#include "core/net/LoginSyncConnection.h"

#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<LoginSyncConnection> LoginSyncConnection::initWithParams(
    const Json& params, std::weak_ptr<LoginSyncConnectionDelegate> delegate) {
    std::shared_ptr<LoginSyncConnection> request(new LoginSyncConnection());
    request->params_ = params;
    request->delegate_ = std::move(delegate);
    // The callbacks hold the request until the transfer ends or is cancelled.
    request->request_ = JsonRequest::send(
        RequestForm::request(getURLWithData(params), "POST"),
        [request](const std::string& body) { request->finished(body, nullptr); },
        [request](const platform::NetError& error) { request->finished({}, &error); });
    return request;
}

std::string LoginSyncConnection::getURLWithData(const Json& params) {
    return RequestForm::address(ServletAddress::userNew(), params);
}

Json LoginSyncConnection::resultsDataFromJson(const std::string& bytes) {
    return RequestForm::parseReply(bytes);
}

void LoginSyncConnection::requestCancel() {
    if (request_) request_->cancel();
    request_.reset();
}

void LoginSyncConnection::finished(const std::string& body, const platform::NetError* error) {
    auto keep = shared_from_this();
    data_ = body;
    if (auto target = delegate_.lock()) {
        if (error)
            target->urlConnectionDidFinishLoadingDidFailWithError(keep, *error);
        else
            target->urlConnectionDidFinishLoadingDidSuccessWithData(keep, resultsDataFromJson(body));
    }
    requestCancel();
}

}  // namespace paperlark
