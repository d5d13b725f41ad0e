#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "account/JsonRequest.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"
#include "platform/net/URLRequest.h"

namespace paperlark {

// The registration's caller; told only of a transport failure.
class SyncProtocolDelegate {
public:
    virtual ~SyncProtocolDelegate() = default;
    virtual void didFailWithError(const platform::NetError& error) {}
};

// The host's device registration: tells the device servlet which application version and push token
// this device has, each time the platform hands over a push token. The reply is not read.
class DeviceSync : public std::enable_shared_from_this<DeviceSync> {
public:
    static constexpr double kTimeoutSeconds = 10.0;
    static constexpr const char* kVersion = "1.6.1";

    // Sends the registration and forgets it. Nothing is sent when the description cannot be enciphered.
    static std::shared_ptr<DeviceSync> initWithNotification();
    // Registers synchronously; only a transport failure reaches the delegate. The dictionary is ignored.
    static std::shared_ptr<DeviceSync> initWithParams(const platform::Json& params,
                                                      std::weak_ptr<SyncProtocolDelegate> delegate);
    // Registers asynchronously with itself as the receiver. The dictionary is ignored.
    static std::shared_ptr<DeviceSync> initWithSynParams(const platform::Json& params,
                                                         std::weak_ptr<SyncProtocolDelegate> delegate);

    // "<device id>,Paperlark_<version>_ios<system>,<push token or (null)>"
    static std::string deviceDescription();
    // The registration address; "" when the description cannot be enciphered.
    static std::string getURL();
    static std::string encodeToPercentEscapeString(std::string_view text);
    static platform::Json resultsDataFromJson(const std::string& bytes);

    std::shared_ptr<SyncProtocolDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SyncProtocolDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isRunning() const { return request_ != nullptr; }

private:
    DeviceSync() = default;
    static platform::URLRequest request(const std::string& url);
    void connect();
    void synConnect();
    void finish();

    std::weak_ptr<SyncProtocolDelegate> delegate_;
    std::shared_ptr<JsonRequest> request_;  // its callbacks keep this object alive while it runs
};

}  // namespace paperlark
