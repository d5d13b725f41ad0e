/*
 * Holds one process-wide pointer behind a mutex; a reader gets its own counted reference, which
 * stays valid if another thread installs a replacement.
 */
#include "core/data/SharedShare.h"

#include <mutex>

namespace paperlark {

namespace {
std::mutex currentShareMutex;
std::shared_ptr<AppShare> currentShare;
}  // namespace

std::shared_ptr<AppShare> sharedShare() {
    std::lock_guard guard(currentShareMutex);
    return currentShare;
}

void setSharedShare(std::shared_ptr<AppShare> share) {
    std::lock_guard guard(currentShareMutex);
    currentShare = std::move(share);
}

}  // namespace paperlark
