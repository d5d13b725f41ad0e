#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/DownloadRequest.h"

namespace platform {

// Runs labelled file downloads, a few at a time, each on a worker thread. Progress and outcomes reach
// the requests' receivers on the main loop. Use from the main thread.
class DownloadQueue : public std::enable_shared_from_this<DownloadQueue> {
public:
    static std::shared_ptr<DownloadQueue> queue();

    // Makes a resumable request with these paths and receivers and adds it.
    std::shared_ptr<DownloadRequest> add(const std::string& label, const std::string& url,
                                         const std::string& destinationPath, const std::string& temporaryPath,
                                         std::weak_ptr<DownloadDelegate> receiver = {});
    void addOperation(const std::shared_ptr<DownloadRequest>& request);

    // Queued and running requests, in the order they were added.
    std::vector<std::shared_ptr<DownloadRequest>> operations() const;
    bool isDownloading(const std::string& label) const;
    // Fraction done of the first queued or running request with that label.
    std::optional<double> progress(const std::string& label) const;

    // Stops without callbacks; the temporary file stays so a later request resumes it.
    void cancel(const std::shared_ptr<DownloadRequest>& request);
    void cancel(const std::string& label);
    void cancelAllOperations();

    int maxConcurrentOperationCount() const { return maxConcurrent_; }
    void setMaxConcurrentOperationCount(int count);

private:
    DownloadQueue() = default;
    void startNext();
    void start(const std::shared_ptr<DownloadRequest>& request);
    void reportProgress(const std::shared_ptr<DownloadRequest>& request);
    void workerEnded(const std::shared_ptr<DownloadRequest>& request, const std::optional<NetError>& error);
    bool temporaryPathBusy(const std::string& path) const;

    std::vector<std::shared_ptr<DownloadRequest>> operations_;  // queued and running
    std::vector<std::shared_ptr<DownloadRequest>> workers_;     // requests whose worker has not ended yet
    int maxConcurrent_ = 2;
};

}  // namespace platform
