#include "core/net/FavoriteStore.h"

#include <cmath>
#include <set>

#include "core/data/Notifications.h"
#include "core/net/NTDataService.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kWhat = "the favourites";
constexpr const char* kFavoritesMethod = "GetLiteratureListByUserFav";

Json copyOfList(const Json& list) {
    return list.is_array() ? list : Json::array();
}

bool isEmptyList(const Json& list) {
    return !list.is_array() || list.empty();
}

}  // namespace

std::shared_ptr<FavoriteStore> FavoriteStore::create(std::function<Session*()> who) {
    return std::shared_ptr<FavoriteStore>(new FavoriteStore(std::move(who)));
}

FavoriteStore::FavoriteStore(std::function<Session*()> who) : who_(std::move(who)) {}

// A request must not outlive its store (it keeps itself alive while it runs).
FavoriteStore::~FavoriteStore() {
    if (sync_) sync_->requestCancel();
}

void FavoriteStore::setFailureHandler(std::function<void(const platform::NetError&)> handler) {
    onFailure_ = std::move(handler);
}

// --- The favourites request.

void FavoriteStore::startRequest() {
    Json params{{"m", kFavoritesMethod}};
    Session* who = who_ ? who_() : nullptr;
    if (sync_) sync_->requestCancel();
    sync_.reset();
    stored_ = Json();
    syncUser_ = currentUser();
    SyncAnswers answers;
    answers.cached = [this](const Json& stored) { stored_ = stored; };
    answers.succeeded = [this, sentFor = syncUser_](const Json& reply) { favoritesArrived(reply, sentFor); };
    answers.failed = [this](const platform::NetError& error) { favoritesFailed(error); };
    if (who) {
        // A device without a key has the request wait for the device's registration.
        sync_ = SyncConnection::initWithParams(params, ServletAddress::literature(), *who, weak_from_this(),
                                               std::move(answers));
        return;
    }
    params["sessionKey"] = "null";
    sync_ = SyncConnection::initWithParams(params, ServletAddress::literature(), weak_from_this(), std::move(answers));
}

void FavoriteStore::loadFavoriteData() {
    platform::assertMainThread(kWhat);
    reloading_ = true;
    unshown_.reset();
    startRequest();
}

bool FavoriteStore::isLoadingFavorites() {
    platform::assertMainThread(kWhat);
    return sync_ != nullptr;
}

void FavoriteStore::cancelFavoritesRequest() {
    platform::assertMainThread(kWhat);
    reloading_ = false;
    if (!waiting_.empty()) return;
    if (sync_) sync_->requestCancel();
    sync_.reset();
}

void FavoriteStore::NeedReloadFav() {
    loadFavoriteData();
}

std::function<void()> FavoriteStore::askFavorites(SyncAnswers answers) {
    platform::assertMainThread(kWhat);
    if (!sync_) startRequest();
    const Json stored = stored_;
    auto cached = answers.cached;
    auto stop = wait(std::move(answers));
    if (!stored.is_null() && cached) cached(stored);
    return stop;
}

std::function<void()> FavoriteStore::askFavoritesPage(NTDataService::Completion done,
                                                      NTDataService::CachedReply cached) {
    platform::assertMainThread(kWhat);
    if (!done) return [] {};
    if (sync_ && reloading_) {
        // The reload's reply, read as the page's own request would read it.
        std::weak_ptr<FavoriteStore> weak = weak_from_this();
        SyncAnswers answers;
        answers.succeeded = [weak, done](const Json& reply) {
            if (auto store = weak.lock()) store->unshown_.reset();
            std::optional<std::string> failure;
            if (!isReplyEnvelope(reply))
                failure = NTDataService::kFailureMessage;
            else if (!RequestForm::succeeded(reply))
                failure = NTDataService::refusalMessage(reply);
            done({reply, failure});
        };
        answers.failed = [done](const platform::NetError& error) {
            done({Json(), NTDataService::failureMessage(error.code)});
        };
        return wait(std::move(answers));
    }
    if (unshown_) {
        const Json reply = std::exchange(unshown_, std::nullopt).value_or(Json());
        done({reply, std::nullopt});
        return [] {};
    }
    // The list the page's own request brings is the user's favourites as the service has them now.
    std::weak_ptr<FavoriteStore> weak = weak_from_this();
    auto heard = [weak, sentFor = currentUser(), done = std::move(done)](const NTDataService::Outcome& outcome) {
        auto store = weak.lock();
        if (store && outcome.succeeded() && store->speaksForTheUser(sentFor)) {
            const auto list = outcome.reply.find("obj");
            if (list != outcome.reply.end() && list->is_array()) store->listReceived(*list);
        }
        done(outcome);
    };
    auto service = NTDataService::initTheService();
    service->DataServiceWithParams({{"m", kFavoritesMethod}}, ServletAddress::literature(), std::move(heard),
                                   std::move(cached));
    return [service] { service->requestCancel(); };
}

std::function<void()> FavoriteStore::wait(SyncAnswers answers) {
    const unsigned long id = ++nextWaiting_;
    waiting_.emplace_back(id, std::move(answers));
    std::weak_ptr<FavoriteStore> weak = weak_from_this();
    return [weak, id] {
        if (auto store = weak.lock()) store->stopWaiting(id);
    };
}

