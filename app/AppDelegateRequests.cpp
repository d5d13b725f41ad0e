#include "app/AppDelegate.h"
#include "core/data/ReadPlist.h"

namespace paperlark {

// The delegate's own requests (favourites, the specialty re-send, the URL cache object) ride on the
// request layer and join here with it.

void AppDelegate::loadFavoriteData() {}

void AppDelegate::setTheUserSpecialty() {}

std::shared_ptr<URLCache> AppDelegate::shareCatch() { return sharedCache_; }

void AppDelegate::dropALLHistory() { ReadPlist().removeAllList(); }

void AppDelegate::releaseCaches() {
    std::lock_guard guard(mutex_);
    catchImageData_.reset();
}

}  // namespace paperlark
