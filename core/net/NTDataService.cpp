#include "core/net/NTDataService.h"

#include <cstdint>
#include <utility>

#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/ChoiceSave.h"
#include "core/net/ListReplyStore.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/net/TransferThreads.h"

namespace paperlark {

namespace {
constexpr std::string_view kNTDataServiceThread = "a data service";
}  // namespace

using platform::Json;

namespace {

bool isConnect() {
    return RequestForm::requestContext().device().isConnect();
}

}  // namespace

std::string NTDataService::refusalMessage(const Json& reply) {
    const std::string reason = RequestForm::reason(reply).value_or("");
    return reason.find_first_not_of(" \t\r\n") == std::string::npos ? std::string(kFailureMessage) : reason;
}

const char* NTDataService::failureMessage(int errorCode) {
    return errorCode == platform::NetError::NotConnectedToInternet ? kOfflineMessage : kFailureMessage;
}

std::shared_ptr<NTDataService> NTDataService::initTheService() {
    platform::assertMainThread(kNTDataServiceThread);
    return std::shared_ptr<NTDataService>(new NTDataService());
}

NTDataService::~NTDataService() {
    if (request_) request_->requestCancel();
}

std::string NTDataService::cacheKey() const {
    // Every request of this service carries the login key, so each reply belongs to its user.
    return RequestForm::cacheKey(dic_, true);
}

Json NTDataService::withSessionKey(const std::string& key) const {
    Json params = dic_;
    params[RequestForm::kSessionKey] = key;
    return params;
}

void NTDataService::dropRequest() {
    sending_.reset();
    if (request_) request_->requestCancel();
    request_.reset();
}

void NTDataService::handOverCache() {
    auto keep = shared_from_this();
    const Json cached = ListReplyStore::cached(replyKey_);
    if (cached_) {
        auto handler = cached_;
        handler(cached);
    } else if (auto target = delegate_.lock()) {
        target->DataCacheswithData(cached, keep);
    }
}

void NTDataService::finish(const Outcome& outcome) {
    auto keep = shared_from_this();
    if (done_) {
        // One answer per request: the handlers go before it is told.
        auto done = std::move(done_);
        done_ = nullptr;
        cached_ = nullptr;
        done(outcome);
        return;
    }
    auto target = delegate_.lock();
    if (!target) return;
    if (outcome.failure)
        target->DataFailWithMessage(*outcome.failure, keep);
    else
        target->DataSucceedwithData(outcome.reply, keep);
}

void NTDataService::fail(const std::string& message) {
    finish({Json(), message});
}

void NTDataService::setDelegate(std::weak_ptr<NTDataServiceDelegate> delegate) {
    platform::assertMainThread(kNTDataServiceThread);
    delegate_ = std::move(delegate);
    done_ = nullptr;
    cached_ = nullptr;
}

void NTDataService::DataServiceWithParams(const Json& params, const std::string& appURL,
                                          std::weak_ptr<NTDataServiceDelegate> delegate) {
    platform::assertMainThread(kNTDataServiceThread);
    auto keep = shared_from_this();
    setDelegate(std::move(delegate));
    DataServiceWithParams(params, appURL, Completion(), CachedReply());
}

void NTDataService::DataServiceWithParams(const Json& params, const std::string& appURL, Completion done,
                                          CachedReply cached) {
    platform::assertMainThread(kNTDataServiceThread);
    auto keep = shared_from_this();
    // Given handlers replace the delegate; none given leaves the delegate form's delegate.
    if (done) delegate_.reset();
    done_ = std::move(done);
    cached_ = std::move(cached);
    dropRequest();
    dic_ = params.is_object() ? params : Json::object();
    // The user the request is made for owns its reply, whoever is logged in when it comes.
    replyKey_ = cacheKey();

    if (!isConnect()) {
        handOverCache();
        fail(kOfflineMessage);
        return;
    }
    // A choice of fields of medicine whose save failed goes again first, without holding this request.
    resendWaitingSpecialties(RequestForm::requestContext());
    // The stored reply is handed over while the request waits for its key.
    sendWithSessionKey(appURL, &NTSyncConnection::initWithParams);
    handOverCache();
}

void NTDataService::sendWithSessionKey(const std::string& appURL, Connect connect) {
    // The request carries the login key: a device without one has it registered first, and the request
    // waits for that, at most the registration's time.
    const auto sending = std::make_shared<int>(0);
    sending_ = sending;
    std::weak_ptr<NTDataService> weak = weak_from_this();
    // Heard only while sending_ holds this request's token: a cancel or the next request drops it.
    RequestForm::requestSession().whenSessionKeyReady(
        sending, [weak, sending, appURL, connect](const std::optional<std::string>& key) {
            auto self = weak.lock();
            if (!self) return;
            // No key could be had (the registration brought none in its time): nothing goes, and the
            // request ends in its screen's failure; the stored reply handed over stays on show.
            if (!key) {
                self->sending_.reset();
                return self->fail(isConnect() ? kFailureMessage : kOfflineMessage);
            }
            // A waiting choice of fields goes first with the same key; a list that follows it asks once
            // the service has answered it.
            ChoiceSave::beforeList(RequestForm::method(self->dic_), *key, sending, [weak, appURL, connect, key] {
                auto self = weak.lock();
                if (!self) return;
                self->sending_.reset();
                self->request_ = connect(self->withSessionKey(*key), appURL, weak);
            });
        });
}

void NTDataService::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<NTSyncConnection>& connection,
                                                                    const Json& reply) {
    auto keep = shared_from_this();
    const std::string sentWith =
        connection ? platform::jsonText(connection->params(), RequestForm::kSessionKey).value_or("") : "";
    dropRequest();
    // Nobody listening: nothing is stored either.
    if (!done_ && delegate_.expired()) return;
    if (!isReplyEnvelope(reply)) {
        // Not a reply of the service at all (a proxy page, a cut-off body).
        fail(kFailureMessage);
        return;
    }
    if (!RequestForm::succeeded(reply)) {
        if (listWhateverTheFlag_ && reply.contains("obj") && reply["obj"].is_array()) {
            // A refusal never replaces the stored reply, but its list is the list.
            ListReplyStore::storeItems(reply["obj"]);
            finish({reply, std::nullopt});
            return;
        }
        // A refusal of the user's key is the session's to tell: the list says no more than that it failed.
        if (Session::tellsOfReply(reply, sentWith)) return finish({Json(), std::string(), true});
        fail(refusalMessage(reply));
        return;
    }
    const Json delivered = ListReplyStore::store(reply, RequestForm::method(dic_), replyKey_);
    finish({delivered, std::nullopt});
}

