#include "account/NUserDataService.h"

#include <array>

#include "account/NewShare.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "account/UserReplyRules.h"
#include "account/iQDVAESCrypt.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

using platform::Json;

namespace {

// Methods after which the user is logged in or the account has just been completed.
bool isLoginMethod(const std::string& m) {
    static const std::array<const char*, 4> methods = {"ConfirmationVerificationV2", "LoginV2", "UpdateUserInfoOneV2",
                                                       "SubmitUserInfoByReceiptCode"};
    for (const char* method : methods)
        if (m == method) return true;
    return false;
}

const Json& objOf(const Json& reply) {
    static const Json none;
    if (reply.is_object() && reply.contains("obj") && !reply["obj"].is_null()) return reply["obj"];
    return none;
}

// A user is an object that names its account; an empty or id-less object stands for nobody and must
// not replace the record on file.
bool isUser(const Json& obj) {
    return obj.is_object() && UserReplyRules::present(obj, "id");
}

bool accepted(const Json& reply) {
    return platform::jsonBool(platform::jsonObject(reply, "resultObj"), "result");
}

OptionalText reason(const Json& reply) {
    return platform::jsonText(platform::jsonObject(reply, "resultObj"), "reason");
}

}  // namespace

std::shared_ptr<NUserDataService> NUserDataService::init() {
    return std::shared_ptr<NUserDataService>(new NUserDataService());
}

std::shared_ptr<NSyncConnection>& NUserDataService::slot(Channel channel) {
    switch (channel) {
        case Channel::User:
            return userConnection_;
        case Channel::UserInfo:
            return getUserConnection_;
        case Channel::Other:
            return otherUserConnection_;
        case Channel::Message:
            break;
    }
    return getMessageConnection_;
}

void NUserDataService::RequestWithData(Json params) {
    send(Channel::User, std::move(params));
}

void NUserDataService::getUserData() {
    send(Channel::UserInfo, Json{{"m", "getUserInfo"}});
}

void NUserDataService::otherRequestWithData(Json params) {
    send(Channel::Other, std::move(params));
}

void NUserDataService::getMessageRequestWith(Json params) {
    send(Channel::Message, std::move(params));
}

void NUserDataService::send(Channel channel, Json params) {
    auto& current = slot(channel);
    if (current) current->requestCancel();
    current.reset();
    const auto key = getSessionKey();
    if (!key) {
        fail(channel, std::string(kNoNetworkMessage));
        return;
    }
    if (!params.is_object()) params = Json::object();
    params["sessionKey"] = *key;
    // Each request answers for its own channel; a replaced one was cancelled and answers nothing.
    NSyncAnswers answers;
    answers.succeeded = [this, channel, params](const Json& reply) { answered(channel, reply, params); };
    answers.failed = [this, channel](const platform::NetError&) { fail(channel, std::nullopt); };
    current = NSyncConnection::initUserRequestWithParams(params, UserCenterConfig::userServletURL(), weak_from_this(),
                                                         std::move(answers));
}

void NUserDataService::fail(Channel channel, const OptionalText& message) {
    idelegate_ = delegate_;
    auto screen = idelegate_.lock();
    if (!screen) return;
    auto self = shared_from_this();
    switch (channel) {
        case Channel::User:
            screen->UserRequestFailWithMessage(message, self);
            break;
        case Channel::UserInfo:
            screen->UserInfoRequestFailWithMessage(message, self);
            break;
        case Channel::Other:
        case Channel::Message:
            screen->OtherUserRequestFailWithMessage(message, self);
            break;
    }
}

void NUserDataService::requestCancel() {
    for (auto channel : {Channel::User, Channel::Other, Channel::UserInfo, Channel::Message})
        if (auto& connection = slot(channel)) connection->requestCancel();
    delegate_.reset();
    idelegate_.reset();
}

