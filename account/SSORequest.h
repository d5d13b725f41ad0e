#pragma once

#include <memory>
#include <string>

#include "account/JsonRequest.h"
#include "account/SSORequestDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// Asks the user servlet for the single-sign-on account offered to this device's key and keeps it in
// Documents/"SSO.plist" (owner-only); the account's login key is kept in the protected store instead of
// the file. The cancelling form withdraws the offer and reads no reply.
class SSORequest : public std::enable_shared_from_this<SSORequest> {
public:
    static constexpr double kTimeoutSeconds = 30.0;

    static std::shared_ptr<SSORequest> initSSORequestwithDelegate(std::weak_ptr<SSORequestDelegate> delegate);
    static std::shared_ptr<SSORequest> initCancelSSORequestwithDelegate(std::weak_ptr<SSORequestDelegate> delegate);

    static std::string getURLWithData(const platform::Json& params);

    // True until the request has ended (always false when nothing was sent).
    bool isRunning() const { return request_ && request_->isRunning(); }

    static std::string path();
    // The offered account as the server sent it (with its enciphered `sessionKey`); null when none.
    static platform::Json account();
    // Writes the account (its key to the protected store, the rest to the file).
    static bool saveAccount(const platform::Json& account);
    // Removes the file and the account's key together.
    static void removeAccount();

private:
    SSORequest() = default;
    // Sends with the stored key; without one, off the main thread the device registers first, on it the
    // request waits for the registration in the background.
    void send(const char* method, bool readReply);
    void sendWithKey(const char* method, bool readReply, const std::string& key);
    void finish();
    void connectionDidFinishLoading(const std::string& body);
    void connectionDidFailWithError(const platform::NetError& error);

    std::weak_ptr<SSORequestDelegate> delegate_;
    std::shared_ptr<JsonRequest> request_;  // its callbacks keep the request object alive while it runs
};

}  // namespace paperlark
