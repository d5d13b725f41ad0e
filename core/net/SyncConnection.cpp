#include "core/net/SyncConnection.h"

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Text.h"

namespace paperlark {

namespace {
constexpr std::string_view kSyncConnectionThread = "a host screen request";
}  // namespace

using platform::Json;

std::shared_ptr<SyncConnection> SyncConnection::initWithParams(const Json& params, const std::string& appURL,
                                                               std::weak_ptr<SyncConnectionDelegate> delegate) {
    std::shared_ptr<SyncConnection> request(new SyncConnection());
    request->RequestWithParams(params, appURL, std::move(delegate));
    return request;
}

std::shared_ptr<SyncConnection> SyncConnection::initWithParams(const Json& params, const std::string& appURL,
                                                               std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<SyncConnection> request(new SyncConnection());
    request->RequestWithParams(params, appURL, std::move(owner), std::move(answers));
    return request;
}

std::shared_ptr<SyncConnection> SyncConnection::initWithParams(const Json& params, const std::string& appURL,
                                                               Session& who, std::weak_ptr<void> owner,
                                                               SyncAnswers answers, KeyUse use) {
    std::shared_ptr<SyncConnection> request(new SyncConnection());
    sendKeyed(request, params, appURL, who, std::move(owner), std::move(answers), use);
    return request;
}

std::shared_ptr<SyncConnection> SyncConnection::initWriteWithParams(const Json& params, const std::string& appURL,
                                                                    std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<SyncConnection> request(new SyncConnection());
    request->timeoutSeconds_ = RequestForm::kWriteTimeoutSeconds;
    request->RequestWithParams(params, appURL, std::move(owner), std::move(answers));
    return request;
}

std::shared_ptr<SyncConnection> SyncConnection::initWriteWithParams(const Json& params, const std::string& appURL,
                                                                    Session& who, std::weak_ptr<void> owner,
                                                                    SyncAnswers answers) {
    std::shared_ptr<SyncConnection> request(new SyncConnection());
    request->timeoutSeconds_ = RequestForm::kWriteTimeoutSeconds;
    sendKeyed(request, params, appURL, who, std::move(owner), std::move(answers), KeyUse::Needed);
    return request;
}

void SyncConnection::sendKeyed(const std::shared_ptr<SyncConnection>& request, const Json& params,
                               const std::string& appURL, Session& who, std::weak_ptr<void> owner, SyncAnswers answers,
                               KeyUse use) {
    platform::assertMainThread(kSyncConnectionThread);
    const std::string userID = who.getUserID().value_or("");
    Json keyed = params.is_object() ? params : Json::object();
    keyed[RequestForm::kSessionKey] = "";
    request->prepare(keyed, std::move(owner), std::move(answers), &userID);
    const auto waiting = std::make_shared<int>(0);
    request->waitingForKey_ = waiting;
    // The wait holds the request until it is sent; a cancel drops the token and with it the wait.
    if (use == KeyUse::IfAny) {
        who.whenSessionKeyTried(waiting, [request, keyed, appURL](const std::optional<std::string>& key) mutable {
            request->waitingForKey_.reset();
            if (key)
                keyed[RequestForm::kSessionKey] = *key;
            else
                keyed.erase(RequestForm::kSessionKey);
            request->send(keyed, appURL);
        });
        return;
    }
    const bool escaped = use == KeyUse::Escaped;
    who.whenSessionKeyReady(waiting, [request, keyed, appURL, escaped](const std::optional<std::string>& key) mutable {
        request->waitingForKey_.reset();
        // No key could be had: nothing goes, and the request fails as one that found no way to the service.
        if (!key) return request->failed(keylessError());
        keyed[RequestForm::kSessionKey] = escaped ? platform::percentEscape(*key) : *key;
        request->send(keyed, appURL);
    });
}

platform::NetError SyncConnection::keylessError() {
    return platform::NetError::make(RequestForm::requestContext().device().isConnect()
                                        ? platform::NetError::CannotConnectToHost
                                        : platform::NetError::NotConnectedToInternet);
}

// The delegate form: answers that pass each part on to whoever is the delegate when it arrives.
void SyncConnection::RequestWithParams(const Json& params, const std::string& appURL,
                                       std::weak_ptr<SyncConnectionDelegate> delegate) {
    SyncAnswers answers;
    answers.cached = [this](const Json& cached) {
        if (auto target = delegate_.lock())
            target->urlConnectionDidFinishLoadingUseCatchWithData(shared_from_this(), cached);
    };
    answers.succeeded = [this](const Json& reply) {
        if (auto target = delegate_.lock())
            target->urlConnectionDidFinishLoadingDidSuccessWithData(shared_from_this(), reply);
    };
    answers.failed = [this](const platform::NetError& error) {
        if (auto target = delegate_.lock())
            target->urlConnectionDidFinishLoadingDidFailWithError(shared_from_this(), error);
    };
    // The delegate may change while the request runs (setDelegate), so this object owns the answers.
    delegate_ = std::move(delegate);
    start(params, appURL, weak_from_this(), std::move(answers));
}

void SyncConnection::RequestWithParams(const Json& params, const std::string& appURL, std::weak_ptr<void> owner,
                                       SyncAnswers answers) {
    delegate_.reset();
    start(params, appURL, std::move(owner), std::move(answers));
}

void SyncConnection::start(const Json& params, const std::string& appURL, std::weak_ptr<void> owner,
                           SyncAnswers answers, const std::string* userID) {
    prepare(params, std::move(owner), std::move(answers), userID);
    send(params, appURL);
}

void SyncConnection::prepare(const Json& params, std::weak_ptr<void> owner, SyncAnswers answers,
                             const std::string* userID) {
    platform::assertMainThread(kSyncConnectionThread);
    if (request_) request_->cancel();
    request_.reset();
    waitingForKey_.reset();

    auto keep = shared_from_this();
    params_ = RequestForm::withoutSessionKey(params);
    // A request that carries a login key speaks for its user.
    const bool perUser = params.is_object() && params.contains(RequestForm::kSessionKey);
    cacheKey_ = userID ? RequestForm::userCacheKey(params, *userID) : RequestForm::cacheKey(params, perUser);
    method_ = RequestForm::method(params);
    owner_ = std::move(owner);
    answers_ = std::move(answers);

    Json cached = RequestForm::requestContext().replies().catchRequestDataWithKey(cacheKey_);
    if (auto alive = owner_.lock(); !cached.is_null() && alive && answers_.cached) {
        auto handOver = answers_.cached;
        handOver(cached);
    }
}

void SyncConnection::send(const Json& params, const std::string& appURL) {
    auto keep = shared_from_this();
    auto& context = RequestForm::requestContext();
    if (context.device().isConnect()) context.settings().setWarnIsNotConnected(false);
    sentKey_ = params.is_object() ? platform::jsonText(params, RequestForm::kSessionKey).value_or("") : "";
    wentOut_ = true;

    // A cancelled request calls nothing back, so whatever answers is the request now running.
    request_ = JsonRequest::send(
        RequestForm::request(RequestForm::address(appURL, params), "POST",
                             timeoutSeconds_ > 0 ? timeoutSeconds_ : RequestForm::kTimeoutSeconds),
        [keep](const std::string& body) { keep->finished(body); },
        [keep](const platform::NetError& error) { keep->failed(error); });
}

void SyncConnection::requestCancel() {
    platform::assertMainThread(kSyncConnectionThread);
    if (request_) request_->cancel();
    request_.reset();
    waitingForKey_.reset();
    delegate_.reset();
    owner_.reset();
    answers_ = {};
}

std::string SyncConnection::getURLWithData(const Json& params) {
    return RequestForm::queryText(params);
}

Json SyncConnection::resultsDataFromJson(const std::string& bytes) {
    return RequestForm::parseReply(bytes);
}

// The crash report is not kept either: its query holds the whole log, and its reply says nothing worth keeping.
bool SyncConnection::isStored(const std::string& method) {
    return method != "GetReviewList" && method != "Search" && method != "UpdateErrorLog";
}

void SyncConnection::finished(const std::string& body) {
    const auto request = request_;
    auto keep = shared_from_this();
    const std::string key = cacheKey_;
    const bool stored = isStored(method_);
    const Json reply = resultsDataFromJson(body);
    // The answer may start a new request on this object, which replaces these answers.
    if (auto owner = owner_.lock(); owner && answers_.succeeded) {
        auto succeeded = answers_.succeeded;
        succeeded(reply);
    }
    // Only an acceptance with data of the shape the method answers replaces the stored reply: a refusal, an
    // acceptance without data (or with an empty dictionary, or a dictionary where a list belongs) and a body
    // that is not an envelope at all (a proxy page, a cut-off body) say nothing new about the query's data and
    // leave the stored reply as it was.
    if (stored && isAcceptedWithData(reply, method_))
        RequestForm::requestContext().replies().catchRequestData(reply, key);
    // The delegate may have sent a new request on this object meanwhile.
    if (request_ == request) requestCancel();
}

void SyncConnection::failed(const platform::NetError& error) {
    const auto request = request_;
    auto keep = shared_from_this();
    platform::log("Request failed: %@ (%@)", error.description, error.code);
    if (auto owner = owner_.lock(); owner && answers_.failed) {
        auto failed = answers_.failed;
        failed(error);
    }
    if (request_ == request) requestCancel();
}

}  // namespace paperlark
