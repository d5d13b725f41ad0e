#include "core/net/NTDataService.h"

#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/ListReplyStore.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

using platform::Json;

namespace {

bool isConnect() {
    return services::device()->isConnect();
}

}  // namespace

const char* NTDataService::failureMessage(int errorCode) {
    return errorCode == platform::NetError::NotConnectedToInternet ? kOfflineMessage : kFailureMessage;
}

std::shared_ptr<NTDataService> NTDataService::initTheService() {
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
    if (request_) request_->requestCancel();
    request_.reset();
}

void NTDataService::handOverCache() {
    auto keep = shared_from_this();
    const Json cached = ListReplyStore::cached(cacheKey());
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
    if (outcome.succeeded())
        target->DataSucceedwithData(outcome.reply, keep);
    else
        target->DataFailWithMessage(*outcome.failure, keep);
}

void NTDataService::fail(const std::string& message) {
    finish({Json(), message});
}

void NTDataService::setDelegate(std::weak_ptr<NTDataServiceDelegate> delegate) {
    delegate_ = std::move(delegate);
    done_ = nullptr;
    cached_ = nullptr;
}

void NTDataService::DataServiceWithParams(const Json& params, const std::string& appURL,
                                          std::weak_ptr<NTDataServiceDelegate> delegate) {
    auto keep = shared_from_this();
    setDelegate(std::move(delegate));
    DataServiceWithParams(params, appURL, Completion(), CachedReply());
}

void NTDataService::DataServiceWithParams(const Json& params, const std::string& appURL, Completion done,
                                          CachedReply cached) {
    auto keep = shared_from_this();
    // Given handlers replace the delegate; none given leaves the delegate form's delegate.
    if (done) delegate_.reset();
    done_ = std::move(done);
    cached_ = std::move(cached);
    dropRequest();
    // The request carries the login key: a device without one registers first (online).
    const std::string key = session().ensureSessionKey();
    dic_ = params.is_object() ? params : Json::object();

    if (!isConnect()) {
        handOverCache();
        fail(kOfflineMessage);
        return;
    }
    // A choice of fields of medicine whose save failed goes again first, without holding this request.
    services::resendWaitingSpecialties();
    request_ = NTSyncConnection::initWithParams(withSessionKey(key), appURL, weak_from_this());
    handOverCache();
}

void NTDataService::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<NTSyncConnection>&,
                                                                    const Json& reply) {
    auto keep = shared_from_this();
    dropRequest();
    // Nobody listening: nothing is stored either.
    if (!done_ && delegate_.expired()) return;
    if (!isReplyEnvelope(reply)) {
        // Not a reply of the service at all (a proxy page, a cut-off body).
        fail(kFailureMessage);
        return;
    }
    if (!RequestForm::succeeded(reply)) {
        fail(RequestForm::reason(reply).value_or(""));
        return;
    }
    const Json delivered = ListReplyStore::store(reply, RequestForm::method(dic_), cacheKey());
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
    auto keep = shared_from_this();
    setDelegate(std::move(delegate));
    otherDel_ = std::move(otherDel);
    dropRequest();
    // The request carries the login key: a device without one registers first (online).
    const std::string key = session().ensureSessionKey();
    dic_ = params.is_object() ? params : Json::object();
    if (!isConnect()) {
        fail(kOfflineMessage);
        return;
    }
    request_ = NTSyncConnection::initSyncWithParams(withSessionKey(key), appURL, weak_from_this());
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
        target->DataFailWithMessage(RequestForm::reason(reply).value_or(""), keep);
}

void NTDataService::urlSyncConnectionDidFinishLoadingError() {
    auto keep = shared_from_this();
    request_.reset();
    fail(kSyncFailureMessage);
}

void NTDataService::requestCancel() {
    dropRequest();
    delegate_.reset();
    done_ = nullptr;
    cached_ = nullptr;
}

std::string NTDataService::specialtyFilePath() {
    return platform::Sandbox::documents() + "/Sprcialty.plist";
}

void NTDataService::specialtySaveFailed(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                                        const std::string& message) {
    platform::PropertyList::write(specialtyFilePath(), ids);
    if (auto target = delegate.lock()) target->setfailwithMessage(message);
}

namespace {

std::optional<platform::URLRequest> specialtyRequest(const Json& ids) {
    if (!ids.is_array()) return std::nullopt;
    std::string idArr;
    for (const auto& id : ids) idArr += RequestForm::valueText(id) + ",";
    const std::string body = platform::formEncode({{"idArr", idArr},
                                                   {"m", "SaveSpecialtyByDeviceID"},
                                                   {"groupName", "literature"},
                                                   {RequestForm::kSessionKey, session().ensureSessionKey()}});
    auto request =
        platform::URLRequest::formPost(ServletAddress::userNew(), body, NTDataService::kSpecialtyTimeoutSeconds);
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

// The save sent without waiting, while it is under way (main thread).
struct BackgroundSave {
    bool underWay = false;
    std::shared_ptr<platform::URLConnection> connection;
};
BackgroundSave& backgroundSave() {
    static BackgroundSave save;
    return save;
}

}  // namespace

void NTDataService::specialtySaveEnded(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                                       const std::optional<platform::NetError>& error, const std::string& body) {
    if (error) {
        ApplicationConfig::set("isSprcialty", false, true);
        platform::log("Something wrong: %@", error->description);
        specialtySaveFailed(ids, delegate, error->description);
        return;
    }
    const Json reply = RequestForm::parseReply(body);
    const bool saved = RequestForm::succeeded(reply);
    // Recorded even on a first start with no settings file yet, or the chooser would come back.
    ApplicationConfig::set("isSprcialty", saved, true);
    if (saved) {
        if (auto target = delegate.lock()) target->setsuccess();
    } else {
        specialtySaveFailed(ids, delegate, RequestForm::reason(reply).value_or(""));
    }
}

void NTDataService::setPostSpecialtyWithData(const Json& ids, std::weak_ptr<SpecialtySaveDelegate> delegate) {
    const auto request = specialtyRequest(ids);
    if (!request) return;
    const auto result = platform::URLConnection::sendSynchronous(*request);
    specialtySaveEnded(ids, delegate, result.error, result.body);
}

bool NTDataService::postSpecialtyInBackground(const Json& ids, std::weak_ptr<SpecialtySaveDelegate> delegate) {
    auto& slot = backgroundSave();
    if (slot.underWay) return false;
    const auto request = specialtyRequest(ids);
    if (!request) return false;
    // Marked first: an answer that came at once lets the slot go again.
    slot.underWay = true;
    auto save = platform::URLConnection::sendAsynchronous(
        *request, [ids, delegate](const platform::URLResponse&, const std::string& body,
                                  const std::optional<platform::NetError>& error) {
            backgroundSave() = {};
            specialtySaveEnded(ids, delegate, error, body);
        });
    if (slot.underWay) slot.connection = std::move(save);
    return true;
}

bool NTDataService::isSpecialtySaveUnderWay() {
    return backgroundSave().underWay;
}

}  // namespace paperlark
