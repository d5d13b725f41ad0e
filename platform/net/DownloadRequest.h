/*
 * Holds what a download needs and how far it has come, shared by the main loop and one worker.
 * DownloadQueue, a friend, moves the state from Created through Queued and Running to an end
 * state; other code can only read it. The byte counts and flags are atomic because the worker uses
 * them too, while the state and outcome belong to the main loop. Set paths and options before
 * adding the request, since the queue copies them when it starts the worker.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/DownloadDelegate.h"
#include "platform/net/NetError.h"
#include "platform/net/URLResponse.h"

namespace platform {

// One labelled file download: bytes go to temporaryPath while it runs and the file is moved to
// destinationPath when the server's answer is complete.
class DownloadRequest : public std::enable_shared_from_this<DownloadRequest> {
public:
    // Finished, Failed and Cancelled are final: the queue accepts a request only in Created.
    enum class State { Created, Queued, Running, Finished, Failed, Cancelled };

    static std::shared_ptr<DownloadRequest> requestWithURL(std::string url);

    const std::string& url() const { return url_; }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    const std::string& destinationPath() const { return destinationPath_; }
    void setDestinationPath(std::string path) { destinationPath_ = std::move(path); }
    const std::string& temporaryPath() const { return temporaryPath_; }
    void setTemporaryPath(std::string path) { temporaryPath_ = std::move(path); }
    bool allowResume() const { return allowResume_; }
    void setAllowResume(bool allow) { allowResume_ = allow; }
    double timeoutSeconds() const { return timeoutSeconds_; }
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }

    std::weak_ptr<DownloadDelegate> progressDelegate() const { return progressDelegate_; }
    void setProgressDelegate(std::weak_ptr<DownloadDelegate> delegate) { progressDelegate_ = std::move(delegate); }
    std::weak_ptr<DownloadDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<DownloadDelegate> delegate) { delegate_ = std::move(delegate); }

    State state() const { return state_; }
    bool isExecuting() const { return state_ == State::Running; }
    std::int64_t receivedBytes() const { return received_.load(); }  // including resumed bytes
    std::int64_t totalBytes() const { return total_.load(); }        // -1 while unknown
    double progress() const;                                         // 0...1
    const URLResponse& response() const { return response_; }
    const std::optional<NetError>& error() const { return error_; }

private:
    friend class DownloadQueue;
    explicit DownloadRequest(std::string url) : url_(std::move(url)) {}

    std::string url_;
    std::string label_;
    std::string destinationPath_;
    std::string temporaryPath_;
    bool allowResume_ = false;
    double timeoutSeconds_ = 60.0;
    std::weak_ptr<DownloadDelegate> progressDelegate_;
    std::weak_ptr<DownloadDelegate> delegate_;

    // Written by the worker, read on the main loop.
    std::atomic<std::int64_t> received_{0};
    std::atomic<std::int64_t> total_{-1};
    // Goes the other way: set by the queue's cancel and polled by the worker, and not set back
    // afterwards.
    std::atomic<bool> abort_{false};
    // True while a progress report waits on the main loop; the worker sets it and reportProgress
    // clears it, so reports do not pile up.
    std::atomic<bool> progressPosted_{false};

    // Main loop only.
    State state_ = State::Created;
    // Starts outside 0...1 so that the first report goes out even at 0.
    double reportedProgress_ = -1;
    // Handed over by the worker's last post, just before the outcome is handled.
    URLResponse response_;
    std::optional<NetError> error_;
};

}  // namespace platform
