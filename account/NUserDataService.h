#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/NSyncConnection.h"
#include "account/NUserDataServiceDelegate.h"
#include "account/NUserDataServiceOutDelegate.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The request object of the user-centre screens. Four channels, each with at most one request: the
// user channel (requests that deliver the user), the user-info channel (the user object query), the
// other channel (requests that write no record) and the message channel (whole reply to the screen).
// Every request carries the login key; replies that carry the user rewrite the user record and are
// reported to the host listener before the screen hears of them.
class NUserDataService : public std::enable_shared_from_this<NUserDataService> {
public:
    static constexpr int kLoginType = 1024;
    static constexpr int kUserDataType = 2046;
    static constexpr const char* kNoNetworkMessage = "网络连接不畅！";

    static std::shared_ptr<NUserDataService> init();

    // Each takes the parameter dictionary with `m`; the service adds `sessionKey`.
    void RequestWithData(platform::Json params);
    void getUserData();
    void otherRequestWithData(platform::Json params);
    void getMessageRequestWith(platform::Json params);

    // Cancels every channel's running request and silences the screen callbacks.
    void requestCancel();

    // Writes the user record from a user object and tells the host listener; params are those of the
    // request that delivered it.
    // False when the user record could not be written; nobody is then told of the user.
    bool writeUserToFileWith(const platform::Json& user, const platform::Json& params);

    static std::optional<std::string> getSessionKey();
    static bool isConnect();

    std::weak_ptr<NUserDataServiceDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NUserDataServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<NUserDataServiceDelegate> idelegate() const { return idelegate_; }
    void setIdelegate(std::weak_ptr<NUserDataServiceDelegate> idelegate) { idelegate_ = std::move(idelegate); }
    std::weak_ptr<NUserDataServiceOutDelegate> iOutDelegate() const { return iOutDelegate_; }
    void setIOutDelegate(std::weak_ptr<NUserDataServiceOutDelegate> listener) { iOutDelegate_ = std::move(listener); }
    std::weak_ptr<NUserDataServiceOutDelegate> iiOutDelegate() const { return iiOutDelegate_; }
    void setIiOutDelegate(std::weak_ptr<NUserDataServiceOutDelegate> listener) { iiOutDelegate_ = std::move(listener); }

    // The channels' latest requests (kept after they end so their parameters can be read back).
    std::shared_ptr<NSyncConnection> userConnection() const { return userConnection_; }
    std::shared_ptr<NSyncConnection> getUserConnection() const { return getUserConnection_; }
    std::shared_ptr<NSyncConnection> otherUserConnection() const { return otherUserConnection_; }
    std::shared_ptr<NSyncConnection> getMessageConnection() const { return getMessageConnection_; }
    // The latest answer of the other-request channel as it came (null when the body was not JSON), so a
    // screen can tell a server's refusal from a body that decided nothing.
    const platform::Json& otherReply() const { return otherReply_; }

private:
    enum class Channel { User, UserInfo, Other, Message };

    NUserDataService() = default;
    std::shared_ptr<NSyncConnection>& slot(Channel channel);
    void send(Channel channel, platform::Json params);
    void answered(Channel channel, const platform::Json& reply, const platform::Json& params);
    void fail(Channel channel, const OptionalText& message);
    void routeUser(const platform::Json& reply, const platform::Json& params);
    void routeUserInfo(const platform::Json& reply, const platform::Json& params);
    void routeOther(const platform::Json& reply);

    std::shared_ptr<NSyncConnection> userConnection_;
    std::shared_ptr<NSyncConnection> getUserConnection_;
    std::shared_ptr<NSyncConnection> otherUserConnection_;
    std::shared_ptr<NSyncConnection> getMessageConnection_;
    platform::Json otherReply_;
    std::weak_ptr<NUserDataServiceDelegate> delegate_;
    std::weak_ptr<NUserDataServiceDelegate> idelegate_;
    std::weak_ptr<NUserDataServiceOutDelegate> iOutDelegate_;
    std::weak_ptr<NUserDataServiceOutDelegate> iiOutDelegate_;
};

}  // namespace paperlark
