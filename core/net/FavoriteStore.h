#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data/Session.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The user's favourites (items and their ids), the wallpaper and advertisement picture lists, and the
// favourites request. Lists are JSON arrays, empty until the first reply.
//
// Main thread only (screens, and request replies on the main loop), which every operation asserts.
class FavoriteStore : public std::enable_shared_from_this<FavoriteStore> {
public:
    // credentials gives what each favourites request carries of the session, asked when the request starts.
    static std::shared_ptr<FavoriteStore> create(std::function<RequestCredentials()> credentials);
    ~FavoriteStore();

    // Told when the favourites request fails (the application shows a short message).
    void setFailureHandler(std::function<void(const platform::NetError&)> handler);

    // Starts the favourites request, cancelling one still under way.
    void loadFavoriteData();
    bool isLoadingFavorites();
    void cancelFavoritesRequest();
    void NeedReloadFav();
    // For a list showing the favourites, so that one log-in asks for them once: while the favourites
    // request is under way, its answer is the list's too; an answer no list has shown yet (the favourites
    // a log-in asked for) is handed over at once, once. Otherwise nothing: the list asks itself.
    // answer hears the reply, or the short message of the request's failure. Returns what stops the
    // wait (answer is then never heard), or null when the list must ask itself.
    using FavoritesAnswer = std::function<void(const platform::Json& reply, const std::optional<std::string>& failure)>;
    std::function<void()> shareFavoritesAnswer(FavoritesAnswer answer);
    // Reloads, except within a week of the last reload while there are advertisement pictures but no
    // wallpaper pictures.
    void reloadAllData();

    // Changes of the user's favourites. Each is announced once, after the change ("favoriteFinish", no
    // object): every list showing favourite marks redraws them through hasFavoriteID.
    // The favourites as a reply listed them (items with "itemUID"): they and their ids replace the ones held.
    void changeFavorites(const platform::Json& items);
    // The favourite ids as a reply to an added or removed favourite gave them.
    void changeFavoriteIds(const platform::Json& ids);
    // One favourite removed (a removal accepted without a list): its item and its id go, the others stay.
    void removeFavorite(const std::string& itemUID);

    // The lists as they are, set without an announcement: what a screen showing the favourites received
    // (that screen is what would reload on the announcement), or what came with other data.
    // Replaces the items; their ids become the favourite ids.
    void favoriteListArray(const platform::Json& items);
    platform::Json favoriteListArray();
    void favoriteArray(const platform::Json& ids);
    platform::Json favoriteArray();
    bool hasFavoriteID(const std::string& itemUID);
    void titlePicArray(const platform::Json& list);
    void adPicArray(const platform::Json& list);
    platform::Json titlePicArray();
    platform::Json adPicArray();

private:
    explicit FavoriteStore(std::function<RequestCredentials()> credentials);
    // The favourites request's answers: a reply changes the favourites (announced), a failure goes to
    // the failure handler. Its stored reply is not used.
    void favoritesArrived(const platform::Json& reply);
    void favoritesFailed(const platform::NetError& error);
    static void announceChange();
    // Tells the lists waiting for the request's answer.
    void answerWaiting(const platform::Json& reply, const std::optional<std::string>& failure);

    std::function<RequestCredentials()> credentials_;
    std::function<void(const platform::NetError&)> onFailure_;
    platform::Json favoriteListArray_ = platform::Json::array();
    platform::Json favoriteArrayId_ = platform::Json::array();
    platform::Json favoriteArray_ = platform::Json::array();
    std::optional<double> requestDate_;
    platform::Json tpicArray_;
    platform::Json apicArray_;
    std::shared_ptr<SyncConnection> sync_;  // the favourites request in flight
    std::vector<std::pair<unsigned long, FavoritesAnswer>> waiting_;
    unsigned long nextWaiting_ = 0;
    std::optional<platform::Json> unshown_;  // the request's last reply, until a list shows it
};

}  // namespace paperlark
