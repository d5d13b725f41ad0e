#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/NSyncConnection.h"
#include "account/NUserDataServiceDelegate.h"
#include "account/NUserDataServiceOutDelegate.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// One answer of the user servlet to one request, as the service reads it.
struct UserDataAnswer {
    enum class Kind {
        Accepted,  // user channel: type and value of the follow-up step; other channel: the server's message;
                   // user-info and message channels: the whole reply (whatever its result)
        Refused,   // user and other channels: type and value (the account concerned) and the server's reason
        Failed,    // every channel: the message, or none after a transport failure
    };
    Kind kind = Kind::Failed;
    OptionalText type{};
    OptionalText value{};
    OptionalText message{};
    platform::Json reply{};  // the reply as it came (null when the body was not JSON or none came)
    // A refusal of the logged-in user's key: the session tells the reader of it (NewShare::tellsOfReply)
    // and logs out; the screen says nothing of it.
    bool toldBySession = false;

    bool accepted() const { return kind == Kind::Accepted; }
    bool refused() const { return kind == Kind::Refused; }
    bool failed() const { return kind == Kind::Failed; }
    // The server decided: what came is its reply envelope ("resultObj" holding "result"). A request that
    // never went out or was lost on the way, an HTTP error page and any body outside the envelope
    // decided nothing, whatever kind they were read as.
    bool decided() const;
};

// The request object of the user-centre screens. Four channels, each with at most one request: the
// user channel (requests that deliver the user), the user-info channel (the user object query), the
// other channel (requests that write no record) and the message channel (whole reply to the screen).
// Every request carries the login key; replies that carry the user rewrite the user record and are
// reported to the host listener before the screen hears of them.
//
// Each request takes its own completion, run on the main loop with the answer while the owner the
// service was made for lives (a request that a newer one on its channel replaced answers nothing):
//
//   auto service = NUserDataService::init(weak_from_this());
//   service->otherRequestWithData(params, [this](const UserDataAnswer& answer) { ... });
//
// The requests without a completion answer through the delegate callbacks (NUserDataServiceDelegate)
// instead: delegate() hears them, the same object idelegate() names.
class ServiceWrite;

class NUserDataService : public std::enable_shared_from_this<NUserDataService> {
public:
    using Completion = std::function<void(const UserDataAnswer&)>;

    static constexpr int kLoginType = 1024;
    static constexpr int kUserDataType = 2046;
    static constexpr const char* kNoNetworkMessage = "网络连接不畅！";

    // A service whose completions run while owner lives (no owner: as long as the service lives).
    static std::shared_ptr<NUserDataService> init(std::weak_ptr<const void> owner = {});

    // Each takes the parameter dictionary with `m`; the service adds `sessionKey`.
    void RequestWithData(platform::Json params, Completion done);
    void getUserData(Completion done);
    void otherRequestWithData(platform::Json params, Completion done);
    void getMessageRequestWith(platform::Json params, Completion done);
    // The same, answered through the delegate callbacks.
    void RequestWithData(platform::Json params);
    void getUserData();
    void otherRequestWithData(platform::Json params);
    void getMessageRequestWith(platform::Json params);

    // Cancels every channel's running request; no answer follows, and the delegate is cleared. A request
    // the service acts on (userMethod(m).actsOn(): a log-in, a registration, a save of the user's data, a
    // change of password or binding) already sent is the exception: the service acts on it whatever the
    // screen does, so it runs on as a write the screen has left (ServiceWrite): its answer is still
    // written and told to the host listener (UserInfoSucceedwithData, then LeftRequestAnswered, a failure
    // too), but its completion hears nothing. A newer request of the channel leaves the running one the
    // same way. Its answer is for the reader it was sent for (ServiceWrite::isForTheReader): once that
    // reader has gone, nobody hears it and nothing is written.
    void requestCancel();

    // Writes the user record from a user object and tells the host listener; params are those of the
    // request that delivered it.
    // False when the user record could not be written; nobody is then told of the user.
    bool writeUserToFileWith(const platform::Json& user, const platform::Json& params);

    static std::optional<std::string> getSessionKey();
    static bool isConnect();

    // The delegate the completion-less requests answer; idelegate is the same slot (the callbacks go to
    // it), kept under both names.
    std::weak_ptr<NUserDataServiceDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NUserDataServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<NUserDataServiceDelegate> idelegate() const { return delegate_; }
    void setIdelegate(std::weak_ptr<NUserDataServiceDelegate> idelegate) { delegate_ = std::move(idelegate); }
    // The host listener of written users; iiOutDelegate is the same slot.
    std::weak_ptr<NUserDataServiceOutDelegate> iOutDelegate() const { return iOutDelegate_; }
    void setIOutDelegate(std::weak_ptr<NUserDataServiceOutDelegate> listener) { iOutDelegate_ = std::move(listener); }
    std::weak_ptr<NUserDataServiceOutDelegate> iiOutDelegate() const { return iOutDelegate_; }
    void setIiOutDelegate(std::weak_ptr<NUserDataServiceOutDelegate> listener) { iOutDelegate_ = std::move(listener); }

    // The channels' latest requests (kept after they end so their parameters can be read back).
    std::shared_ptr<NSyncConnection> userConnection() const { return userConnection_; }
    std::shared_ptr<NSyncConnection> getUserConnection() const { return getUserConnection_; }
    std::shared_ptr<NSyncConnection> otherUserConnection() const { return otherUserConnection_; }
    std::shared_ptr<NSyncConnection> getMessageConnection() const { return getMessageConnection_; }

private:
    enum class Channel { User, UserInfo, Other, Message };

    explicit NUserDataService(std::weak_ptr<const void> owner);
    std::shared_ptr<NSyncConnection>& slot(Channel channel);
    void send(Channel channel, platform::Json params, Completion done);
    // Whether the request must go with a newly registered device key rather than the one stored now.
    static bool wantsAFreshKey(const platform::Json& params);
    // Sends a channel's request with key; none fails it as the network's failure.
    void start(Channel channel, platform::Json params, Completion done, const std::optional<std::string>& key);
    // The completion that hands a channel's answers to the delegate callbacks.
    Completion toDelegate(Channel channel);
    // write: the request's, when the service acts on it.
    UserDataAnswer read(Channel channel, const platform::Json& reply, const platform::Json& params,
                        const ServiceWrite* write);
    UserDataAnswer readUser(const platform::Json& reply, const platform::Json& params, const ServiceWrite* write);
    UserDataAnswer readOther(const platform::Json& reply);
    // Runs done with answer while the owner lives.
    void deliver(const Completion& done, const UserDataAnswer& answer);

    std::weak_ptr<const void> owner_;
    bool owned_ = false;  // made for an owner: answers stop when it goes
    std::shared_ptr<NSyncConnection> userConnection_;
    std::shared_ptr<NSyncConnection> getUserConnection_;
    std::shared_ptr<NSyncConnection> otherUserConnection_;
    std::shared_ptr<NSyncConnection> getMessageConnection_;
    // Per channel, the number of its latest request: one waiting for the device's key goes only while it
    // is still the latest.
    std::array<unsigned long, 4> tickets_{};
    std::weak_ptr<NUserDataServiceDelegate> delegate_;
    std::weak_ptr<NUserDataServiceOutDelegate> iOutDelegate_;
    // Per channel, its latest request when the service acts on it (held until its answer).
    std::array<std::shared_ptr<ServiceWrite>, 4> writes_{};
};

}  // namespace paperlark
