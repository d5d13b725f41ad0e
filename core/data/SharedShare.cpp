#include "core/data/SharedShare.h"

#include <mutex>

namespace paperlark {

namespace {
std::mutex slotMutex;
std::shared_ptr<AppShare> slot;
}  // namespace

std::shared_ptr<AppShare> sharedShare() {
    std::lock_guard guard(slotMutex);
    return slot;
}

void setSharedShare(std::shared_ptr<AppShare> share) {
    std::lock_guard guard(slotMutex);
    slot = std::move(share);
}

}  // namespace paperlark
