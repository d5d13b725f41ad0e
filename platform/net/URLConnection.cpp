/*
 * Runs HTTP requests in two ways. An asynchronous connection starts in begin(), which hands the
 * transfer to a worker thread; the worker posts the response, data and end back to the main loop,
 * where the deliver methods pass them to the delegate. finished_ belongs to the main loop and
 * silences late posts, while the atomic abort_ flag is shared with the worker to tell it to stop.
 * sendSynchronous skips the delegate and collects everything into a Result.
 */
#include "platform/net/URLConnection.h"

#include <mutex>

#include "platform/foundation/SyncWait.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/TransferThreads.h"

namespace platform {

namespace {

// Turns delegate callbacks into one completion call.
class CompletionDelegate : public URLConnectionDelegate {
public:
    explicit CompletionDelegate(URLConnection::Completion completion) : completion_(std::move(completion)) {}

    void connectionDidReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) override {
        response_ = response;
        // A further response drops the bytes gathered so far, so the completion gets only the body
        // that followed the last one.
        body_.clear();
    }
    void connectionDidReceiveData(const std::shared_ptr<URLConnection>&, const std::string& data) override {
        body_ += data;
    }
    void connectionDidFinishLoading(const std::shared_ptr<URLConnection>&) override { complete(std::nullopt); }
    void connectionDidFailWithError(const std::shared_ptr<URLConnection>&, const NetError& error) override {
        complete(error);
    }

private:
    void complete(const std::optional<NetError>& error) {
        // Moved out before the call, so a second end finds nothing to run and the captured state
        // is freed once the completion returns.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) completion(response_, body_, error);
    }

    URLConnection::Completion completion_;
    URLResponse response_;
    std::string body_;
};

// A worker cannot outlive a real-time bound even if the main loop never fires the time-out.
constexpr double kWorkerGraceSeconds = 120.0;

std::mutex requestObserverMutex;
URLConnection::RequestObserver& requestObserver() {
    static URLConnection::RequestObserver observer;
    return observer;
}

void tellRequestObserver(const URLRequest& request) {
    URLConnection::RequestObserver observer;
    {
        // Only the copy is made under the lock; the observer may then send a request or replace
        // itself without deadlocking.
        std::lock_guard guard(requestObserverMutex);
        observer = requestObserver();
    }
    if (observer) observer(request);
}

}  // namespace

URLConnection::URLConnection(const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate)
    : request_(request), delegate_(std::move(delegate)), abort_(std::make_shared<std::atomic<bool>>(false)) {}

URLConnection::~URLConnection() {
    // The worker holds its own reference to the flag, so it can still read it after the connection
    // is gone.
    abort_->store(true);
}

std::shared_ptr<URLConnection> URLConnection::connectionWithRequest(const URLRequest& request,
                                                                    std::weak_ptr<URLConnectionDelegate> delegate) {
    // The constructor is private, which rules out make_shared. The shared_ptr must exist before
    // begin(), which calls shared_from_this().
    std::shared_ptr<URLConnection> connection(new URLConnection(request, std::move(delegate)));
    connection->begin();
    return connection;
}

std::shared_ptr<URLConnection> URLConnection::start(const URLRequest& request,
                                                    std::weak_ptr<URLConnectionDelegate> delegate) {
    return connectionWithRequest(request, std::move(delegate));
}

std::shared_ptr<URLConnection> URLConnection::sendAsynchronous(const URLRequest& request, Completion completion) {
    auto adaptor = std::make_shared<CompletionDelegate>(std::move(completion));
    std::shared_ptr<URLConnection> connection(new URLConnection(request, adaptor));
    // delegate_ is weak, so without this reference the adaptor would die when this function
    // returns and the completion would never run.
    connection->ownedDelegate_ = adaptor;
    connection->begin();
    return connection;
}

void URLConnection::setRequestObserverForTesting(RequestObserver observer) {
    std::lock_guard guard(requestObserverMutex);
    requestObserver() = std::move(observer);
}

