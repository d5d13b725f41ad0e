#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/NetError.h"
#include "platform/net/URLRequest.h"

namespace platform {
class URLConnection;
}

namespace paperlark {

// One asynchronous request whose whole reply body is handed over on the main loop: the transport, body
// buffer and keep-alive that the request classes share. Exactly one callback follows unless the request
// is cancelled first. What the callbacks hold stays alive until that callback has run or the request is
// cancelled, so a request class that puts itself in them lives as long as its request. Like the connection
// under it, a request runs to its end whether or not anyone keeps the returned pointer.
class JsonRequest {
public:
    using Finished = std::function<void(const std::string& body)>;
    using Failed = std::function<void(const platform::NetError& error)>;

    // url fetched with method, no local cache, failing after timeoutSeconds.
    static platform::URLRequest form(const std::string& url, const std::string& method, double timeoutSeconds);
    static std::shared_ptr<JsonRequest> send(const platform::URLRequest& request, Finished finished, Failed failed);

    // No callback after this, even one already on its way.
    void cancel();
    bool isRunning() const;

private:
    JsonRequest() = default;
    std::shared_ptr<platform::URLConnection> connection_;
};

}  // namespace paperlark