void NUserDataService::answered(Channel channel, const Json& reply, const Json& params) {
    auto self = shared_from_this();
    idelegate_ = delegate_;
    switch (channel) {
        case Channel::User:
            return routeUser(reply, params);
        case Channel::UserInfo:
            return routeUserInfo(reply, params);
        case Channel::Other:
            return routeOther(reply);
        case Channel::Message:
            if (auto screen = idelegate_.lock()) screen->OtherUserRequestSucceedwithData(reply, self);
            return;
    }
}

void NUserDataService::routeUser(const Json& reply, const Json& params) {
    auto self = shared_from_this();
    const Json& obj = objOf(reply);
    if (!accepted(reply)) {
        const auto tv = UserReplyRules::refused(obj);
        if (auto screen = idelegate_.lock())
            screen->UserRequestSucceedWithTypeMessage(tv.type, tv.value, reason(reply), self);
        return;
    }
    if (!isUser(obj)) {
        // An accepted reply without the user: the screen must not wait for ever.
        if (auto screen = idelegate_.lock()) screen->UserRequestFailWithMessage(std::nullopt, self);
        return;
    }
    const auto tv = UserReplyRules::accepted(obj);
    // A log-in whose record cannot be stored (full or read-only storage) did not happen on this device;
    // the screen says why (what was stored stays as it was).
    if (!writeUserToFileWith(obj, params)) {
        const std::string why = platform::Sandbox::writeFailureText(platform::Sandbox::lastWriteError());
        if (auto screen = idelegate_.lock()) screen->UserRequestFailWithMessage(why, self);
        return;
    }
    if (auto screen = idelegate_.lock()) screen->UserRequestSucceedWithType(tv.type, tv.value, self);
}

void NUserDataService::routeUserInfo(const Json& reply, const Json& params) {
    auto self = shared_from_this();
    // A refused query says nothing about the user: the record stays as it is.
    const Json& obj = objOf(reply);
    if (accepted(reply) && isUser(obj)) writeUserToFileWith(obj, params);
    if (auto screen = idelegate_.lock()) screen->UserInfoRequestSucceedwithData(reply, self);
}

void NUserDataService::routeOther(const Json& reply) {
    auto self = shared_from_this();
    otherReply_ = reply;
    const Json& obj = objOf(reply);
    auto screen = idelegate_.lock();
    if (accepted(reply)) {
        if (screen) screen->OtherUserRequestSucceedwithMessage(platform::jsonText(obj, "reason"), self);
        return;
    }
    const auto tv = UserReplyRules::otherRefused(obj);
    if (screen) screen->OtherUserRequestSucceedWithType(tv.type, tv.value, reason(reply), self);
}

bool NUserDataService::writeUserToFileWith(const Json& user, const Json& params) {
    const int type = isLoginMethod(platform::jsonText(params, "m").value_or("")) ? kLoginType : kUserDataType;
    const bool written = UserRecord::writeUser(user);
    if (user.is_object() && user.contains("sessionKey") && !user["sessionKey"].is_null()) {
        // A key that cannot be read must not leave the former one in use. The server has replaced the
        // device's key with this one even when the record could not be stored: it is kept (in memory
        // when the storage refuses it), or the next request would go out with a key that is no more.
        std::optional<std::string> key;
        if (user["sessionKey"].is_string())
            key = iQDVAESCrypt::iqdvdecrypt(user["sessionKey"].get<std::string>(), UserCenterConfig::cipherPassword());
        NewShare::saveSessionKey(UserRecord::usableKey(key));
    }
    if (!written) return false;
    iiOutDelegate_ = iOutDelegate_;
    if (auto listener = iiOutDelegate_.lock()) listener->UserInfoSucceedwithData(user, type);
    return true;
}

std::optional<std::string> NUserDataService::getSessionKey() {
    return NewShare::getSessionKey();
}

bool NUserDataService::isConnect() {
    return NewShare::isConnect();
}

}  // namespace paperlark
