#include "app/AppDelegate.h"

#include "app/MessageBridge.h"
#include "core/data/ReadPlist.h"
#include "core/data/URLCache.h"
#include "core/net/NTDataService.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/NetError.h"

namespace paperlark {

using platform::Json;

namespace {
constexpr std::uint64_t kURLCacheMemoryCapacity = 1048576;
}

// --- Favourites request.

void AppDelegate::loadFavoriteData() {
    const Json params{{"sessionKey", getSessionKey()}, {"m", "GetLiteratureListByUserFav"}};
    cancelFavoritesRequest();
    sync_ = SyncConnection::initWithParams(params, ServletAddress::literature(),
                                           std::weak_ptr<SyncConnectionDelegate>(shared_from_this()));
}

bool AppDelegate::isLoadingFavorites() { return sync_ != nullptr; }

void AppDelegate::cancelFavoritesRequest() {
    if (sync_) sync_->requestCancel();
    sync_.reset();
}

void AppDelegate::urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>&,
                                                                 const Json&) {}

void AppDelegate::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                  const Json& reply) {
    if (routeStartupReply(request, reply)) return;
    if (request != sync_) return;
    sync_.reset();
    // A body that is not an envelope says nothing about the favourites: keep the ones we have. A reply
    // without a list (a refusal) empties them.
    if (!isReplyEnvelope(reply)) return;
    favoriteListArray(platform::jsonArray(reply, "obj"));
    platform::NotificationCenter::defaultCenter()->post("favoriteFinish");
}

void AppDelegate::urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                                const platform::NetError& error) {
    if (request == sync_) sync_.reset();
    MessageBridge::show(error.code == platform::NetError::NotConnectedToInternet ? "亲，好像未连接网络哦"
                                                                                 : "亲，网络连接不畅");
}

// --- Specialty re-send.

void AppDelegate::setTheUserSpecialty() {
    const auto ids = platform::PropertyList::read(NTDataService::specialtyFilePath());
    if (!ids || !ids->is_array()) return;
    NTDataService::initTheService()->setPostSpecialtyWithData(*ids);
}

// --- URL cache object and clearing.

std::shared_ptr<URLCache> AppDelegate::shareCatch() {
    std::lock_guard guard(mutex_);
    if (!sharedCache_) sharedCache_ = URLCache::initWithMemoryCapacity(kURLCacheMemoryCapacity, 0, std::string());
    return sharedCache_;
}

void AppDelegate::dropALLHistory() {
    ReadPlist().removeAllList();
    URLCache::init()->removeAllCachedResponses();
}

void AppDelegate::releaseCaches() {
    std::shared_ptr<URLCache> cache;
    {
        std::lock_guard guard(mutex_);
        cache = sharedCache_;
        catchImageData_.reset();
    }
    if (cache) {
        cache->removeAllCachedResponses();
        cache->setMemoryCapacity(0);
        cache->setDiskCapacity(0);
    }
}

}  // namespace paperlark
