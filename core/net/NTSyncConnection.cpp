/*
 * Carries one data service request to its end and tells a weakly held delegate. The POST ends in
 * finished or failed, the GET that does not wait ends in gotten, and the blocking GET answers
 * inside initSyncWithParams. While an asynchronous transfer runs, this object holds the
 * JsonRequest and its callbacks hold this object, so a caller may drop its pointer. requestCancel
 * breaks that circle, which is why each asynchronous ending calls it.
 */
#include "core/net/NTSyncConnection.h"

#include "core/net/RequestForm.h"
#include "platform/foundation/MainThread.h"

namespace paperlark {

namespace {
constexpr std::string_view kNTSyncConnectionThread = "a data service request";
}  // namespace

using platform::Json;

std::shared_ptr<NTSyncConnection> NTSyncConnection::make(const Json& params,
                                                         std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    platform::assertMainThread(kNTSyncConnectionThread);
    std::shared_ptr<NTSyncConnection> request(new NTSyncConnection());
    request->params_ = params;
    request->delegate_ = std::move(delegate);
    return request;
}

std::shared_ptr<NTSyncConnection> NTSyncConnection::initWithParams(const Json& params, const std::string& appURL,
                                                                   std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    auto request = make(params, std::move(delegate));
    request->request_ = JsonRequest::send(
        RequestForm::request(RequestForm::address(appURL, params), "POST"),
        [request](const std::string& body) { request->finished(body); },
        [request](const platform::NetError& error) { request->failed(error); });
    return request;
}

std::shared_ptr<NTSyncConnection> NTSyncConnection::initSyncWithParams(
    const Json& params, const std::string& appURL, std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    // The calling thread waits for the answer: never the main one.
    platform::refuseOnMainThread("a blocking list request");
    // Built here and not through make, which asserts the main thread that this call refuses.
    std::shared_ptr<NTSyncConnection> request(new NTSyncConnection());
    request->params_ = params;
    request->delegate_ = std::move(delegate);
    const auto result = JsonRequest::sendSynchronous(RequestForm::request(RequestForm::address(appURL, params), "GET"));
    // A delegate that went away during the wait gets no answer; the reply is dropped.
    auto target = request->delegate_.lock();
    if (!target) return request;
    // Only an empty body counts as a failure here. A body such as a proxy's HTML page still goes
    // to the success call, as the null that parseReply gives for text that is not JSON.
    if (result.error || result.body.empty())
        target->urlSyncConnectionDidFinishLoadingError();
    else
        target->urlSyncConnectionDidFinishLoadingSuccessWithData(RequestForm::parseReply(result.body));
    return request;
}

std::shared_ptr<NTSyncConnection> NTSyncConnection::initGetWithParams(
    const Json& params, const std::string& appURL, std::weak_ptr<NTSyncConnectionDelegate> delegate) {
    auto request = make(params, std::move(delegate));
    // Both callbacks end in gotten: a transport error is passed on as an empty body, so the
    // delegate hears the same error call for either, as with the blocking GET.
    request->request_ = JsonRequest::send(
        RequestForm::request(RequestForm::address(appURL, params), "GET"),
        [request](const std::string& body) { request->gotten(body); },
        [request](const platform::NetError&) { request->gotten({}); });
    return request;
}

void NTSyncConnection::gotten(const std::string& body) {
    // requestCancel lets go of the callbacks that own this object, so keep holds it until the
    // method returns.
    auto keep = shared_from_this();
    // Locked before requestCancel, which clears delegate_; the other order would lose every
    // answer.
    auto target = delegate_.lock();
    requestCancel();
    if (!target) return;
    if (body.empty())
        target->urlSyncConnectionDidFinishLoadingError();
    else
        target->urlSyncConnectionDidFinishLoadingSuccessWithData(RequestForm::parseReply(body));
}

std::string NTSyncConnection::getURLWithData(const Json& params) {
    return RequestForm::queryText(params);
}

void NTSyncConnection::requestCancel() {
    platform::assertMainThread(kNTSyncConnectionThread);
    // A repeated call finds request_ null and changes nothing, so a delegate may cancel from
    // inside its callback before finished or failed cancels again.
    if (request_) request_->cancel();
    request_.reset();
    delegate_.reset();
}

void NTSyncConnection::finished(const std::string& body) {
    auto keep = shared_from_this();
    if (auto target = delegate_.lock())
        target->urlConnectionDidFinishLoadingDidSuccessWithData(keep, RequestForm::parseReply(body));
    requestCancel();
}

void NTSyncConnection::failed(const platform::NetError& error) {
    auto keep = shared_from_this();
    if (auto target = delegate_.lock()) target->urlConnectionDidFinishLoadingError(keep, error);
    requestCancel();
}

}  // namespace paperlark
