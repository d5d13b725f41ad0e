#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/data/User.h"
#include "core/net/LoginSyncConnection.h"
#include "core/net/UserServiceDelegate.h"

namespace paperlark {

// An account client over the user servlet: log-in, registration, codes, passwords and profile, each
// kind of request in its own slot, replies turned into callbacks to one delegate. Only a slot's latest
// request speaks for it. Nothing in the
// application uses it; the user centre's account flows are the ones that run. It never logs.
class UserService : public std::enable_shared_from_this<UserService> {
public:
    enum class Slot {
        GetUser,
        GetSpecial,
        Login,
        Register,
        Modify,
        FindPassword,
        UpdatePassword,
        ExistUserName,
        FgetTelPassword,
        TelPassword,
        ResetPassword,
        TelRegister,
        Bind,
        SendEmail,
        SMSMessage,
        VerifySMSMessage,
        SMSRegister,
        PersonalFirst,
        Count
    };
    static constexpr const char* kTransportMessage = "网络异常";

    static std::shared_ptr<UserService> init();

    void loginWithUser(const User& user);
    void existUserNameWithUser(const User& user);
    void fgetTelPasswordWithUser(const User& user, int type);
    void telPasswordWithUser(const User& user, int type);
    void resetPasswordWithUser(const User& user);
    void telRegisterWithUser(const User& user);
    void registerWithUser(const User& user);
    void personalFirstWithUser(const User& user);
    void modifyWithUser(const User& user);
    void findPasswordWithUser(const User& user);
    void updatePasswordWithUser(const User& user);
    void getUserData();
    void getSpecialData();
    // The caller's dictionary as it is (it carries "m" and "sessionKey" itself).
    void sendEmailWithDic(const platform::Json& params);
    void getSMSMessagewithDic(const platform::Json& params);
    void verifySMSMessagewithDic(const platform::Json& params);
    void SMSRegisterWithUser(const platform::Json& params);
    void bindPhoneOREmailWithDic(const platform::Json& params);

    void loginRequestCancel() { cancel(Slot::Login); }
    void getUserRequestCancel() { cancel(Slot::GetUser); }
    void getSpecialRequestCancel() { cancel(Slot::GetSpecial); }
    void registerRequestCancel() { cancel(Slot::Register); }
    void modifyRequestCancel() { cancel(Slot::Modify); }
    void findpasswordRequestCancel() { cancel(Slot::FindPassword); }
    void updatePasswordRequestCancel() { cancel(Slot::UpdatePassword); }
    void fgetTelPasswordRequestCancel() { cancel(Slot::FgetTelPassword); }
    void telPasswordRequestCancel() { cancel(Slot::TelPassword); }
    void resetPassRequestCancel() { cancel(Slot::ResetPassword); }
    void telRegisterRequestCancel() { cancel(Slot::TelRegister); }
    void personalFirstRequestCancel() { cancel(Slot::PersonalFirst); }
    void getSMSMessageCancel() { cancel(Slot::SMSMessage); }
    void verifySMSMessageCancel() { cancel(Slot::VerifySMSMessage); }
    void SMSRegisterCancel() { cancel(Slot::SMSRegister); }

    std::shared_ptr<UserServiceDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UserServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<LoginSyncConnection>& request(Slot slot) const { return slots_[index(slot)]; }

    // The follow-up a reply asks for: a type and its value, or no type.
    struct FollowUp {
        std::optional<std::string> type;
        platform::Json value;
    };
    static FollowUp bindingFollowUp(const platform::Json& obj);
    static FollowUp failureFollowUp(const platform::Json& obj);

private:
    UserService() = default;
    static size_t index(Slot slot) { return static_cast<size_t>(slot); }
    void cancel(Slot slot);
    void sendUser(Slot slot, const User& user, std::optional<std::string> method,
                  const platform::Json& extra = platform::Json::object());
    void send(Slot slot, const platform::Json& params, bool cancelFirst);
    // The slot's request with the login key added once there is one (see Session::whenSessionKeyReady).
    void sendWithKey(Slot slot, platform::Json params);
    // A slot's answers; ticket tells whether the request that answers is still the slot's latest.
    void answered(Slot slot, unsigned ticket, const platform::Json& reply);
    void transportFailed(Slot slot, unsigned ticket);
    void succeeded(Slot slot, const platform::Json& reply);
    void failed(Slot slot, const platform::Json& reply);
    void failedWith(Slot slot, const std::string& message, const FollowUp& followUp);

    std::weak_ptr<UserServiceDelegate> delegate_;
    std::array<std::shared_ptr<LoginSyncConnection>, static_cast<size_t>(Slot::Count)> slots_;
    std::array<unsigned, static_cast<size_t>(Slot::Count)> tickets_{};
};

}  // namespace paperlark
