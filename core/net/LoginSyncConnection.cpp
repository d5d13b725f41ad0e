/*
 * Sends one POST to the user service and gives the asker either the parsed reply or the transport
 * error. Both ways of starting meet in start, which keeps the owner and the answers. When the
 * transfer ends, finished calls at most one answer, and only while the owner lives, then clears
 * everything through requestCancel.
 */
#include "core/net/LoginSyncConnection.h"

#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"

namespace paperlark {

using platform::Json;

// The delegate form: the answers go to whoever is the delegate when they arrive.
std::shared_ptr<LoginSyncConnection> LoginSyncConnection::initWithParams(
    const Json& params, std::weak_ptr<LoginSyncConnectionDelegate> delegate) {
    std::shared_ptr<LoginSyncConnection> request(new LoginSyncConnection());
    request->delegate_ = std::move(delegate);
    // A raw pointer, because the request stores these answers itself and a shared one would make
    // it own itself.
    LoginSyncConnection* self = request.get();
    SyncAnswers answers;
    answers.succeeded = [self](const Json& reply) {
        if (auto target = self->delegate_.lock())
            target->urlConnectionDidFinishLoadingDidSuccessWithData(self->shared_from_this(), reply);
    };
    answers.failed = [self](const platform::NetError& error) {
        if (auto target = self->delegate_.lock())
            target->urlConnectionDidFinishLoadingDidFailWithError(self->shared_from_this(), error);
    };
    // The request is its own owner here, so only the delegate's lock decides whether anyone hears.
    request->start(params, request, std::move(answers));
    return request;
}

std::shared_ptr<LoginSyncConnection> LoginSyncConnection::initWithParams(const Json& params, std::weak_ptr<void> owner,
                                                                         SyncAnswers answers) {
    std::shared_ptr<LoginSyncConnection> request(new LoginSyncConnection());
    request->start(params, std::move(owner), std::move(answers));
    return request;
}

void LoginSyncConnection::start(const Json& params, std::weak_ptr<void> owner, SyncAnswers answers) {
    params_ = params;
    owner_ = std::move(owner);
    answers_ = std::move(answers);
    // finished never calls cached, so keeping it would only hold on to what it captured.
    answers_.cached = nullptr;
    auto request = shared_from_this();
    // The callbacks hold the request until the transfer ends or is cancelled.
    request_ = JsonRequest::send(
        RequestForm::request(getURLWithData(params), "POST"),
        [request](const std::string& body) { request->finished(body, nullptr); },
        [request](const platform::NetError& error) { request->finished({}, &error); });
}

std::string LoginSyncConnection::getURLWithData(const Json& params) {
    return RequestForm::address(ServletAddress::userNew(), params);
}

Json LoginSyncConnection::resultsDataFromJson(const std::string& bytes) {
    return RequestForm::parseReply(bytes);
}

// With the owner gone, a finished that still came would call nobody. A second cancel changes
// nothing.
void LoginSyncConnection::requestCancel() {
    if (request_) request_->cancel();
    request_.reset();
    owner_.reset();
    answers_ = {};
}

void LoginSyncConnection::finished(const std::string& body, const platform::NetError* error) {
    // Cancelling drops the transfer, whose callbacks may hold the last reference to this request.
    auto keep = shared_from_this();
    data_ = body;
    // A copy, as an answer that calls requestCancel empties answers_ while it is still running.
    const auto answers = answers_;
    if (auto owner = owner_.lock()) {
        if (error && answers.failed)
            answers.failed(*error);
        else if (!error && answers.succeeded)
            answers.succeeded(resultsDataFromJson(body));
    }
    requestCancel();
}

}  // namespace paperlark