void URLConnection::begin() {
    tellRequestObserver(request_);
    // The tasks below hold only weak references. This self-reference keeps the connection alive if
    // the caller drops the returned pointer; end() breaks the cycle.
    self_ = shared_from_this();
    std::weak_ptr<URLConnection> weak = self_;
    auto& loop = RunLoop::main();

    std::optional<NetError> refused;
    // The address is checked first: an unsupported URL while offline reports -1002, not -1009.
    if (!isFetchableURL(request_.url))
        refused = NetError::make(NetError::UnsupportedURL);
    else if (!OnlineStatus::isOnline())
        refused = NetError::make(NetError::NotConnectedToInternet);
    if (refused) {
        loop.post([weak, error = *refused] {
            if (auto self = weak.lock()) self->deliverEnd(error);
        });
        return;
    }

    if (request_.timeoutSeconds > 0) {
        // Runs from the start of the request and is not renewed by arriving data, so it bounds the
        // whole transfer.
        timeoutTask_ = loop.schedule(request_.timeoutSeconds, [weak] {
            if (auto self = weak.lock()) {
                // The task is already running, so its id is cleared to keep end() from cancelling
                // it.
                self->timeoutTask_ = 0;
                self->deliverEnd(NetError::make(NetError::TimedOut));
            }
        });
    }

    // The worker gets copies of the flag and the request and never touches the connection itself,
    // which may be destroyed on the main thread meanwhile.
    auto abort = abort_;
    URLRequest request = request_;
    TransferThreads::detach([weak, abort, request] {
        auto& mainLoop = RunLoop::main();
        CurlTransfer::Handlers handlers;
        handlers.response = [&](const URLResponse& response) {
            mainLoop.post([weak, response] {
                if (auto self = weak.lock()) self->deliverResponse(response);
            });
        };
        handlers.data = [&](const char* bytes, std::size_t size) {
            // The bytes are copied because the task runs after this handler has returned.
            mainLoop.post([weak, data = std::string(bytes, size)] {
                if (auto self = weak.lock()) self->deliverData(data);
            });
            return !abort->load();
        };
        handlers.shouldAbort = [&] { return abort->load(); };
        CurlTransfer::Limits limits;
        // The worker's limits lie well beyond the main loop's timer: a time-out of 30 gives 150
        // for both stall and connect. With a time-out of 0 there is no timer, stallSeconds is 0
        // and connecting gets 60.
        limits.stallSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds + kWorkerGraceSeconds : 0;
        limits.connectSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds + kWorkerGraceSeconds : 60;
        auto error = CurlTransfer::perform(request, handlers, limits);
        // An abort set just after this check does no harm, since deliverEnd ignores a finished
        // connection.
        if (abort->load()) return;  // cancelled or timed out: the main loop already ended it
        mainLoop.post([weak, error] {
            if (auto self = weak.lock()) self->deliverEnd(error);
        });
    });
}

void URLConnection::deliverResponse(const URLResponse& response) {
    if (finished_) return;
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->connectionDidReceiveResponse(keep, response);
}

void URLConnection::deliverData(const std::string& data) {
    if (finished_) return;
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->connectionDidReceiveData(keep, data);
}

void URLConnection::deliverEnd(const std::optional<NetError>& error) {
    if (finished_) return;
    // end() drops self_, which may be the last reference; keep holds the object until this method
    // returns.
    auto keep = shared_from_this();
    // Ended before the delegate is told, so a cancel() from inside the callback returns at once.
    end();
    if (auto delegate = delegate_.lock()) {
        if (error)
            delegate->connectionDidFailWithError(keep, *error);
        else
            delegate->connectionDidFinishLoading(keep);
    }
    ownedDelegate_.reset();
}

void URLConnection::cancel() {
    if (finished_) return;
    auto keep = shared_from_this();
    end();
    // Releases the completion adaptor uncalled: a cancelled request never runs its completion.
    ownedDelegate_.reset();
}

// Shared by deliverEnd and cancel. The caller must hold its own reference, because resetting self_
// can otherwise destroy the object here.
void URLConnection::end() {
    finished_ = true;
    abort_->store(true);
    if (timeoutTask_) {
        RunLoop::main().cancel(timeoutTask_);
        timeoutTask_ = 0;
    }
    self_.reset();
}

URLConnection::Result URLConnection::sendSynchronous(const URLRequest& request) {
    tellRequestObserver(request);
    Result result;
    if (!isFetchableURL(request.url)) {
        result.error = NetError::make(NetError::UnsupportedURL);
        return result;
    }
    if (!OnlineStatus::isOnline()) {
        result.error = NetError::make(NetError::NotConnectedToInternet);
        return result;
    }
    CurlTransfer::Handlers handlers;
    handlers.response = [&](const URLResponse& response) { result.response = response; };
    handlers.data = [&](const char* bytes, std::size_t size) {
        result.body.append(bytes, size);
        return true;
    };
    CurlTransfer::Limits limits;
    // No main loop timer guards this form, so the request's time-out goes straight to the transfer
    // as its total limit.
    limits.totalSeconds = request.timeoutSeconds;
    limits.connectSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : 60;
    // The caller waits; the window does not (see SyncWait).
    SyncWait::run([&] { result.error = CurlTransfer::perform(request, handlers, limits); });
    // A failure leaves no partial body, but a response that had already arrived stays in the
    // result.
    if (result.error) result.body.clear();
    return result;
}

}  // namespace platform
