#pragma once

#include <memory>
#include <string>

#include "account/JsonRequest.h"
#include "core/net/NTSyncConnectionDelegate.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The data service's request object: an asynchronous POST in the usual form, or a GET of the same
// address, synchronous (it reports before it returns) or not. Main thread only, but the synchronous GET, which
// refuses the main thread and is its calling thread's; the delegate is held weakly.
class NTSyncConnection : public std::enable_shared_from_this<NTSyncConnection> {
public:
    static std::shared_ptr<NTSyncConnection> initWithParams(const platform::Json& params, const std::string& appURL,
                                                            std::weak_ptr<NTSyncConnectionDelegate> delegate);
    static std::shared_ptr<NTSyncConnection> initSyncWithParams(const platform::Json& params, const std::string& appURL,
                                                                std::weak_ptr<NTSyncConnectionDelegate> delegate);
    // The same GET without waiting: the delegate hears the same answers as from initSyncWithParams, on
    // the main loop after this returns.
    static std::shared_ptr<NTSyncConnection> initGetWithParams(const platform::Json& params, const std::string& appURL,
                                                               std::weak_ptr<NTSyncConnectionDelegate> delegate);

    static std::string getURLWithData(const platform::Json& params);
    // Stops the transfer, when one runs, and forgets the delegate.
    void requestCancel();

    const platform::Json& params() const { return params_; }
    void setParams(platform::Json params) { params_ = std::move(params); }
    std::shared_ptr<NTSyncConnectionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NTSyncConnectionDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isRunning() const { return request_ != nullptr; }

private:
    NTSyncConnection() = default;
    static std::shared_ptr<NTSyncConnection> make(const platform::Json& params,
                                                  std::weak_ptr<NTSyncConnectionDelegate> delegate);
    void finished(const std::string& body);
    void failed(const platform::NetError& error);
    // The GET's answers: a body, or none (a failure or an empty body).
    void gotten(const std::string& body);

    platform::Json params_;
    std::weak_ptr<NTSyncConnectionDelegate> delegate_;
    std::shared_ptr<JsonRequest> request_;  // its callbacks keep this object alive while it runs
};

}  // namespace paperlark