void NTDataService::urlConnectionDidFinishLoadingError(const std::shared_ptr<NTSyncConnection>&,
                                                       const platform::NetError& error) {
    auto keep = shared_from_this();
    dropRequest();
    fail(failureMessage(error.code));
}

void NTDataService::DataSyncServiceWithParams(const Json& params, const std::string& appURL,
                                              std::weak_ptr<NTDataServiceDelegate> delegate, std::any otherDel) {
    // It waits for the service on the calling thread, so never on the main one (DataGetServiceWithParams
    // is its form there). The service object is the calling thread's for the call.
    platform::refuseOnMainThread("a blocking list request");
    auto keep = shared_from_this();
    delegate_ = std::move(delegate);
    done_ = nullptr;
    cached_ = nullptr;
    otherDel_ = std::move(otherDel);
    dic_ = params.is_object() ? params : Json::object();
    if (!isConnect()) {
        fail(kOfflineMessage);
        return;
    }
    // The key stored now ("null" without one: the device's registration is the main thread's to start).
    NTSyncConnection::initSyncWithParams(withSessionKey(RequestForm::requestSession().getSessionKey()), appURL,
                                         weak_from_this());
}

bool NTDataService::takeRequest(const Json& params, std::weak_ptr<NTDataServiceDelegate> delegate, std::any otherDel) {
    setDelegate(std::move(delegate));
    otherDel_ = std::move(otherDel);
    dropRequest();
    dic_ = params.is_object() ? params : Json::object();
    if (isConnect()) return true;
    fail(kOfflineMessage);
    return false;
}

void NTDataService::DataGetServiceWithParams(const Json& params, const std::string& appURL,
                                             std::weak_ptr<NTDataServiceDelegate> delegate, std::any otherDel) {
    platform::assertMainThread(kNTDataServiceThread);
    auto keep = shared_from_this();
    if (!takeRequest(params, std::move(delegate), std::move(otherDel))) return;
    sendWithSessionKey(appURL, &NTSyncConnection::initGetWithParams);
}

void NTDataService::urlSyncConnectionDidFinishLoadingSuccessWithData(const Json& reply) {
    auto keep = shared_from_this();
    request_.reset();
    auto target = delegate_.lock();
    if (!target) return;
    if (!isReplyEnvelope(reply))
        // A body that is not an envelope still gets an answer, so the caller never waits for one.
        target->DataFailWithMessage(kSyncFailureMessage, keep);
    else if (RequestForm::succeeded(reply))
        target->DataSucceedwithData(reply, keep);
    else
        target->DataFailWithMessage(refusalMessage(reply), keep);
}

void NTDataService::urlSyncConnectionDidFinishLoadingError() {
    auto keep = shared_from_this();
    request_.reset();
    fail(kSyncFailureMessage);
}

void NTDataService::requestCancel() {
    platform::assertMainThread(kNTDataServiceThread);
    dropRequest();
    delegate_.reset();
    done_ = nullptr;
    cached_ = nullptr;
}

void NTDataService::resendWaitingSpecialties(AppContext& context) {
    ChoiceSave::resendWaiting(context);
}

void NTDataService::sendWaitingSpecialties() {
    ChoiceSave::sendWaiting();
}

std::string NTDataService::specialtyFilePath() {
    return ChoiceSave::filePath();
}

void NTDataService::setPostSpecialtyWithData(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate) {
    platform::assertMainThread(kNTDataServiceThread);
    // The save goes on whether or not the caller keeps this service.
    ChoiceSave::save(ids, delegate, shared_from_this());
}

bool NTDataService::postSpecialtyInBackground(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                                              std::shared_ptr<void> keep) {
    return ChoiceSave::post(ids, delegate, std::move(keep));
}

bool NTDataService::isSpecialtySaveUnderWay() {
    return ChoiceSave::isUnderWay();
}

}  // namespace paperlark
