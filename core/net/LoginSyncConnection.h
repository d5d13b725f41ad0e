#pragma once

#include <memory>
#include <string>

#include "account/JsonRequest.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class LoginSyncConnection;

// The caller of an account request. The stored-reply operation is part of the interface but never sent.
class LoginSyncConnectionDelegate {
public:
    virtual ~LoginSyncConnectionDelegate() = default;
    virtual void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<LoginSyncConnection>&,
                                                               const platform::Json&) {}
    virtual void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<LoginSyncConnection>& request,
                                                                 const platform::Json& reply) {}
    virtual void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<LoginSyncConnection>& request,
                                                               const platform::NetError& error) {}
};

// One account request to the user servlet in the usual form (query in the address, empty body, 15 s).
// Keeps itself alive until it ends; the delegate is held weakly.
class LoginSyncConnection : public std::enable_shared_from_this<LoginSyncConnection> {
public:
    static std::shared_ptr<LoginSyncConnection> initWithParams(const platform::Json& params,
                                                               std::weak_ptr<LoginSyncConnectionDelegate> delegate);

    // The user servlet's address with the query of params.
    static std::string getURLWithData(const platform::Json& params);
    static platform::Json resultsDataFromJson(const std::string& bytes);
    static platform::Json resultsDataFromJsons(const std::string& text) { return resultsDataFromJson(text); }

    // Stops and drops the transfer; no callback follows.
    void requestCancel();
    bool isRunning() const { return request_ != nullptr; }
    const std::string& data() const { return data_; }
    void setData(std::string data) { data_ = std::move(data); }
    std::shared_ptr<LoginSyncConnectionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginSyncConnectionDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    LoginSyncConnection() = default;
    void finished(const std::string& body, const platform::NetError* error);

    platform::Json params_;
    std::weak_ptr<LoginSyncConnectionDelegate> delegate_;
    std::shared_ptr<JsonRequest> request_;
    std::string data_;
};

}  // namespace paperlark
