/*
 * Sends one request and hands its outcome to a single set of answers. Both initialisers build a
 * channel and call start, whose callbacks hold the channel until the reply or error arrives.
 * Either ending runs the matching answer if the owner still lives, then goes through requestCancel
 * to drop everything held.
 */
#include "account/NSyncConnection.h"

#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<NSyncConnection> NSyncConnection::initUserRequestWithParams(
    const Json& params, const std::string& appURL, const std::weak_ptr<NSyncConnectionDelegate>& owner) {
    std::shared_ptr<NSyncConnection> channel(new NSyncConnection());
    // Anything but an object leaves the default empty object, so the query is empty.
    if (params.is_object()) channel->params_ = params;
    channel->delegate_ = owner;
    channel->idelegate_ = owner;
    // The delegate form: the answers go to whoever is the delegate when they arrive.
    NSyncConnection* self = channel.get();
    NSyncAnswers answers;
    // A plain pointer, because the channel stores these answers itself and a shared one would make
    // it own itself.
    answers.succeeded = [self](const Json& reply) {
        if (auto target = self->idelegate_.lock())
            target->urlConnectionDidFinishLoadingDidSuccessWithData(self->shared_from_this(), reply);
    };
    answers.failed = [self](const platform::NetError& error) {
        if (auto target = self->idelegate_.lock())
            target->urlConnectionDidFinishLoadingDidFailWithData(self->shared_from_this(), Json(), error);
    };
    // The channel is its own owner here, so the owner test passes when the reply comes and
    // idelegate_ alone decides whether anyone hears it.
    channel->start(appURL, channel, std::move(answers));
    return channel;
}

std::shared_ptr<NSyncConnection> NSyncConnection::initUserRequestWithParams(const Json& params,
                                                                            const std::string& appURL,
                                                                            std::weak_ptr<void> owner,
                                                                            NSyncAnswers answers) {
    std::shared_ptr<NSyncConnection> channel(new NSyncConnection());
    if (params.is_object()) channel->params_ = params;
    channel->start(appURL, std::move(owner), std::move(answers));
    return channel;
}

std::string NSyncConnection::queryText(const Json& params) {
    platform::QueryItems items;
    if (params.is_object()) {
        // A value without a text form is still sent, as an empty one.
        for (const auto& [name, value] : params.items())
            items.emplace_back(name, platform::jsonTextValue(value).value_or(""));
    }
    return platform::formEncode(items);
}

std::string NSyncConnection::requestURL(const std::string& appURL, const Json& params) {
    return appURL + "?" + queryText(params);
}

void NSyncConnection::start(const std::string& appURL, std::weak_ptr<void> owner, NSyncAnswers answers) {
    owner_ = std::move(owner);
    answers_ = std::move(answers);
    auto self = shared_from_this();
    request_ = JsonRequest::send(
        JsonRequest::form(requestURL(appURL, params_), "POST", kTimeoutSeconds),
        [self](const std::string& body) { self->connectionDidFinishLoading(body); },
        [self](const platform::NetError& error) { self->connectionDidFailWithError(error); });
}

void NSyncConnection::requestCancel() {
    if (request_) request_->cancel();
    request_.reset();
    delegate_.reset();
    idelegate_.reset();
    owner_.reset();
    answers_ = {};
}

void NSyncConnection::connectionDidFinishLoading(const std::string& body) {
    // Keeps the channel alive to the end of this method, even if the answer or requestCancel
    // releases the other references.
    auto keep = shared_from_this();
    const Json reply = platform::parseJson(body).value_or(Json());
    if (auto owner = owner_.lock(); owner && answers_.succeeded) {
        // Run from a copy, since the answer may call requestCancel, which clears answers_ while
        // the function is still running.
        auto succeeded = answers_.succeeded;
        succeeded(reply);
    }
    // Comes after the answer, so isRunning() is still true inside it unless it cancels the request
    // itself.
    requestCancel();
}

void NSyncConnection::connectionDidFailWithError(const platform::NetError& error) {
    auto keep = shared_from_this();
    // The locked owner stays alive until its answer returns; with no owner left, the error is
    // dropped silently.
    if (auto owner = owner_.lock(); owner && answers_.failed) {
        auto failed = answers_.failed;
        failed(error);
    }
    requestCancel();
}

}  // namespace paperlark
