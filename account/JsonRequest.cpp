#include "account/JsonRequest.h"

#include "account/NewShare.h"
#include "platform/foundation/Hush.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace paperlark {

namespace {

// The login key a request went with: the "sessionKey" of its address's query, else of its form body.
std::optional<std::string> keyOf(const platform::URLRequest& request) {
    const auto find = [](std::string_view query) -> std::optional<std::string> {
        for (const auto& [name, value] : platform::parseQuery(query))
            if (name == "sessionKey") return value;
        return std::nullopt;
    };
    if (const auto mark = request.url.find('?'); mark != std::string::npos) {
        auto query = std::string_view(request.url).substr(mark + 1);
        query = query.substr(0, query.find('#'));
        if (auto key = find(query)) return key;
    }
    if (!request.body.empty() &&
        request.valueForHeader("Content-Type").find("x-www-form-urlencoded") != std::string::npos)
        return find(request.body);
    return std::nullopt;
}

// Only a refusal in the service's words for a key speaks of it: a body without them (every list, every
// acceptance) is not read a second time. The words may come as \u escapes.
bool mayRefuseTheKey(const std::string& body) {
    return body.find(NewShare::kUnknownKeyReason) != std::string::npos ||
           body.find(NewShare::kNoUserReason) != std::string::npos || body.find("\\u") != std::string::npos;
}

// The user centre hears the reply of a request that went with key, on the main loop. True when the reply
// is a refusal of the logged-in user's key, which the user centre tells the reader of itself.
bool hear(const std::optional<std::string>& key, const std::string& body) {
    if (!key || key->empty() || !mayRefuseTheKey(body)) return false;
    const auto reply = platform::parseJson(body);
    if (!reply) return false;
    if (platform::RunLoop::main().isMainThread()) {
        // Asked before the user centre hears it: hearing it may end the log-in.
        const bool told = NewShare::tellsOfReply(*reply, *key);
        NewShare::heardReply(*reply, *key);
        return told;
    }
    platform::RunLoop::main().post([reply = *reply, key = *key] { NewShare::heardReply(reply, key); });
    return false;
}

}  // namespace

platform::URLRequest JsonRequest::form(const std::string& url, const std::string& method, double timeoutSeconds) {
    platform::URLRequest request = platform::URLRequest::requestWithURL(url, timeoutSeconds);
    request.method = method;
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

std::shared_ptr<JsonRequest> JsonRequest::send(const platform::URLRequest& request, Finished finished, Failed failed) {
    return send(request, [finished = std::move(finished), failed = std::move(failed)](
                             const platform::URLResponse&, const std::string& body,
                             const std::optional<platform::NetError>& error) {
        if (error) {
            if (failed) failed(*error);
        } else if (finished) {
            finished(body);
        }
    });
}

std::shared_ptr<JsonRequest> JsonRequest::send(const platform::URLRequest& request, Answered answered) {
    std::shared_ptr<JsonRequest> sent(new JsonRequest());
    // The running connection owns the completion, and with it the callbacks, until it ends or is cancelled.
    sent->connection_ = platform::URLConnection::sendAsynchronous(
        request, [key = keyOf(request), answered = std::move(answered)](
                     const platform::URLResponse& response, const std::string& body,
                     const std::optional<platform::NetError>& error) {
            const bool told = !error && hear(key, body);
            if (!answered) return;
            if (!told) return answered(response, body, error);
            // The refusal is the user centre's to tell: whatever the sender does with it (ends its wait,
            // keeps its rows), it says nothing more of it, in a dialog, a short message or a list's words.
            platform::Hush::Scope quiet;
            answered(response, body, error);
        });
    return sent;
}

platform::URLConnection::Result JsonRequest::sendSynchronous(const platform::URLRequest& request) {
    auto result = platform::URLConnection::sendSynchronous(request);
    if (!result.error) hear(keyOf(request), result.body);
    return result;
}

void JsonRequest::cancel() {
    if (connection_) connection_->cancel();
}

bool JsonRequest::isRunning() const {
    return connection_ && !connection_->isFinished();
}

}  // namespace paperlark
