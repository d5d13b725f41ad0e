#include "core/net/NTSyncConnection.h"

#include "core/net/RequestForm.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<NTSyncConnection> NTSyncConnection::make(const Json& params,
                                                         std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    std::shared_ptr<NTSyncConnection> request(new NTSyncConnection());
    request->params_ = params;
    request->delegate_ = std::move(delegate);
    return request;
}

std::shared_ptr<NTSyncConnection> NTSyncConnection::initWithParams(const Json& params, const std::string& appURL,
                                                                   std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    auto request = make(params, std::move(delegate));
    request->self_ = request;
    request->connection_ = platform::URLConnection::start(
        RequestForm::request(RequestForm::address(appURL, params), "POST"),
        std::weak_ptr<platform::URLConnectionDelegate>(request));
    return request;
}

std::shared_ptr<NTSyncConnection> NTSyncConnection::initSyncWithParams(const Json& params, const std::string& appURL,
                                                                       std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    auto request = make(params, std::move(delegate));
    const auto result =
        platform::URLConnection::sendSynchronous(RequestForm::request(RequestForm::address(appURL, params), "GET"));
    auto target = request->delegate_.lock();
    if (!target) return request;
    if (result.error || result.body.empty())
        target->urlSyncConnectionDidFinishLoadingError();
    else
        target->urlSyncConnectionDidFinishLoadingSuccessWithData(RequestForm::parseReply(result.body));
    return request;
}

std::string NTSyncConnection::getURLWithData(const Json& params) { return RequestForm::queryText(params); }

void NTSyncConnection::requestCancel() {
    if (connection_) connection_->cancel();
    connection_.reset();
    delegate_.reset();
    self_.reset();
}

void NTSyncConnection::connectionDidReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                                                    const platform::URLResponse&) {
    if (connection == connection_) data_.clear();
}

void NTSyncConnection::connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                                const std::string& data) {
    if (connection == connection_) data_ += data;
}

void NTSyncConnection::connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (connection != connection_) return;
    auto keep = shared_from_this();
    if (auto target = delegate_.lock())
        target->urlConnectionDidFinishLoadingDidSuccessWithData(keep, RequestForm::parseReply(data_));
    requestCancel();
}

void NTSyncConnection::connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                                  const platform::NetError& error) {
    if (connection != connection_) return;
    auto keep = shared_from_this();
    if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingError(keep, error);
    requestCancel();
}

}  // namespace paperlark
