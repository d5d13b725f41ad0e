#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/net/NetError.h"
#include "platform/net/URLConnectionDelegate.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

namespace platform {

// An HTTP(S) request. Asynchronous connections are made on the main thread, transfer on a worker thread
// and report to their delegate (held weakly) on the main loop, never inline. A running connection keeps
// itself alive until its last callback or cancel().
class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    struct Result {
        URLResponse response;
        std::string body;
        std::optional<NetError> error;
    };
    using Completion = std::function<void(const URLResponse&, const std::string& body, const std::optional<NetError>&)>;

    static std::shared_ptr<URLConnection> connectionWithRequest(const URLRequest& request,
                                                                std::weak_ptr<URLConnectionDelegate> delegate);
    // Same as connectionWithRequest; the name callers use for "start now".
    static std::shared_ptr<URLConnection> start(const URLRequest& request,
                                                std::weak_ptr<URLConnectionDelegate> delegate);
    // Collects the whole body and calls completion once on the main loop.
    static std::shared_ptr<URLConnection> sendAsynchronous(const URLRequest& request, Completion completion);
    // Runs on the calling thread; the request's time-out is real time here.
    static Result sendSynchronous(const URLRequest& request);

    // No callback after this, even one already queued.
    void cancel();

    // Tests: told of every request a connection sends (either form), on the sending thread, just before
    // it goes (offline or not): the wire shows the method and the body but not the time-out the client
    // set. An empty function stops it.
    using RequestObserver = std::function<void(const URLRequest&)>;
    static void setRequestObserverForTesting(RequestObserver observer);

    const URLRequest& request() const { return request_; }
    bool isFinished() const { return finished_; }

    ~URLConnection();

private:
    URLConnection(const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate);
    void begin();
    void deliverResponse(const URLResponse& response);
    void deliverData(const std::string& data);
    void deliverEnd(const std::optional<NetError>& error);
    void end();

    URLRequest request_;
    std::weak_ptr<URLConnectionDelegate> delegate_;
    std::shared_ptr<URLConnectionDelegate> ownedDelegate_;  // the completion adaptor, if any
    std::shared_ptr<URLConnection> self_;
    std::shared_ptr<std::atomic<bool>> abort_;
    RunLoop::TaskId timeoutTask_ = 0;
    bool finished_ = false;
};

}  // namespace platform
