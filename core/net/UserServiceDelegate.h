/*
 * Receives the outcomes of UserService's requests, which it picks by slot and delivers one at a
 * time. The service holds its delegate weakly, so the implementer must be kept alive elsewhere or
 * the callbacks silently stop. Arguments are passed by reference and may be temporaries of the
 * service, so copy what has to outlast the call.
 */
#pragma once

#include <optional>
#include <string>

#include "core/data/User.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The account client's callbacks, one success and one failure per kind of request. All optional.
// type and value: the follow-up the log-in and code replies ask for (e.g. "BingMobile" with a number).
class UserServiceDelegate {
public:
    using Type = std::optional<std::string>;
    virtual ~UserServiceDelegate() = default;

    // The user is a default-constructed User when the reply has no "obj".
    virtual void getUserSuccessWithData(const User& user) {}
    // Null when the reply has no "specialtylist".
    virtual void getSpecialSuccessWithData(const platform::Json& specialties) {}
    virtual void loginSuccesswithType(const Type& type, const platform::Json& value) {}
    // Called when the service refuses the log-in, with its reason as message; the overload without
    // a message reports an accepted one. Overriding just one hides the other from calls made
    // through the derived type.
    virtual void loginSuccesswithType(const Type& type, const platform::Json& value, const std::string& message) {}
    virtual void registerSuccess() {}
    virtual void modifySuccess() {}
    virtual void findPasswordSuccess() {}
    virtual void updatePasswordSuccess() {}
    virtual void existUserNameSuccess() {}
    virtual void personalFirstSuccessWith(const platform::Json& reply) {}
    virtual void telPasswordSuccess() {}
    virtual void resetPasswordSuccess() {}
    virtual void telRegisterSuccess() {}
    virtual void fgetTelPasswordSuccess() {}
    // The service refused to send the code; type is empty when no follow-up applies.
    virtual void fgetTelPasswordSuccesswithType(const Type& type, const platform::Json& value,
                                                const std::string& message) {}
    // The reason is null when the reply's "obj" has none; the same holds for sendEmailSuccess.
    virtual void bindUserSuccessWithMessage(const platform::Json& reason) {}
    virtual void sendEmailSuccess(const platform::Json& reason) {}
    virtual void SMSMessageSuccess(const platform::Json& obj) {}
    virtual void verifySMSMessageSuccess(const platform::Json& reply) {}
    virtual void SMSRegisterSuccess() {}

    // Only for a request that got no answer or no login key; a refusal arrives at
    // loginSuccesswithType.
    virtual void loginFailWithMessage(const std::string& message) {}
    virtual void fgetTelPasswordFailWithMessage(const std::string& message) {}
    // From here on, a refusal and a failed transfer share one callback, and message may be empty
    // for a refusal without a reason.
    virtual void getuserFailWithMessage(const std::string& message) {}
    virtual void getSpecialFailWithMessage(const std::string& message) {}
    virtual void registerFailWithMessage(const std::string& message) {}
    virtual void modifyFailWithMessage(const std::string& message) {}
    virtual void findPasswordFailWithMessage(const std::string& message) {}
    virtual void updatePasswordFailWithMessage(const std::string& message) {}
    virtual void existUserNameFailWithMessage(const std::string& message) {}
    virtual void telPasswordFailWithMessage(const std::string& message) {}
    virtual void resetPasswordFailWithMessage(const std::string& message) {}
    virtual void telRegisterFailWithMessage(const std::string& message) {}
    virtual void bindUserFailWithMessage(const std::string& message) {}
    virtual void sendEmailFailWithMessage(const std::string& message) {}
    virtual void SMSMessageFailWithMessage(const std::string& message) {}
    virtual void verifySMSMessageFailWithMessage(const std::string& message) {}
    virtual void SMSRegisterFailWithMessage(const std::string& message) {}
    virtual void personalFirstFailWithMessage(const std::string& message) {}
};

}  // namespace paperlark
