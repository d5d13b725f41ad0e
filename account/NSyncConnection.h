#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/JsonRequest.h"
#include "account/NSyncConnectionDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// What one user-centre request answers, each part optional: the parsed reply (null when the body was not
// JSON) or the transport error.
struct NSyncAnswers {
    std::function<void(const platform::Json& reply)> succeeded = {};
    std::function<void(const platform::NetError& error)> failed = {};
};

// One request of the user centre: the parameters travel in the query of a POST with an empty body and
// the reply is a JSON object handed to the owner on the main loop. Every value is percent-encoded here,
// once, so callers pass raw text and no value can add or change a parameter.
class NSyncConnection : public std::enable_shared_from_this<NSyncConnection> {
public:
    static constexpr double kTimeoutSeconds = 30.0;

    // Starts the request at once; the owner is held weakly and gets the callbacks.
    static std::shared_ptr<NSyncConnection> initUserRequestWithParams(
        const platform::Json& params, const std::string& appURL, const std::weak_ptr<NSyncConnectionDelegate>& owner);
    // The same with the answers of this one call, run while owner lives.
    static std::shared_ptr<NSyncConnection> initUserRequestWithParams(const platform::Json& params,
                                                                      const std::string& appURL,
                                                                      std::weak_ptr<void> owner, NSyncAnswers answers);

    // "name=value" pairs in key order, joined by "&", each value percent-encoded.
    static std::string queryText(const platform::Json& params);
    // appURL + "?" + queryText(params).
    static std::string requestURL(const std::string& appURL, const platform::Json& params);

    // Stops the request and forgets the delegates and answers; no callback follows, even one already on
    // its way.
    void requestCancel();

    const platform::Json& params() const { return params_; }
    void setParams(const platform::Json& params) { params_ = params; }
    std::weak_ptr<NSyncConnectionDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NSyncConnectionDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<NSyncConnectionDelegate> idelegate() const { return idelegate_; }
    void setIdelegate(std::weak_ptr<NSyncConnectionDelegate> idelegate) { idelegate_ = std::move(idelegate); }
    bool isRunning() const { return request_ != nullptr; }

private:
    NSyncConnection() = default;
    void start(const std::string& appURL, std::weak_ptr<void> owner, NSyncAnswers answers);
    void connectionDidFinishLoading(const std::string& body);
    void connectionDidFailWithError(const platform::NetError& error);

    platform::Json params_ = platform::Json::object();
    std::weak_ptr<NSyncConnectionDelegate> delegate_;
    std::weak_ptr<NSyncConnectionDelegate> idelegate_;
    std::weak_ptr<void> owner_;
    NSyncAnswers answers_;
    std::shared_ptr<JsonRequest> request_;  // its callbacks keep the channel alive while it runs
};

}  // namespace paperlark
