#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/NetError.h"
#include "platform/net/URLConnection.h"
#include "platform/net/URLRequest.h"

namespace paperlark {

// One asynchronous request whose whole reply body is handed over on the main loop: the transport, body
// buffer and keep-alive that the request classes share. Exactly one callback follows unless the request
// is cancelled first. What the callbacks hold stays alive until that callback has run or the request is
// cancelled, so a request class that puts itself in them lives as long as its request. Like the connection
// under it, a request runs to its end whether or not anyone keeps the returned pointer.
//
// Every request to the services goes through here (or its blocking form, sendSynchronous): the reply of
// one that went with a login key ("sessionKey" in its address or its form body) is heard by the user
// centre (NewShare::heardReply) before whoever sent it hears it, so that a key the service no longer
// knows is found by any request, whatever sent it. Such a refusal of the logged-in user's key is the user
// centre's to tell: the sender hears it inside a platform::Hush, so nothing it says of it is shown.
class JsonRequest {
public:
    using Finished = std::function<void(const std::string& body)>;
    using Failed = std::function<void(const platform::NetError& error)>;
    // The whole answer: the response (its status), the body, or the error.
    using Answered = std::function<void(const platform::URLResponse& response, const std::string& body,
                                        const std::optional<platform::NetError>& error)>;

    // url fetched with method, no local cache, failing after timeoutSeconds.
    static platform::URLRequest form(const std::string& url, const std::string& method, double timeoutSeconds);
    static std::shared_ptr<JsonRequest> send(const platform::URLRequest& request, Finished finished, Failed failed);
    static std::shared_ptr<JsonRequest> send(const platform::URLRequest& request, Answered answered);
    // The blocking form, on the calling thread (never the main thread's: the main loop hears the key).
    static platform::URLConnection::Result sendSynchronous(const platform::URLRequest& request);

    // No callback after this, even one already on its way.
    void cancel();
    bool isRunning() const;

private:
    JsonRequest() = default;
    std::shared_ptr<platform::URLConnection> connection_;
};

}  // namespace paperlark
