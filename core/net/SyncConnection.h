#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/JsonRequest.h"
#include "core/data/Session.h"
#include "core/net/SyncConnectionDelegate.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// What one request answers, each part optional: the reply an earlier identical query left (handed over
// while the request is created), the parsed reply (null when the body is not JSON), or the transport error.
struct SyncAnswers {
    std::function<void(const platform::Json& cached)> cached = {};
    std::function<void(const platform::Json& reply)> succeeded = {};
    std::function<void(const platform::NetError& error)> failed = {};
};

// The general request of the host screens: hands over the reply an earlier request of the same query
// left in the reply store, then posts the request and hands over (and stores) the parsed reply.
// Main thread only. A running request keeps itself alive until it ends; the delegate or the owner of the
// answers is held weakly, and once it is gone nothing is called.
class SyncConnection : public std::enable_shared_from_this<SyncConnection> {
public:
    // Creates the request and starts it at once. The cached reply, when there is one, reaches the
    // delegate before this returns.
    static std::shared_ptr<SyncConnection> initWithParams(const platform::Json& params, const std::string& appURL,
                                                          std::weak_ptr<SyncConnectionDelegate> delegate);
    // The same with the answers of this one call, run while owner lives.
    static std::shared_ptr<SyncConnection> initWithParams(const platform::Json& params, const std::string& appURL,
                                                          std::weak_ptr<void> owner, SyncAnswers answers);
    // A request of the user's, with the answers of this one call: the user's id (read now) keys the stored
    // reply, handed over at once, and who's login key goes into the parameters when the request is sent.
    // A device without a key has the request wait for a registration (see Session::whenSessionKeyReady),
    // holding nothing meanwhile: until it is sent isRunning() is true and requestCancel() stops the wait;
    // when none brings a key in its time, the request fails (keylessError) and nothing is sent. A request nobody
    // cancels goes out even when its owner is gone (its answers then reach nobody). With KeyUse::IfAny the request goes
    // with the key when the device has one once the registration under way ended, and without "sessionKey" otherwise (a
    // report whose answer changes nothing; see Session::whenSessionKeyTried). KeyUse::Escaped is Needed with the key
    // percent-escaped, for an address whose other values the caller escaped itself.
    enum class KeyUse { Needed, IfAny, Escaped };
    static std::shared_ptr<SyncConnection> initWithParams(const platform::Json& params, const std::string& appURL,
                                                          Session& who, std::weak_ptr<void> owner, SyncAnswers answers,
                                                          KeyUse use = KeyUse::Needed);
    // The same three forms for a request the service acts on: it runs to its answer
    // (RequestForm::kWriteTimeoutSeconds), never cut at the questions' time.
    static std::shared_ptr<SyncConnection> initWriteWithParams(const platform::Json& params, const std::string& appURL,
                                                               std::weak_ptr<void> owner, SyncAnswers answers);
    static std::shared_ptr<SyncConnection> initWriteWithParams(const platform::Json& params, const std::string& appURL,
                                                               Session& who, std::weak_ptr<void> owner,
                                                               SyncAnswers answers);
    // The error of a request that needs the login key when none could be had: offline, or the device's
    // registration brought none in its time.
    static platform::NetError keylessError();
    // Sends again on this object with new parameters, as the factory does.
    void RequestWithParams(const platform::Json& params, const std::string& appURL,
                           std::weak_ptr<SyncConnectionDelegate> delegate);
    void RequestWithParams(const platform::Json& params, const std::string& appURL, std::weak_ptr<void> owner,
                           SyncAnswers answers);

    // Stops the transfer and forgets the delegate and the answers; no callback follows. Nothing once it
    // has ended.
    void requestCancel();

    std::shared_ptr<SyncConnectionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SyncConnectionDelegate> delegate) { delegate_ = std::move(delegate); }

    static std::string getURLWithData(const platform::Json& params);
    static platform::Json resultsDataFromJson(const std::string& bytes);
    // The parameters without their login key.
    const platform::Json& params() const { return params_; }
    const std::string& cacheKey() const { return cacheKey_; }
    bool isRunning() const { return request_ != nullptr || waitingForKey_ != nullptr; }
    // Whether a request went to the service (not one that failed waiting for a key that never came).
    bool wentOut() const { return wentOut_; }

    // Replies of these methods are never stored.
    static bool isStored(const std::string& method);

private:
    SyncConnection() = default;
    // The keyed form's start on request.
    static void sendKeyed(const std::shared_ptr<SyncConnection>& request, const platform::Json& params,
                          const std::string& appURL, Session& who, std::weak_ptr<void> owner, SyncAnswers answers,
                          KeyUse use);
    // userID: the user the request speaks for, when the caller knows it; otherwise a request that carries a
    // login key asks the session.
    void start(const platform::Json& params, const std::string& appURL, std::weak_ptr<void> owner, SyncAnswers answers,
               const std::string* userID = nullptr);
    // start's first part: the request's state and the stored reply handed over.
    void prepare(const platform::Json& params, std::weak_ptr<void> owner, SyncAnswers answers,
                 const std::string* userID);
    // start's second part: the transfer.
    void send(const platform::Json& params, const std::string& appURL);
    void finished(const std::string& body);
    void failed(const platform::NetError& error);

    platform::Json params_ = platform::Json::object();
    std::string cacheKey_;
    std::string method_;
    std::weak_ptr<SyncConnectionDelegate> delegate_;
    std::weak_ptr<void> owner_;
    SyncAnswers answers_;
    std::shared_ptr<JsonRequest> request_;  // its callbacks keep this object alive while it runs
    std::shared_ptr<int> waitingForKey_;    // while the request waits for the login key
    std::string sentKey_;                   // the login key the request went with ("" when none)
    bool wentOut_ = false;                  // a request was sent
    double timeoutSeconds_ = 0;             // 0: the questions' time
};

}  // namespace paperlark
