#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/net/URLConnection.h"
#include "platform/net/URLConnectionDelegate.h"
#include "usercenter/core/SSORequestDelegate.h"

namespace paperlark {

// Asks the user servlet for the single-sign-on account offered to this device's key and keeps it in
// Documents/"SSO.plist" (owner-only); the account's login key is kept in the protected store instead of
// the file. The cancelling form withdraws the offer and reads no reply.
class SSORequest : public platform::URLConnectionDelegate, public std::enable_shared_from_this<SSORequest> {
public:
    static constexpr double kTimeoutSeconds = 30.0;

    static std::shared_ptr<SSORequest> initSSORequestwithDelegate(std::weak_ptr<SSORequestDelegate> delegate);
    static std::shared_ptr<SSORequest> initCancelSSORequestwithDelegate(std::weak_ptr<SSORequestDelegate> delegate);

    static std::string getURLWithData(const platform::Json& params);

    // True until the request has ended (always false when nothing was sent).
    bool isRunning() const { return connection_ && !connection_->isFinished(); }

    static std::string path();
    // The offered account as the server sent it (with its enciphered `sessionKey`); null when none.
    static platform::Json account();
    // Writes the account (its key to the protected store, the rest to the file).
    static bool saveAccount(const platform::Json& account);
    // Removes the file and the account's key together.
    static void removeAccount();

    void connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                  const std::string& data) override;
    void connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                    const platform::NetError& error) override;

private:
    SSORequest() = default;
    void send(const char* method, bool readReply);
    void finish();

    std::weak_ptr<SSORequestDelegate> delegate_;
    std::shared_ptr<platform::URLConnection> connection_;
    std::shared_ptr<SSORequest> self_;
    std::string body_;
};

}  // namespace paperlark
