#include "account/JsonRequest.h"

#include "platform/net/URLConnection.h"

namespace paperlark {

platform::URLRequest JsonRequest::form(const std::string& url, const std::string& method, double timeoutSeconds) {
    platform::URLRequest request = platform::URLRequest::requestWithURL(url, timeoutSeconds);
    request.method = method;
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

std::shared_ptr<JsonRequest> JsonRequest::send(const platform::URLRequest& request, Finished finished, Failed failed) {
    std::shared_ptr<JsonRequest> sent(new JsonRequest());
    // The running connection owns the completion, and with it the callbacks, until it ends or is cancelled.
    sent->connection_ = platform::URLConnection::sendAsynchronous(
        request,
        [finished = std::move(finished), failed = std::move(failed)](
            const platform::URLResponse&, const std::string& body, const std::optional<platform::NetError>& error) {
            if (error) {
                if (failed) failed(*error);
            } else if (finished) {
                finished(body);
            }
        });
    return sent;
}

void JsonRequest::cancel() {
    if (connection_) connection_->cancel();
}

bool JsonRequest::isRunning() const {
    return connection_ && !connection_->isFinished();
}

}  // namespace paperlark
