#include "core/net/NTDataService.h"

#include <cstdint>
#include <utility>

#include "core/data/AppContext.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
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
    // waits for that in the background.
    const auto sending = std::make_shared<int>(0);
    sending_ = sending;
    std::weak_ptr<NTDataService> weak = weak_from_this();
    const auto send = [weak, sending, appURL, connect] {
        // Heard only while sending_ holds this request's token: a cancel or the next request drops it.
        RequestForm::requestSession().whenSessionKeyReady(
            sending, [weak, appURL, connect](const std::optional<std::string>& key) {
                auto self = weak.lock();
                if (!self) return;
                self->sending_.reset();
                // No key could be had (the registration brought none in its time): nothing goes, and the
                // request ends in its screen's failure; the stored reply handed over stays on show.
                if (!key) return self->fail(isConnect() ? kFailureMessage : kOfflineMessage);
                self->request_ = connect(self->withSessionKey(*key), appURL, weak);
            });
    };
    // A list asked for while the chosen fields of medicine are being saved asks once the service has
    // answered the save, so that what it lists follows the choice.
    if (!afterSpecialtySave(sending, send)) send();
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
    if (!context.device().isConnect() || context.settings().isSpecialtySuccess()) return;
    sendWaitingSpecialties();
}

void NTDataService::sendWaitingSpecialties() {
    const auto ids = platform::PropertyList::read(specialtyFilePath());
    if (!ids || !ids->is_array()) return;
    // Sent without waiting, and not again while it is under way.
    postSpecialtyInBackground(*ids);
}

std::string NTDataService::specialtyFilePath() {
    return platform::Sandbox::documents() + "/Sprcialty.plist";
}

