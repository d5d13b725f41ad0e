#include "core/net/FavoriteStore.h"

#include <cmath>

#include "core/data/Notifications.h"
#include "core/net/NTDataService.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kWhat = "the favourites";

Json copyOfList(const Json& list) {
    return list.is_array() ? list : Json::array();
}

bool isEmptyList(const Json& list) {
    return !list.is_array() || list.empty();
}

}  // namespace

std::shared_ptr<FavoriteStore> FavoriteStore::create(std::function<RequestCredentials()> credentials) {
    return std::shared_ptr<FavoriteStore>(new FavoriteStore(std::move(credentials)));
}

FavoriteStore::FavoriteStore(std::function<RequestCredentials()> credentials) : credentials_(std::move(credentials)) {}

// A request must not outlive its store (it keeps itself alive while it runs).
FavoriteStore::~FavoriteStore() {
    if (sync_) sync_->requestCancel();
}

void FavoriteStore::setFailureHandler(std::function<void(const platform::NetError&)> handler) {
    onFailure_ = std::move(handler);
}

// --- The favourites request.

void FavoriteStore::loadFavoriteData() {
    platform::assertMainThread(kWhat);
    const Json params{{"m", "GetLiteratureListByUserFav"}};
    const RequestCredentials who = credentials_ ? credentials_() : RequestCredentials{"null", ""};
    cancelFavoritesRequest();
    unshown_.reset();
    SyncAnswers answers;
    answers.succeeded = [this](const Json& reply) { favoritesArrived(reply); };
    answers.failed = [this](const platform::NetError& error) { favoritesFailed(error); };
    sync_ =
        SyncConnection::initWithParams(params, ServletAddress::literature(), who, weak_from_this(), std::move(answers));
}

bool FavoriteStore::isLoadingFavorites() {
    platform::assertMainThread(kWhat);
    return sync_ != nullptr;
}

void FavoriteStore::cancelFavoritesRequest() {
    platform::assertMainThread(kWhat);
    if (sync_) sync_->requestCancel();
    sync_.reset();
}

void FavoriteStore::NeedReloadFav() {
    loadFavoriteData();
}

std::function<void()> FavoriteStore::shareFavoritesAnswer(FavoritesAnswer answer) {
    platform::assertMainThread(kWhat);
    if (!answer) return nullptr;
    if (sync_) {
        const unsigned long id = ++nextWaiting_;
        waiting_.emplace_back(id, std::move(answer));
        std::weak_ptr<FavoriteStore> weak = weak_from_this();
        return [weak, id] {
            if (auto store = weak.lock())
                std::erase_if(store->waiting_, [id](const auto& entry) { return entry.first == id; });
        };
    }
    if (!unshown_) return nullptr;
    const Json reply = *unshown_;
    unshown_.reset();
    answer(reply, std::nullopt);
    return [] {};
}

void FavoriteStore::answerWaiting(const Json& reply, const std::optional<std::string>& failure) {
    const auto waiting = std::exchange(waiting_, {});
    if (!waiting.empty()) unshown_.reset();
    for (const auto& entry : waiting) entry.second(reply, failure);
}

void FavoriteStore::reloadAllData() {
    platform::assertMainThread(kWhat);
    const double now = platform::DateFormat::now();
    if (requestDate_) {
        const double days = std::floor((now - *requestDate_) / 86400.0);
        if (isEmptyList(titlePicArray()) && !isEmptyList(adPicArray()) && days <= 7) return;
    }
    requestDate_ = now;
    loadFavoriteData();
}

