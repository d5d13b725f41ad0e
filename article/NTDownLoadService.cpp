/*
 * Starts full-text downloads on one shared queue and redirects the reports of requests already in
 * it. An instance carries the address, ids and receiver until DownLoadAction, while the static
 * functions work on the queue alone. A request is recognised by its destination path, which
 * separates users as well as attachments. Receivers are held weakly here, so a closed page is not
 * kept alive by this service.
 */
#include "article/NTDownLoadService.h"

#include "article/FullTextFiles.h"

namespace paperlark {

namespace {

NTDownLoadService::QueueStore& queueStore() {
    static NTDownLoadService::QueueStore store;
    return store;
}

// Returns a reference, so netWorkQueue can fill whichever slot is in use: the one supplied by the
// store, or the local static one.
std::shared_ptr<platform::DownloadQueue>& queueSlot() {
    static std::shared_ptr<platform::DownloadQueue> own;
    return queueStore() ? queueStore()() : own;
}

bool isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

std::shared_ptr<NTDownLoadService> NTDownLoadService::initWithTheId(const std::string& attachId, const std::string& url,
                                                                    std::weak_ptr<platform::DownloadDelegate> receiver,
                                                                    std::optional<std::string> userID) {
    auto service = std::shared_ptr<NTDownLoadService>(new NTDownLoadService());
    service->theID_ = attachId;
    service->theUrl_ = url;
    service->delegate_ = std::move(receiver);
    service->userID_ = std::move(userID);
    return service;
}

void NTDownLoadService::setQueueStore(QueueStore store) {
    // Best set before the first download: once a store is in place, a queue already made in the
    // local slot is no longer looked at.
    queueStore() = std::move(store);
}

std::shared_ptr<platform::DownloadQueue> NTDownLoadService::netWorkQueue(bool make) {
    auto& slot = queueSlot();
    // Without make the result may be null, which the callers that merely inspect downloads must
    // check.
    if (!slot && make) slot = platform::DownloadQueue::queue();
    return slot;
}

bool NTDownLoadService::DownLoadAction() {
    if (!isWebAddress(theUrl_)) return false;
    auto destination = FullTextFiles::downloadPathWithID(userID_, theID_);
    if (!destination) return false;
    auto queue = netWorkQueue(true);
    std::shared_ptr<platform::DownloadRequest> started;
    for (const auto& request : queue->operations()) {
        // Two requests writing to one file would collide, so a running one is taken over. Both
        // delegates are replaced, or progress and completion would go to different receivers.
        if (request->destinationPath() == *destination) {
            request->setDelegate(delegate_);
            request->setProgressDelegate(delegate_);
            started = request;
            break;
        }
    }
    // The transfer is given a separate ".temp" path beside the destination.
    if (!started) started = queue->add(theID_, theUrl_, *destination, *destination + ".temp", delegate_);
    // The receiver shows the download as started at once, not only when the server's first bytes come.
    if (auto receiver = delegate_.lock(); receiver && started) receiver->setProgress(started, started->progress());
    return true;
}

void NTDownLoadService::attach(const std::optional<std::string>& userID, const std::string& attachId,
                               const std::weak_ptr<platform::DownloadDelegate>& receiver) {
    auto queue = netWorkQueue();
    if (!queue) return;
    // Only this user's downloads: another user's file of the same attachment is not ours to follow, and
    // nobody logged in has none.
    auto path = FullTextFiles::TheUsetPDFPath(userID, attachId);
    if (!path) return;
    for (const auto& request : queue->operations()) {
        // The label must match the attachment and the path must match the user's folder; all
        // requests passing both tests are redirected.
        if (!FullTextFiles::sameId(request->label(), attachId)) continue;
        if (request->destinationPath() != *path) continue;
        request->setDelegate(receiver);
        request->setProgressDelegate(receiver);
    }
}

void NTDownLoadService::detach(const std::weak_ptr<platform::DownloadDelegate>& receiver) {
    auto queue = netWorkQueue();
    if (!queue) return;
    // Compared by owner, so a receiver on its way out is still recognised.
    auto same = [&](const std::weak_ptr<platform::DownloadDelegate>& other) {
        // Two weak pointers share an owner when neither orders before the other. Calling lock
        // would give null during the receiver's destruction and could not identify it.
        return !other.owner_before(receiver) && !receiver.owner_before(other);
    };
    for (const auto& request : queue->operations()) {
        // The two delegates are tested separately, so one that belongs to another receiver is left
        // in place.
        if (same(request->delegate())) request->setDelegate({});
        if (same(request->progressDelegate())) request->setProgressDelegate({});
    }
}

bool NTDownLoadService::isDownloading(const std::optional<std::string>& userID, const std::string& attachId) {
    auto queue = netWorkQueue();
    auto path = FullTextFiles::TheUsetPDFPath(userID, attachId);
    if (!queue || !path) return false;
    for (const auto& request : queue->operations())
        if (request->destinationPath() == *path) return true;
    return false;
}

}  // namespace paperlark
