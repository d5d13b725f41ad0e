#include "account/SyncJsonRequest.h"

#include "platform/net/URLConnection.h"

namespace paperlark {

SyncJsonRequest::Outcome SyncJsonRequest::send(const std::string& url, const std::string& method,
                                               double timeoutSeconds) {
    platform::URLRequest request = platform::URLRequest::requestWithURL(url, timeoutSeconds);
    request.method = method;
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    const auto result = platform::URLConnection::sendSynchronous(request);
    Outcome outcome;
    outcome.error = result.error;
    if (!result.error && !result.body.empty()) outcome.reply = platform::parseJson(result.body);
    return outcome;
}

}  // namespace paperlark