// Only the running request answers: a cancelled one calls nothing back.
void FavoriteStore::favoritesArrived(const Json& reply) {
    platform::assertMainThread(kWhat);
    sync_.reset();
    const auto keep = shared_from_this();
    // As a list's own request would read it.
    std::optional<std::string> failure;
    if (!isReplyEnvelope(reply))
        failure = NTDataService::kFailureMessage;
    else if (!RequestForm::succeeded(reply))
        failure = RequestForm::reason(reply).value_or("");
    if (!failure) unshown_ = reply;
    answerWaiting(reply, failure);
    // A body that is not an envelope says nothing about the favourites: keep the ones we have. Nor does
    // an acceptance without the list it stands for. A refusal empties them.
    if (!isReplyEnvelope(reply)) return;
    const bool hasList = reply.contains("obj") && reply["obj"].is_array();
    if (!hasList && platform::jsonBool(reply["resultObj"], "result")) return;
    changeFavorites(platform::jsonArray(reply, "obj"));
}

void FavoriteStore::favoritesFailed(const platform::NetError& error) {
    platform::assertMainThread(kWhat);
    sync_.reset();
    const auto keep = shared_from_this();
    answerWaiting(Json(), NTDataService::failureMessage(error.code));
    if (onFailure_) onFailure_(error);
}

// --- Changes, announced.

void FavoriteStore::announceChange() {
    platform::NotificationCenter::defaultCenter()->post(notifications::kFavoritesChanged);
}

void FavoriteStore::changeFavorites(const Json& items) {
    favoriteListArray(items);
    announceChange();
}

void FavoriteStore::changeFavoriteIds(const Json& ids) {
    unshown_.reset();
    favoriteArray(ids);
    announceChange();
}

void FavoriteStore::removeFavorite(const std::string& itemUID) {
    platform::assertMainThread(kWhat);
    unshown_.reset();
    Json ids = Json::array();
    for (const auto& id : favoriteArray_)
        if (platform::jsonTextValue(id).value_or("") != itemUID) ids.push_back(id);
    Json items = Json::array();
    for (const auto& item : favoriteListArray_)
        if (platform::jsonText(item, "itemUID").value_or("") != itemUID) items.push_back(item);
    favoriteArray(ids);
    favoriteListArray_ = std::move(items);
    announceChange();
}

// --- The lists.

void FavoriteStore::favoriteListArray(const Json& items) {
    platform::assertMainThread(kWhat);
    favoriteListArray_ = copyOfList(items);
    Json ids = Json::array();
    for (const auto& item : favoriteListArray_) {
        if (item.is_object() && item.contains("itemUID")) ids.push_back(item["itemUID"]);
    }
    favoriteArray(ids);
}

Json FavoriteStore::favoriteListArray() {
    platform::assertMainThread(kWhat);
    return favoriteListArray_;
}

void FavoriteStore::favoriteArray(const Json& ids) {
    platform::assertMainThread(kWhat);
    favoriteArrayId_ = copyOfList(ids);
    favoriteArray_ = copyOfList(ids);
}

Json FavoriteStore::favoriteArray() {
    platform::assertMainThread(kWhat);
    return favoriteArray_;
}

bool FavoriteStore::hasFavoriteID(const std::string& itemUID) {
    platform::assertMainThread(kWhat);
    if (favoriteArrayId_.empty()) return false;
    for (const auto& id : favoriteArray_) {
        if (id.is_string() && id.get<std::string>() == itemUID) return true;
    }
    for (const auto& id : favoriteArrayId_) {
        if (platform::jsonTextValue(id) == itemUID) return true;
    }
    return false;
}

void FavoriteStore::titlePicArray(const Json& list) {
    platform::assertMainThread(kWhat);
    tpicArray_ = copyOfList(list);
}

void FavoriteStore::adPicArray(const Json& list) {
    platform::assertMainThread(kWhat);
    apicArray_ = copyOfList(list);
}

Json FavoriteStore::titlePicArray() {
    platform::assertMainThread(kWhat);
    return tpicArray_.is_null() ? Json::array() : tpicArray_;
}

Json FavoriteStore::adPicArray() {
    platform::assertMainThread(kWhat);
    return apicArray_.is_null() ? Json::array() : apicArray_;
}

}  // namespace paperlark
