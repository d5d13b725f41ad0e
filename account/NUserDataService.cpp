#include "account/NUserDataService.h"

#include <array>
#include <utility>

#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "account/ServiceWrite.h"
#include "account/UserCenterConfig.h"
#include "account/UserMethods.h"
#include "account/UserRecord.h"
#include "account/UserReplyRules.h"
#include "account/iQDVAESCrypt.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

using platform::Json;

namespace {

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

bool isEmpty(const std::weak_ptr<const void>& owner) {
    const std::weak_ptr<const void> none;
    return !owner.owner_before(none) && !none.owner_before(owner);
}

}  // namespace

bool UserDataAnswer::decided() const {
    if (!reply.is_object()) return false;
    const auto envelope = reply.find("resultObj");
    return envelope != reply.end() && envelope->is_object() && envelope->contains("result");
}

NUserDataService::NUserDataService(std::weak_ptr<const void> owner) : owner_(std::move(owner)) {
    owned_ = !isEmpty(owner_);
}

std::shared_ptr<NUserDataService> NUserDataService::init(std::weak_ptr<const void> owner) {
    return std::shared_ptr<NUserDataService>(new NUserDataService(std::move(owner)));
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

void NUserDataService::RequestWithData(Json params, Completion done) {
    send(Channel::User, std::move(params), std::move(done));
}

void NUserDataService::getUserData(Completion done) {
    send(Channel::UserInfo, Json{{"m", "getUserInfo"}}, std::move(done));
}

void NUserDataService::otherRequestWithData(Json params, Completion done) {
    send(Channel::Other, std::move(params), std::move(done));
}

void NUserDataService::getMessageRequestWith(Json params, Completion done) {
    send(Channel::Message, std::move(params), std::move(done));
}

void NUserDataService::RequestWithData(Json params) {
    send(Channel::User, std::move(params), toDelegate(Channel::User));
}

void NUserDataService::getUserData() {
    send(Channel::UserInfo, Json{{"m", "getUserInfo"}}, toDelegate(Channel::UserInfo));
}

void NUserDataService::otherRequestWithData(Json params) {
    send(Channel::Other, std::move(params), toDelegate(Channel::Other));
}

void NUserDataService::getMessageRequestWith(Json params) {
    send(Channel::Message, std::move(params), toDelegate(Channel::Message));
}

void NUserDataService::send(Channel channel, Json params, Completion done) {
    auto& current = slot(channel);
    auto& write = writes_[static_cast<std::size_t>(channel)];
    if (write && write->isUnderWay())
        write->leave();
    else if (current)
        current->requestCancel();
    write.reset();
    current.reset();
    // A request still waiting for the device's key is replaced too.
    const unsigned long ticket = ++tickets_[static_cast<std::size_t>(channel)];
    if (!params.is_object()) params = Json::object();
    if (!platform::RunLoop::main().isMainThread()) {
        start(channel, std::move(params), std::move(done), getSessionKey());
        return;
    }
    // The reader's request goes with the key there is once no renewal or registration that replaces it is
    // under way; a device without one has a registration now (not after the background's pause), and
    // the request fails when that brings none in its time. The main loop never waits meanwhile.
    std::weak_ptr<NUserDataService> weak = weak_from_this();
    const bool fresh = wantsAFreshKey(params);
    auto heard = [weak, channel, ticket, params = std::move(params),
                  done = std::move(done)](const std::optional<std::string>& key) {
        auto self = weak.lock();
        if (!self || self->tickets_[static_cast<std::size_t>(channel)] != ticket) return;
        self->start(channel, params, done, key);
    };
    if (fresh)
        QDVDeviceSync::whenFreshKeyAsked(weak, std::move(heard));
    else
        QDVDeviceSync::whenKeyAsked(weak, std::move(heard));
}

bool NUserDataService::wantsAFreshKey(const Json& params) {
    // A way in sent while nobody is logged in, beside another way in still under way with the device's
    // key: the service may have let that one in already and retired the key as it did (the reader left
    // its screen and its answer is still to come). This one goes with a key of its own, so that the one
    // who acted last gets in; the earlier one's late answer is dropped (Reader).
    if (userMethod(platform::jsonText(params, "m").value_or("")).effect != UserMethod::Effect::WayIn) return false;
    if (NewShare::isLogin()) return false;
    const auto key = UserRecord::usableKey(UserRecord::readKey());
    return key && ServiceWrite::isReplacing(*key);
}

void NUserDataService::start(Channel channel, Json params, Completion done, const std::optional<std::string>& key) {
    if (!key) {
        deliver(done, {.kind = UserDataAnswer::Kind::Failed, .message = std::string(kNoNetworkMessage)});
        return;
    }
    params["sessionKey"] = *key;
    // A request the service acts on (a log-in, a registration, a save, a change of password or binding:
    // what its method is) is held as a write until its answer, with this object and the host listener, so
    // that leaving the screen that sent it stops the screen listening and never cancels it.
    std::shared_ptr<ServiceWrite> write;
    const UserMethod method = userMethod(platform::jsonText(params, "m").value_or(""));
    if (method.actsOn() && platform::RunLoop::main().isMainThread()) {
        write = ServiceWrite::begin();
        if (method.effect == UserMethod::Effect::WayIn) {
            write->isAWayIn();
            write->replaces(*key);
        }
        write->keep(shared_from_this());
        write->keep(iOutDelegate_.lock());
        writes_[static_cast<std::size_t>(channel)] = write;
    }
    // Each request answers for its own channel; a replaced one was cancelled (or, on the user channel,
    // left) and answers nothing to its sender.
    NSyncAnswers answers;
    answers.succeeded = [this, channel, params, done, write](const Json& reply) {
        auto self = shared_from_this();
        const auto readAnswer = [&] {
            UserDataAnswer answer = read(channel, reply, params, write.get());
            answer.toldBySession = NewShare::tellsOfReply(reply, platform::jsonText(params, "sessionKey").value_or(""));
            return answer;
        };
        if (!write) return deliver(done, readAnswer());
        UserDataAnswer answer;
        auto listener = iOutDelegate_.lock();
        const bool left = !write->isListened();
        // Sent for a reader who has gone: nothing is written, finished or said.
        if (!write->isForTheReader()) return write->answered({});
        write->answered(
            [&] {
                answer = readAnswer();
                if (listener) listener->WriteAnswered(params, answer);
            },
            [&] { deliver(done, answer); });
        // The sender left: what it would have done with the answer is the host listener's.
        if (left && listener) listener->LeftRequestAnswered(params, answer);
    };
    answers.failed = [this, params, done = std::move(done), write](const platform::NetError&) {
        auto self = shared_from_this();
        const UserDataAnswer answer{.kind = UserDataAnswer::Kind::Failed};
        if (!write) return deliver(done, answer);
        auto listener = iOutDelegate_.lock();
        const bool left = !write->isListened();
        if (!write->isForTheReader()) return write->answered({});
        write->answered({}, [&] { deliver(done, answer); });
        // Nothing is known of what the service did: the reader is told so where they are.
        if (left && listener) listener->LeftRequestAnswered(params, answer);
    };
    slot(channel) = NSyncConnection::initUserRequestWithParams(params, UserCenterConfig::userServletURL(),
                                                               weak_from_this(), std::move(answers));
}

void NUserDataService::deliver(const Completion& done, const UserDataAnswer& answer) {
    if (!done) return;
    const auto owner = owner_.lock();
    if (owned_ && !owner) return;
    done(answer);
}

void NUserDataService::requestCancel() {
    for (auto& ticket : tickets_) ++ticket;
    // A request the service acts on, once sent, is the service's to finish: its sender stops listening,
    // and its answer is still applied and told to the host listener.
    for (auto channel : {Channel::User, Channel::Other, Channel::UserInfo, Channel::Message}) {
        auto& connection = slot(channel);
        if (!connection) continue;
        const auto& write = writes_[static_cast<std::size_t>(channel)];
        if (write && write->isUnderWay())
            write->leave();
        else
            connection->requestCancel();
    }
    delegate_.reset();
}

NUserDataService::Completion NUserDataService::toDelegate(Channel channel) {
    // The delegate is looked up when the answer comes (it may have been cleared or replaced meanwhile).
    return [this, channel](const UserDataAnswer& answer) {
        auto screen = delegate_.lock();
        if (!screen) return;
        auto self = shared_from_this();
        using Kind = UserDataAnswer::Kind;
        switch (channel) {
            case Channel::User:
                if (answer.kind == Kind::Accepted)
                    screen->UserRequestSucceedWithType(answer.type, answer.value, self);
                else if (answer.kind == Kind::Refused)
                    screen->UserRequestSucceedWithTypeMessage(answer.type, answer.value, answer.message, self);
                else
                    screen->UserRequestFailWithMessage(answer.message, self);
                return;
            case Channel::UserInfo:
                if (answer.kind == Kind::Failed)
                    screen->UserInfoRequestFailWithMessage(answer.message, self);
                else
                    screen->UserInfoRequestSucceedwithData(answer.reply, self);
                return;
            case Channel::Other:
                if (answer.kind == Kind::Accepted)
                    screen->OtherUserRequestSucceedwithMessage(answer.message, self);
                else if (answer.kind == Kind::Refused)
                    screen->OtherUserRequestSucceedWithType(answer.type, answer.value, answer.message, self);
                else
                    screen->OtherUserRequestFailWithMessage(answer.message, self);
                return;
            case Channel::Message:
                if (answer.kind == Kind::Failed)
                    screen->OtherUserRequestFailWithMessage(answer.message, self);
                else
                    screen->OtherUserRequestSucceedwithData(answer.reply, self);
                return;
        }
    };
}

UserDataAnswer NUserDataService::read(Channel channel, const Json& reply, const Json& params,
                                      const ServiceWrite* write) {
    switch (channel) {
        case Channel::User:
            return readUser(reply, params, write);
        case Channel::UserInfo: {
            // A refused query says nothing about the user: the record stays as it is.
            const Json& obj = objOf(reply);
            if (accepted(reply) && isUser(obj)) writeUserToFileWith(obj, params);
            return {.kind = UserDataAnswer::Kind::Accepted, .reply = reply};
        }
        case Channel::Other:
            return readOther(reply);
        case Channel::Message:
            break;
    }
    return {.kind = UserDataAnswer::Kind::Accepted, .reply = reply};
}

UserDataAnswer NUserDataService::readUser(const Json& reply, const Json& params, const ServiceWrite* write) {
    const Json& obj = objOf(reply);
    if (!accepted(reply)) {
        const auto tv = UserReplyRules::refused(obj);
        return {.kind = UserDataAnswer::Kind::Refused,
                .type = tv.type,
                .value = tv.value,
                .message = reason(reply),
                .reply = reply};
    }
    // An accepted reply without the user: the screen must not wait for ever.
    if (!isUser(obj)) return {.kind = UserDataAnswer::Kind::Failed, .reply = reply};
    const auto tv = UserReplyRules::accepted(obj);
    // A log-in whose record cannot be stored (full or read-only storage) did not happen on this device;
    // the screen says why (what was stored stays as it was).
    if (!writeUserToFileWith(obj, params))
        return {.kind = UserDataAnswer::Kind::Failed,
                .message = platform::Sandbox::writeFailureText(platform::Sandbox::lastWriteError()),
                .reply = reply};
    // A way in: the one who sent it is the reader now.
    if (write && userMethod(platform::jsonText(params, "m").value_or("")).effect == UserMethod::Effect::WayIn)
        write->tookOver();
    return {.kind = UserDataAnswer::Kind::Accepted, .type = tv.type, .value = tv.value, .reply = reply};
}

UserDataAnswer NUserDataService::readOther(const Json& reply) {
    const Json& obj = objOf(reply);
    if (accepted(reply))
        return {.kind = UserDataAnswer::Kind::Accepted, .message = platform::jsonText(obj, "reason"), .reply = reply};
    const auto tv = UserReplyRules::otherRefused(obj);
    return {.kind = UserDataAnswer::Kind::Refused,
            .type = tv.type,
            .value = tv.value,
            .message = reason(reply),
            .reply = reply};
}

bool NUserDataService::writeUserToFileWith(const Json& user, const Json& params) {
    const UserMethod method = userMethod(platform::jsonText(params, "m").value_or(""));
    const bool logIn = method.logsIn;
    const int type = logIn ? kLoginType : kUserDataType;
    std::optional<std::optional<std::string>> replyKey;
    if (user.is_object() && user.contains("sessionKey") && !user["sessionKey"].is_null()) {
        // A key that cannot be read must not leave the former one in use. The server has replaced the
        // device's key with this one even when the record could not be stored: it is kept (in memory
        // when the storage refuses it), or the next request would go out with a key that is no more.
        std::optional<std::string> key;
        if (user["sessionKey"].is_string())
            key = iQDVAESCrypt::iqdvdecrypt(user["sessionKey"].get<std::string>(), UserCenterConfig::cipherPassword());
        replyKey = UserRecord::usableKey(key);
    }
    // A reply to a request that a renewal or a log-out overtook brings back the key it was sent with,
    // which the server no longer knows: only a way in replaces whatever key is stored now (the identity
    // chosen completes the account of the key it was sent with).
    const bool takeOver = logIn && method.effect == UserMethod::Effect::WayIn;
    if (!UserRecord::writeUserReply(user, replyKey, platform::jsonText(params, "sessionKey"), takeOver)) return false;
    if (auto listener = iOutDelegate_.lock()) listener->UserInfoSucceedwithData(user, type);
    return true;
}

std::optional<std::string> NUserDataService::getSessionKey() {
    return NewShare::getSessionKey();
}

bool NUserDataService::isConnect() {
    return NewShare::isConnect();
}

}  // namespace paperlark
