/*
 * Blocks on one JsonRequest exchange and splits its result into an error or a parsed reply.
 */
#include "account/SyncJsonRequest.h"

#include "account/JsonRequest.h"

namespace paperlark {

SyncJsonRequest::Outcome SyncJsonRequest::send(const std::string& url, const std::string& method,
                                               double timeoutSeconds) {
    const auto result = JsonRequest::sendSynchronous(JsonRequest::form(url, method, timeoutSeconds));
    Outcome outcome;
    outcome.error = result.error;
    // An empty body without an error leaves both fields unset.
    if (!result.error && !result.body.empty()) outcome.reply = platform::parseJson(result.body);
    return outcome;
}

}  // namespace paperlark