void FavoriteStore::stopWaiting(unsigned long id) {
    platform::assertMainThread(kWhat);
    std::erase_if(waiting_, [id](const auto& entry) { return entry.first == id; });
    // A request only lists wanted goes with the last of them.
    if (waiting_.empty() && !reloading_ && sync_) {
        sync_->requestCancel();
        sync_.reset();
    }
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
void FavoriteStore::favoritesArrived(const Json& reply, const std::string& sentFor) {
    platform::assertMainThread(kWhat);
    sync_.reset();
    const auto keep = shared_from_this();
    const bool reload = std::exchange(reloading_, false);
    // A reload's accepted reply waits for a list to show it.
    if (reload && isReplyEnvelope(reply) && RequestForm::succeeded(reply)) unshown_ = reply;
    for (const auto& entry : std::exchange(waiting_, {}))
        if (entry.second.succeeded) entry.second.succeeded(reply);
    // A body that is not an envelope says nothing about the favourites: keep the ones we have. Nor does
    // an acceptance without the list it stands for, or a reply for a user no longer logged in.
    if (!isReplyEnvelope(reply) || !speaksForTheUser(sentFor)) return;
    const bool hasList = reply.contains("obj") && reply["obj"].is_array();
    if (!reload) {
        // Asked for a list: the favourites as the service has them now.
        if (hasList && RequestForm::succeeded(reply)) listReceived(reply["obj"]);
        return;
    }
    // The store's own reload: a refusal empties them.
    if (!hasList && platform::jsonBool(reply["resultObj"], "result")) return;
    changeFavorites(platform::jsonArray(reply, "obj"));
}

void FavoriteStore::favoritesFailed(const platform::NetError& error) {
    platform::assertMainThread(kWhat);
    // Online, a reload that never went for want of the device's key failed with the registration, which
    // the screen waiting for that key says: the application does not say it again over that screen.
    const bool itsOwn = !sync_ || sync_->wentOut() || error.code == platform::NetError::NotConnectedToInternet;
    sync_.reset();
    const auto keep = shared_from_this();
    const bool reload = std::exchange(reloading_, false);
    for (const auto& entry : std::exchange(waiting_, {}))
        if (entry.second.failed) entry.second.failed(error);
    if (reload && onFailure_ && itsOwn) onFailure_(error);
}

std::string FavoriteStore::currentUser() {
    Session* who = who_ ? who_() : nullptr;
    return who ? who->loggedInUserID() : std::string();
}

bool FavoriteStore::speaksForTheUser(const std::string& sentFor) {
    return currentUser() == sentFor;
}

// --- A favourite's change.

void FavoriteStore::submitFavorite(const std::string& itemUID, bool adding, const std::weak_ptr<void>& owner,
                                   SyncAnswers answers) {
    platform::assertMainThread(kWhat);
    Session* who = who_ ? who_() : nullptr;
    Json params = {{"m", "SubmitUserFavData"}, {"groupName", "literature"}, {"uid", itemUID}};
    if (!adding) params["type"] = "cancel";
    // The store owns the request: the screen that asked may be gone when the answer comes, and what the
    // service did then must still show in every list.
    std::weak_ptr<FavoriteStore> weak = weak_from_this();
    SyncAnswers heard;
    // Once the reader it was sent for has gone (a log-out, another log-in), its answer changes nothing
    // and the screen that asked hears nothing of it.
    heard.succeeded = [weak, itemUID, adding, sentFor = currentUser(), owner,
                       told = std::move(answers.succeeded)](const Json& reply) {
        auto store = weak.lock();
        if (!store || !store->speaksForTheUser(sentFor)) return;
        store->favoriteAnswered(reply, itemUID, adding);
        if (told && owner.lock()) told(reply);
    };
    heard.failed = [weak, sentFor = currentUser(), owner,
                    told = std::move(answers.failed)](const platform::NetError& error) {
        auto store = weak.lock();
        if (!store || !store->speaksForTheUser(sentFor)) return;
        if (told && owner.lock()) told(error);
    };
    if (who)
        SetService::initWithParams(params, *who, weak_from_this(), std::move(heard));
    else
        SetService::initWithParams(params, weak_from_this(), std::move(heard));
}

void FavoriteStore::favoriteAnswered(const Json& reply, const std::string& itemUID, bool adding) {
    platform::assertMainThread(kWhat);
    // The reply's list is the user's favourites after the request, refused or not. A refusal without
    // a list says nothing about them, so they stay as they were.
    const auto list = reply.is_object() ? reply.find("obj") : reply.end();
    if (reply.is_object() && list != reply.end() && list->is_array()) {
        unshown_.reset();
        changeFavorites(*list);
        return;
    }
    if (platform::jsonInt(platform::jsonObject(reply, "resultObj"), "result") != 1) return;
    // Accepted without the list: a removal takes only that one off; after an addition the list is
    // asked for, as nothing says what else it holds.
    if (adding)
        loadFavoriteData();
    else
        removeFavorite(itemUID);
}

void FavoriteStore::listReceived(const Json& items) {
    platform::assertMainThread(kWhat);
    std::set<std::string> before;
    for (const auto& id : favoriteArray_) before.insert(platform::jsonTextValue(id).value_or(""));
    favoriteListArray(items);
    std::set<std::string> after;
    for (const auto& id : favoriteArray_) after.insert(platform::jsonTextValue(id).value_or(""));
    if (after != before) announceChange();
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
