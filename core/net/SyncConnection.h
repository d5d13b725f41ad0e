#pragma once

#include <memory>
#include <string>

#include "core/net/SyncConnectionDelegate.h"
#include "platform/foundation/Json.h"
#include "account/JsonRequest.h"

namespace paperlark {

// The general request of the host screens: hands over the reply an earlier request of the same query
// left in the reply store, then posts the request and hands over (and stores) the parsed reply.
// Main thread only. A running request keeps itself alive until it ends; the delegate is held weakly.
class SyncConnection : public std::enable_shared_from_this<SyncConnection> {
public:
    // Creates the request and starts it at once. The cached reply, when there is one, reaches the
    // delegate before this returns.
    static std::shared_ptr<SyncConnection> initWithParams(const platform::Json& params, const std::string& appURL,
                                                          std::weak_ptr<SyncConnectionDelegate> delegate);
    // Sends again on this object with new parameters, as the factory does.
    void RequestWithParams(const platform::Json& params, const std::string& appURL,
                           std::weak_ptr<SyncConnectionDelegate> delegate);

    // Stops the transfer and forgets the delegate; no callback follows. Nothing once it has ended.
    void requestCancel();

    std::shared_ptr<SyncConnectionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SyncConnectionDelegate> delegate) { delegate_ = std::move(delegate); }

    static std::string getURLWithData(const platform::Json& params);
    static platform::Json resultsDataFromJson(const std::string& bytes);
    // The parameters without their login key.
    const platform::Json& params() const { return params_; }
    const std::string& cacheKey() const { return cacheKey_; }
    bool isRunning() const { return request_ != nullptr; }

    // Replies of these methods are never stored.
    static bool isStored(const std::string& method);

private:
    SyncConnection() = default;
    void finished(const std::string& body);
    void failed(const platform::NetError& error);

    platform::Json params_ = platform::Json::object();
    std::string cacheKey_;
    std::string method_;
    std::weak_ptr<SyncConnectionDelegate> delegate_;
    std::shared_ptr<JsonRequest> request_;  // its callbacks keep this object alive while it runs
};

}  // namespace paperlark