namespace {

std::optional<platform::URLRequest> specialtyRequest(const Json& ids, const std::string& key) {
    if (!ids.is_array()) return std::nullopt;
    std::string idArr;
    for (const auto& id : ids) idArr += RequestForm::valueText(id) + ",";
    const std::string body = platform::formEncode({{"idArr", idArr},
                                                   {"m", "SaveSpecialtyByDeviceID"},
                                                   {"groupName", "literature"},
                                                   {RequestForm::kSessionKey, key}});
    auto request =
        platform::URLRequest::formPost(ServletAddress::userNew(), body, NTDataService::kSpecialtyTimeoutSeconds);
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

// The save sent without waiting, from the moment it is asked for (it may wait for the login key first)
// until its answer has had all its effects (main thread). It belongs to the main loop it began on.
struct BackgroundSave {
    bool underWay = false;
    std::uint64_t loop = 0;
    std::shared_ptr<int> token;  // while it waits for the key
    std::shared_ptr<void> kept;  // what the caller asked to keep until the answer
    std::shared_ptr<JsonRequest> connection;
    std::vector<std::pair<std::weak_ptr<int>, std::function<void()>>> after;  // what waits for the answer
};
BackgroundSave& backgroundSave() {
    static BackgroundSave save;
    if (save.loop != platform::RunLoop::main().serial()) {
        save = {};
        save.loop = platform::RunLoop::main().serial();
    }
    return save;
}

}  // namespace

void NTDataService::keepWaitingSpecialties(const Json& ids) {
    // A choice that waits for the device's key is kept on the device meanwhile: a start before the
    // service filed it sends it again.
    if (!RequestForm::requestSession().storedSessionKey()) platform::PropertyList::writeLater(specialtyFilePath(), ids);
}

std::shared_ptr<JsonRequest> NTDataService::sendSpecialtySave(
    const Json& ids, const std::string& key,
    const std::function<void(const std::optional<std::string>& failure)>& told) {
    // Without a usable key (offline: none could come) nothing is sent; the choice stays on file.
    if (key.empty() || key == "null") {
        const platform::NetError offline = platform::NetError::make(platform::NetError::NotConnectedToInternet);
        platform::TransferThreads::detach([ids, offline, told] {
            auto failure = recordSpecialtySave(ids, offline, {});
            platform::RunLoop::main().post([told, failure = std::move(failure)] { told(failure); });
        });
        return nullptr;
    }
    const auto request = specialtyRequest(ids, key);
    if (!request) {
        // Nothing that can be sent (not a list of ids): a failure, told as any other.
        platform::RunLoop::main().post([told] { told(std::string(kFailureMessage)); });
        return nullptr;
    }
    // The request kit hears a refusal of the key it went with.
    return JsonRequest::send(*request, [ids, told](const platform::URLResponse&, const std::string& body,
                                                   const std::optional<platform::NetError>& error) {
        // What the answer leaves on the device (the flag, the waiting list: file writes) is written
        // on a worker of the network layer; the caller hears it on the main loop after.
        platform::TransferThreads::detach([ids, error, body, told] {
            auto failure = recordSpecialtySave(ids, error, body);
            platform::RunLoop::main().post([told, failure = std::move(failure)] { told(failure); });
        });
    });
}

std::optional<std::string> NTDataService::recordSpecialtySave(const Json& ids,
                                                              const std::optional<platform::NetError>& error,
                                                              const std::string& body) {
    std::optional<std::string> failure;
    if (error) {
        ApplicationConfig::set("isSprcialty", false, true);
        platform::log("Something wrong: %@", error->description);
        failure = error->description;
    } else {
        const Json reply = RequestForm::parseReply(body);
        const bool saved = RequestForm::succeeded(reply);
        // Recorded even on a first start with no settings file yet, or the chooser would come back.
        ApplicationConfig::set("isSprcialty", saved, true);
        if (!saved) failure = RequestForm::reason(reply).value_or("");
    }
    // The service has it: nothing waits on the device any more (a write still queued is dropped too).
    if (failure)
        platform::PropertyList::write(specialtyFilePath(), ids);
    else
        platform::Sandbox::removePath(specialtyFilePath());
    return failure;
}

void NTDataService::tellSpecialtySave(const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                                      const std::optional<std::string>& failure) {
    auto target = delegate.lock();
    if (!target) return;
    if (failure)
        target->setfailwithMessage(*failure);
    else
        target->setsuccess();
}

void NTDataService::setPostSpecialtyWithData(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate) {
    platform::assertMainThread(kNTDataServiceThread);
    if (!ids.is_array()) return;
    // The save does not hold the main thread, and goes on whether or not the caller keeps this service:
    // the waiting key's callback, then the running connection (which keeps itself) hold it until its
    // answer has had its effects.
    auto keep = shared_from_this();
    keepWaitingSpecialties(ids);
    const std::uint64_t loop = platform::RunLoop::main().serial();
    // The choice is the background's to send: it waits for the key through the registration's tries.
    RequestForm::requestSession().whenSessionKeyStored(
        keep, [keep, ids, delegate, loop](const std::optional<std::string>& key) {
            sendSpecialtySave(ids, key.value_or(""),
                              [keep, ids, delegate, loop](const std::optional<std::string>& failure) {
                                  if (platform::RunLoop::main().serial() == loop) tellSpecialtySave(delegate, failure);
                              });
        });
}

bool NTDataService::postSpecialtyInBackground(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                                              std::shared_ptr<void> keep) {
    platform::assertMainThread(kNTDataServiceThread);
    auto& slot = backgroundSave();
    if (slot.underWay || !ids.is_array()) return false;
    slot.underWay = true;
    slot.kept = std::move(keep);
    slot.token = std::make_shared<int>(0);
    keepWaitingSpecialties(ids);
    // The save carries the login key: it waits for the device's registration when there is none yet.
    RequestForm::requestSession().whenSessionKeyStored(
        slot.token, [ids, delegate](const std::optional<std::string>& key) {
            backgroundSave().token.reset();
            // The slot lets go only once the answer has had its effects: a list request that they start (a
            // frame built on a failure) finds the save under way and does not send it again at once; the
            // next one does.
            const std::uint64_t loop = platform::RunLoop::main().serial();
            backgroundSave().connection =
                sendSpecialtySave(ids, key.value_or(""), [delegate, loop](const std::optional<std::string>& failure) {
                    if (platform::RunLoop::main().serial() != loop) return;
                    tellSpecialtySave(delegate, failure);
                    const auto ended = std::exchange(backgroundSave(), {});
                    for (const auto& [token, then] : ended.after)
                        if (!token.expired()) then();
                });
        });
    return true;
}

bool NTDataService::afterSpecialtySave(const std::weak_ptr<int>& token, std::function<void()> then) {
    auto& slot = backgroundSave();
    if (!slot.underWay) return false;
    slot.after.emplace_back(token, std::move(then));
    return true;
}

bool NTDataService::isSpecialtySaveUnderWay() {
    return backgroundSave().underWay;
}

}  // namespace paperlark
