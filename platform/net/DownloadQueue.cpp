/*
 * Keeps downloads in two lists: operations_ holds what waits or runs, workers_ what still has a
 * worker. Adding, cancelling, a changed limit and an ended worker all lead to startNext, which
 * fills the free slots. start hands DownloadTransfer::run to a thread; the worker posts back to
 * the main loop, where reportProgress and workerEnded update the request and tell its receivers.
 * The lists have no lock, so worker code must not touch them directly.
 */
#include "platform/net/DownloadQueue.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/net/DownloadTransfer.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/TransferThreads.h"

namespace platform {

// The private constructor rules out make_shared. The queue has to be owned by a shared_ptr,
// because start and workerEnded ask for a pointer to this.
std::shared_ptr<DownloadQueue> DownloadQueue::queue() {
    return std::shared_ptr<DownloadQueue>(new DownloadQueue());
}

std::shared_ptr<DownloadRequest> DownloadQueue::add(const std::string& label, const std::string& url,
                                                    const std::string& destinationPath,
                                                    const std::string& temporaryPath,
                                                    std::weak_ptr<DownloadDelegate> receiver) {
    auto request = DownloadRequest::requestWithURL(url);
    request->setLabel(label);
    request->setDestinationPath(destinationPath);
    request->setTemporaryPath(temporaryPath);
    request->setAllowResume(true);
    request->setProgressDelegate(receiver);
    request->setDelegate(std::move(receiver));
    addOperation(request);
    return request;
}

// Only a Created request gets in, so one can be neither added twice nor used again after it has
// ended.
void DownloadQueue::addOperation(const std::shared_ptr<DownloadRequest>& request) {
    if (!request || request->state_ != DownloadRequest::State::Created) return;
    request->state_ = DownloadRequest::State::Queued;
    operations_.push_back(request);
    startNext();
}

std::vector<std::shared_ptr<DownloadRequest>> DownloadQueue::operations() const {
    return operations_;
}

bool DownloadQueue::isDownloading(const std::string& label) const {
    return std::any_of(operations_.begin(), operations_.end(), [&](const auto& r) { return r->label() == label; });
}

std::optional<double> DownloadQueue::progress(const std::string& label) const {
    for (const auto& r : operations_)
        if (r->label() == label) return r->progress();
    return std::nullopt;
}

void DownloadQueue::cancel(const std::shared_ptr<DownloadRequest>& request) {
    auto it = std::find(operations_.begin(), operations_.end(), request);
    if (it == operations_.end()) return;
    // With this state workerEnded stays silent later. A running request remains in workers_, and
    // so holds its slot, until its thread has noticed abort_ and ended.
    request->state_ = DownloadRequest::State::Cancelled;
    request->abort_.store(true);
    operations_.erase(it);
    startNext();
}

void DownloadQueue::cancel(const std::string& label) {
    // cancel erases from operations_, so the loop needs its own copy.
    auto copy = operations_;
    for (const auto& r : copy)
        if (r->label() == label) cancel(r);
}

void DownloadQueue::cancelAllOperations() {
    auto copy = operations_;
    for (const auto& r : copy) cancel(r);
}

void DownloadQueue::setMaxConcurrentOperationCount(int count) {
    maxConcurrent_ = count < 1 ? 1 : count;
    startNext();
}

bool DownloadQueue::temporaryPathBusy(const std::string& path) const {
    return std::any_of(workers_.begin(), workers_.end(), [&](const auto& r) { return r->temporaryPath() == path; });
}

// A queued request whose temporary file is busy is passed over, so a later one may start before
// it. start must not change operations_, because this loop is walking it.
void DownloadQueue::startNext() {
    for (const auto& r : operations_) {
        if (static_cast<int>(workers_.size()) >= maxConcurrent_) return;
        // A cancelled worker still writing the same temporary file must end first.
        if (r->state_ == DownloadRequest::State::Queued && !temporaryPathBusy(r->temporaryPath())) start(r);
    }
}

void DownloadQueue::start(const std::shared_ptr<DownloadRequest>& request) {
    request->state_ = DownloadRequest::State::Running;
    workers_.push_back(request);
    std::weak_ptr<DownloadQueue> weakQueue = weak_from_this();
    if (!OnlineStatus::isOnline()) {
        // Posted instead of called, since workerEnded erases from operations_ while startNext is
        // still walking it.
        RunLoop::main().post([weakQueue, request] {
            if (auto queue = weakQueue.lock())
                queue->workerEnded(request, NetError::make(NetError::NotConnectedToInternet));
        });
        return;
    }
    // Copies of the settings, so the worker does not read fields that the main thread may set
    // meanwhile.
    DownloadTransfer::Job job{request->url(), request->temporaryPath(), request->destinationPath(),
                              request->allowResume(), request->timeoutSeconds()};
    TransferThreads::detach([weakQueue, request, job] {
        auto& loop = RunLoop::main();
        DownloadTransfer::Hooks hooks;
        hooks.progress = [&](std::int64_t received, std::int64_t total) {
            request->received_.store(received);
            request->total_.store(total);
            // At most one report waits on the main loop: if a hundred chunks arrive before it
            // runs, they give one call with the latest numbers.
            if (!request->progressPosted_.exchange(true)) {
                loop.post([weakQueue, request] {
                    if (auto queue = weakQueue.lock()) queue->reportProgress(request);
                });
            }
        };
        hooks.shouldAbort = [&] { return request->abort_.load(); };
        URLResponse response;
        hooks.response = [&](const URLResponse& r) { response = r; };
        auto error = DownloadTransfer::run(job, hooks);
        loop.post([weakQueue, request, error, response] {
            request->response_ = response;
            if (auto queue = weakQueue.lock()) queue->workerEnded(request, error);
        });
    });
}

void DownloadQueue::reportProgress(const std::shared_ptr<DownloadRequest>& request) {
    // Cleared before the numbers are read, so bytes that arrive from here on can post a report of
    // their own.
    request->progressPosted_.store(false);
    auto state = request->state_;
    if (state != DownloadRequest::State::Running && state != DownloadRequest::State::Finished) return;
    double fraction = request->progress();
    if (fraction == request->reportedProgress_) return;
    request->reportedProgress_ = fraction;
    if (auto receiver = request->progressDelegate_.lock()) receiver->setProgress(request, fraction);
}

void DownloadQueue::workerEnded(const std::shared_ptr<DownloadRequest>& request, const std::optional<NetError>& error) {
    // Keeps the queue alive up to the closing startNext even if a receiver lets go of it.
    auto self = shared_from_this();
    workers_.erase(std::remove(workers_.begin(), workers_.end(), request), workers_.end());
    if (request->state_ == DownloadRequest::State::Running) {
        // Taken off before the receivers are told, so isDownloading no longer counts it and they
        // may add the same label again at once.
        operations_.erase(std::remove(operations_.begin(), operations_.end(), request), operations_.end());
        request->error_ = error;
        if (error) {
            request->state_ = DownloadRequest::State::Failed;
            if (auto receiver = request->delegate_.lock()) receiver->requestFailed(request, *error);
        } else {
            request->state_ = DownloadRequest::State::Finished;
            reportProgress(request);  // the last report is always 1
            if (auto receiver = request->delegate_.lock()) receiver->requestFinished(request);
        }
    }
    startNext();
}

}  // namespace platform
