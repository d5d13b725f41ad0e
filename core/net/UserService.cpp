/*
 * Sends the account requests and passes their outcome to a weakly held delegate. Calls that take a
 * User, and the two plain data queries, go through sendWithKey, which waits for the login key
 * before it calls send; calls that take a ready dictionary go to send directly. Answers return
 * through answered or transportFailed, which pick the callback for the slot. The slot's ticket
 * ties this together: cancel and send both advance it, and whatever comes back with an older
 * number is dropped.
 */
#include "core/net/UserService.h"

#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/RequestForm.h"

namespace paperlark {

using platform::Json;

namespace {

// A key that jsonHas does not find never matches, so an absent "authenticatemobile" is not taken
// for 0.
bool hasNumber(const Json& obj, const char* key, long long value) {
    return platform::jsonHas(obj, key) && platform::jsonInt(obj, key) == value;
}

// Gives JSON null for an absent key, where obj.at alone would throw, so a callback can still be
// made without the value.
Json valueOf(const Json& obj, const char* key) {
    return platform::jsonHas(obj, key) ? obj.at(key) : Json(nullptr);
}

// The user's names and ways of contact, kept in the settings file when there is one.
void rememberUser(const Json& obj) {
    // Each pair is the settings name, then the reply's key: a reply's "id" lands under "userID".
    static const std::pair<const char*, const char*> fields[] = {{"loginName", "username"},
                                                                 {"userID", "id"},
                                                                 {"UserEmail", "email"},
                                                                 {"UserMobile", "mobile"},
                                                                 {"UserTrueName", "truename"}};
    ApplicationConfig::update(
        [&](Json& dictionary) {
            // Only keys the reply carries are written: a reply with just "mobile" changes
            // UserMobile and leaves the other four settings as they were.
            for (const auto& [setting, key] : fields) {
                if (platform::jsonHas(obj, key)) dictionary[setting] = obj.at(key);
            }
        },
        false);
}

}  // namespace

// The constructor is private, so make_shared could not reach it. A shared_ptr has to own the
// object, because weak_from_this and shared_from_this below depend on that owner.
std::shared_ptr<UserService> UserService::init() {
    return std::shared_ptr<UserService>(new UserService());
}

// Works on an empty slot too, where only the ticket moves.
void UserService::cancel(Slot slot) {
    auto& request = slots_[index(slot)];
    if (request) request->requestCancel();
    request.reset();
    // A request of the slot still waiting for the login key is dropped too.
    ++tickets_[index(slot)];
}

// Stops the slot's earlier request before the wait begins. On a fresh slot cancel makes the ticket
// 1 and the wait carries 1; send then makes it 2 and the answers carry 2; the cancel after the
// callback makes it 3. A second call during the wait also makes it 2, so the first wait finds its
// 1 outdated and sends nothing.
void UserService::sendWithKey(Slot slot, Json params) {
    cancel(slot);
    const unsigned ticket = tickets_[index(slot)];
    // Held weakly so that this callback does not keep the service alive during the wait; it locks
    // the pointer before touching a member.
    std::weak_ptr<UserService> weak = weak_from_this();
    // A device without a key has the request wait for its registration in the background.
    RequestForm::requestSession().whenSessionKeyReady(
        weak, [weak, slot, ticket, params = std::move(params)](const std::optional<std::string>& key) mutable {
            auto self = weak.lock();
            if (!self || self->tickets_[index(slot)] != ticket) return;
            // No key could be had: nothing goes, and the form hears the failure of a transfer.
            if (!key) return self->transportFailed(slot, ticket);
            // Added only now, replacing any "sessionKey" already in params. send gets false
            // because cancel ran before the wait.
            params[RequestForm::kSessionKey] = *key;
            self->send(slot, params, false);
        });
}

// When cancelFirst is false, slots_ still keeps just the newest connection, so a later cancel
// cannot stop the one it replaced; the ticket alone silences that one.
void UserService::send(Slot slot, const Json& params, bool cancelFirst) {
    if (cancelFirst) cancel(slot);
    // A request the slot no longer holds may still be running (a slot that does not cancel first): its
    // answer is dropped.
    const unsigned ticket = ++tickets_[index(slot)];
    SyncAnswers answers;
    // Both lambdas hold a plain this, which relies on the connection calling them only while the
    // owner passed along lives, the rule SyncConnection.h gives for its answers. A shared_ptr here
    // could form a cycle from service to slot to connection and back.
    answers.succeeded = [this, slot, ticket](const Json& reply) { answered(slot, ticket, reply); };
    answers.failed = [this, slot, ticket](const platform::NetError&) { transportFailed(slot, ticket); };
    slots_[index(slot)] = LoginSyncConnection::initWithParams(params, weak_from_this(), std::move(answers));
}

// Later writes win: the user's fields first, then method as "m", then extra. Without a method, "m"
// stays as User::getURLWithUser left it.
void UserService::sendUser(Slot slot, const User& user, std::optional<std::string> method, const Json& extra) {
    Json params = User::getURLWithUser(user);
    if (method) params["m"] = *method;
    for (const auto& [key, value] : extra.items()) params[key] = value;
    sendWithKey(slot, std::move(params));
}

void UserService::loginWithUser(const User& user) {
    sendUser(Slot::Login, user, "LoginV2");
}
void UserService::existUserNameWithUser(const User& user) {
    sendUser(Slot::ExistUserName, user, "GetUserNameIsExist");
}

// Types 3 and 4 share one method and differ in "newType"; type 1 and any other unlisted number
// take the default.
void UserService::fgetTelPasswordWithUser(const User& user, int type) {
    switch (type) {
        case 0:
            return sendUser(Slot::FgetTelPassword, user, "doSendRegVerification");
        case 2:
            return sendUser(Slot::FgetTelPassword, user, "doSendFindMobileVerification");
        case 3:
            return sendUser(Slot::FgetTelPassword, user, "doSendRegVerificationV2", {{"newType", "reg"}});
        case 4:
            return sendUser(Slot::FgetTelPassword, user, "doSendRegVerificationV2", {{"newType", "fp"}});
        default:
            return sendUser(Slot::FgetTelPassword, user, "doSendVerification");
    }
}

void UserService::telPasswordWithUser(const User& user, int type) {
    static const char* const methods[] = {"ConfirmationVerification", "TieMobile", "RebindingMobile",
                                          "OldUserConfirmationVerification", "ConfirmationVerificationV2"};
    std::optional<std::string> method;
    // The range check guards the array index: 1 gives "TieMobile", while -1 or 5 gives no method.
    if (type >= 0 && type <= 4) method = methods[type];
    sendUser(Slot::TelPassword, user, method);
}

void UserService::resetPasswordWithUser(const User& user) {
    sendUser(Slot::ResetPassword, user, "SubmitMobileForgetPassword");
}
void UserService::telRegisterWithUser(const User& user) {
    sendUser(Slot::TelRegister, user, "SubmitUserInfo");
}
// Sends the same method as telRegisterWithUser but in its own slot, so neither cancels the other
// and each has its own callbacks.
void UserService::registerWithUser(const User& user) {
    sendUser(Slot::Register, user, "SubmitUserInfo");
}
void UserService::personalFirstWithUser(const User& user) {
    sendUser(Slot::PersonalFirst, user, "UpdateUserInfoOneV2");
}
void UserService::modifyWithUser(const User& user) {
    sendUser(Slot::Modify, user, "UpdateUserInfo");
}
void UserService::findPasswordWithUser(const User& user) {
    sendUser(Slot::FindPassword, user, "SubmitForgetPasswordV2");
}
void UserService::updatePasswordWithUser(const User& user) {
    sendUser(Slot::UpdatePassword, user, "UpdatePassword");
}

void UserService::getUserData() {
    sendWithKey(Slot::GetUser, {{"m", "getUserInfo"}});
}
void UserService::getSpecialData() {
    sendWithKey(Slot::GetSpecial, {{"m", "GetUserSpecialty"}});
}

// This and the four methods below neither wait for a key nor stop an earlier request: after two
// quick calls both transfers may run, and only the second is reported.
void UserService::sendEmailWithDic(const Json& params) {
    send(Slot::SendEmail, params, false);
}
void UserService::getSMSMessagewithDic(const Json& params) {
    send(Slot::SMSMessage, params, false);
}
void UserService::verifySMSMessagewithDic(const Json& params) {
    send(Slot::VerifySMSMessage, params, false);
}
void UserService::SMSRegisterWithUser(const Json& params) {
    send(Slot::SMSRegister, params, false);
}
void UserService::bindPhoneOREmailWithDic(const Json& params) {
    send(Slot::Bind, params, false);
}

// Applies only when "authenticatemobile" is present and 0; "status" then picks the type. With
// status 1 and mobile "555" the result is "BingMobile" with "555"; with status 0 it is
// "iBingMobile". The value is null when the reply has no mobile.
UserService::FollowUp UserService::bindingFollowUp(const Json& obj) {
    if (!hasNumber(obj, "authenticatemobile", 0)) return {};
    if (hasNumber(obj, "status", 1)) return {"BingMobile", valueOf(obj, "mobile")};
    if (hasNumber(obj, "status", 0)) return {"iBingMobile", valueOf(obj, "mobile")};
    return {};
}

// "respon" selects the rule, and its three known values never fall through to bindingFollowUp,
// even when they yield no type.
UserService::FollowUp UserService::failureFollowUp(const Json& obj) {
    const std::string respon = platform::jsonText(obj, "respon").value_or("");
    if (respon == "DL") {
        // The mobile is tried before the email, so it wins when both are marked 1 and present. If
        // the number itself is absent, the email still gets its turn.
        if (hasNumber(obj, "authenticatemobile", 1) && platform::jsonHas(obj, "mobile"))
            return {"authenticatemobile", obj.at("mobile")};
        if (hasNumber(obj, "authenticateemail", 1) && platform::jsonHas(obj, "email"))
            return {"authenticateemail", obj.at("email")};
        return {};
    }
    if (respon == "SJJH") {
        if (hasNumber(obj, "authenticatemobile", 0) && platform::jsonHas(obj, "mobile"))
            return {"mobile", obj.at("mobile")};
        return {};
    }
    if (respon == "YXJH") {
        if (platform::jsonHas(obj, "email")) return {"email", obj.at("email")};
        return {};
    }
    return bindingFollowUp(obj);
}

void UserService::answered(Slot slot, unsigned ticket, const Json& reply) {
    if (tickets_[index(slot)] != ticket) return;
    // The delegate may release the last reference to this service inside its callback; keep holds
    // it until the ticket has been read again.
    auto keep = shared_from_this();
    if (RequestForm::succeeded(reply))
        succeeded(slot, reply);
    else
        failed(slot, reply);
    // A callback may start a new request in the same slot, which advances the ticket. Cancelling
    // without this check would stop that new request.
    if (tickets_[index(slot)] == ticket) cancel(slot);
}

void UserService::transportFailed(Slot slot, unsigned ticket) {
    if (tickets_[index(slot)] != ticket) return;
    auto keep = shared_from_this();
    // Log-in and code requests have a separate callback for a failed transfer, because failedWith
    // reports a refusal by the service through their withType callbacks.
    if (slot == Slot::Login) {
        if (auto target = delegate_.lock()) target->loginFailWithMessage(kTransportMessage);
    } else if (slot == Slot::FgetTelPassword) {
        if (auto target = delegate_.lock()) target->fgetTelPasswordFailWithMessage(kTransportMessage);
    } else {
        failedWith(slot, kTransportMessage, {});
    }
    if (tickets_[index(slot)] == ticket) cancel(slot);
}

void UserService::succeeded(Slot slot, const Json& reply) {
    const bool hasObj = platform::jsonHas(reply, "obj");
    const Json& obj = platform::jsonObject(reply, "obj");
    User user;
    FollowUp followUp;
    if (hasObj) {
        user = User::fromReply(obj);
        // Runs for every slot whose reply has an "obj", and before the delegate is looked up, so
        // the settings are updated even when nobody listens.
        rememberUser(obj);
        followUp = bindingFollowUp(obj);
    }
    auto target = delegate_.lock();
    if (!target) return;
    const Json reason = valueOf(obj, "reason");
    switch (slot) {
        case Slot::GetUser:
            return target->getUserSuccessWithData(user);
        case Slot::GetSpecial:
            return target->getSpecialSuccessWithData(valueOf(obj, "specialtylist"));
        case Slot::Login:
            return target->loginSuccesswithType(followUp.type, followUp.value);
        case Slot::Register:
            return target->registerSuccess();
        case Slot::Modify:
            return target->modifySuccess();
        case Slot::FindPassword:
            return target->findPasswordSuccess();
        case Slot::UpdatePassword:
            return target->updatePasswordSuccess();
        case Slot::ExistUserName:
            return target->existUserNameSuccess();
        case Slot::PersonalFirst:
            return target->personalFirstSuccessWith(reply);
        case Slot::TelPassword:
            return target->telPasswordSuccess();
        case Slot::ResetPassword:
            return target->resetPasswordSuccess();
        case Slot::TelRegister:
            return target->telRegisterSuccess();
        case Slot::FgetTelPassword:
            return target->fgetTelPasswordSuccess();
        case Slot::Bind:
            return target->bindUserSuccessWithMessage(reason);
        case Slot::SendEmail:
            return target->sendEmailSuccess(reason);
        case Slot::SMSMessage:
            // Takes "obj" straight from the reply, so the delegate can tell an absent one (null)
            // from an empty one.
            return target->SMSMessageSuccess(valueOf(reply, "obj"));
        case Slot::VerifySMSMessage:
            return target->verifySMSMessageSuccess(reply);
        case Slot::SMSRegister:
            return target->SMSRegisterSuccess();
        case Slot::Count:
            return;
    }
}

void UserService::failed(Slot slot, const Json& reply) {
    // The message is empty when the reply gives no reason.
    failedWith(slot, RequestForm::reason(reply).value_or(""), failureFollowUp(platform::jsonObject(reply, "obj")));
}

// A refused log-in or code request goes to the withType callback with a message, so the delegate
// gets the follow-up too; for the other slots the follow-up is dropped.
void UserService::failedWith(Slot slot, const std::string& message, const FollowUp& followUp) {
    auto target = delegate_.lock();
    if (!target) return;
    switch (slot) {
        case Slot::Login:
            return target->loginSuccesswithType(followUp.type, followUp.value, message);
        case Slot::FgetTelPassword:
            return target->fgetTelPasswordSuccesswithType(followUp.type, followUp.value, message);
        case Slot::GetUser:
            return target->getuserFailWithMessage(message);
        case Slot::GetSpecial:
            return target->getSpecialFailWithMessage(message);
        case Slot::Register:
            return target->registerFailWithMessage(message);
        case Slot::Modify:
            return target->modifyFailWithMessage(message);
        case Slot::FindPassword:
            return target->findPasswordFailWithMessage(message);
        case Slot::UpdatePassword:
            return target->updatePasswordFailWithMessage(message);
        case Slot::ExistUserName:
            return target->existUserNameFailWithMessage(message);
        case Slot::TelPassword:
            return target->telPasswordFailWithMessage(message);
        case Slot::ResetPassword:
            return target->resetPasswordFailWithMessage(message);
        case Slot::TelRegister:
            return target->telRegisterFailWithMessage(message);
        case Slot::Bind:
            return target->bindUserFailWithMessage(message);
        case Slot::SendEmail:
            return target->sendEmailFailWithMessage(message);
        case Slot::SMSMessage:
            return target->SMSMessageFailWithMessage(message);
        case Slot::VerifySMSMessage:
            return target->verifySMSMessageFailWithMessage(message);
        case Slot::SMSRegister:
            return target->SMSRegisterFailWithMessage(message);
        case Slot::PersonalFirst:
            return target->personalFirstFailWithMessage(message);
        // Count only sizes the slot arrays and is not a request, so nothing is reported.
        case Slot::Count:
            return;
    }
}

}  // namespace paperlark
