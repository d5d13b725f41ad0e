#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/DownloadQueue.h"

namespace paperlark {

// Starts one full-text download into the current user's folder through the application's download
// queue; made for one download and dropped right after starting it.
class NTDownLoadService {
public:
    // userID: the logged-in user's, whose folder the file goes to.
    static std::shared_ptr<NTDownLoadService> initWithTheId(const std::string& attachId, const std::string& url,
                                                            std::weak_ptr<platform::DownloadDelegate> receiver,
                                                            std::optional<std::string> userID);
    // False (nothing started) for an address that is not http or https, or without a user id. A
    // download already running into the same file gets the receiver instead of a second download.
    bool DownLoadAction();

    // The application's download queue, made on the first download and kept for the application's life.
    static std::shared_ptr<platform::DownloadQueue> netWorkQueue(bool make = false);
    // The application delegate may keep the queue itself.
    using QueueStore = std::function<std::shared_ptr<platform::DownloadQueue>&()>;
    static void setQueueStore(QueueStore store);

    // Every queued or running request of this attachment into the folder of userID gets the receiver;
    // without a user (nobody logged in) none does.
    static void attach(const std::optional<std::string>& userID, const std::string& attachId,
                       const std::weak_ptr<platform::DownloadDelegate>& receiver);
    // Requests reporting to this receiver report to nobody from now on; their downloads go on.
    static void detach(const std::weak_ptr<platform::DownloadDelegate>& receiver);
    static bool isDownloading(const std::optional<std::string>& userID, const std::string& attachId);

    const std::string& TheID() const { return theID_; }
    const std::string& TheUrl() const { return theUrl_; }

private:
    NTDownLoadService() = default;
    std::string theID_;
    std::string theUrl_;
    std::optional<std::string> userID_;
    std::weak_ptr<platform::DownloadDelegate> delegate_;
};

}  // namespace paperlark
