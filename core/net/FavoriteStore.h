#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The user's favourites (items and their ids), the wallpaper and advertisement picture lists, and the
// favourites request: the one code that asks the service for the favourites list. Its own reload changes
// the favourites; a list showing them asks the store (askFavorites, askFavoritesPage) and shows the answer.
// Lists are JSON arrays, empty until the first reply.
//
// Main thread only (screens, and request replies on the main loop), which every operation asserts.
class FavoriteStore : public std::enable_shared_from_this<FavoriteStore> {
public:
    // who gives the session each favourites request speaks for, asked when the request starts (null: none,
    // and the request carries no key).
    static std::shared_ptr<FavoriteStore> create(std::function<Session*()> who);
    ~FavoriteStore();

    // Told when the favourites request fails (the application shows a short message); not, online, for a
    // reload that never went because the device's registration brought no key.
    void setFailureHandler(std::function<void(const platform::NetError&)> handler);

    // The store's own reload: starts the favourites request, replacing one still under way (the lists
    // waiting for that one hear this one's answer). Its reply changes the favourites (announced), its
    // failure goes to the failure handler.
    void loadFavoriteData();
    // Whether a favourites request is under way.
    bool isLoadingFavorites();
    // The store's own reload is no longer wanted: the request stops, unless lists wait for its answer (it
    // then answers them and changes nothing).
    void cancelFavoritesRequest();
    void NeedReloadFav();
    // For a list that reads the reply itself (the favourites screen, their editing screen): the request
    // under way answers it too, else one starts. answers.cached hears at once the reply an earlier request
    // left in the reply store (when there is one), then succeeded the parsed reply (null when the body was
    // not JSON) or failed the transport error. The favourites held stay as they are. Returns what stops
    // the wait (no answer follows); a request that only lists waited for stops with the last of them.
    std::function<void()> askFavorites(SyncAnswers answers);
    // For the My-literature tab's page, as the data service answers a list page (the stored page first;
    // each item kept for the article page; offline, the failure at once): while the store's own reload is
    // under way its answer is the page's too, and a reload's answer no list has shown yet (the favourites
    // a log-in asked for) is handed over at once, once, so that one log-in asks for them once. Returns
    // what stops the wait.
    std::function<void()> askFavoritesPage(NTDataService::Completion done, NTDataService::CachedReply cached);
    // Reloads, except within a week of the last reload while there are advertisement pictures but no
    // wallpaper pictures.
    void reloadAllData();

    // Adds (adding) or removes one favourite on the service, for the logged-in user. The answer changes
    // the favourites whatever became of the screen that asked: a list in it (refused or not) replaces
    // them; an acceptance without one takes the removed one off, or has the list asked for after an
    // addition. Then answers hears it, only while owner lives (the cached part is never used).
    // An answer that comes once the reader it was sent for has gone changes nothing and is heard by nobody.
    void submitFavorite(const std::string& itemUID, bool adding, const std::weak_ptr<void>& owner, SyncAnswers answers);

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
    explicit FavoriteStore(std::function<Session*()> who);
    // Sends the favourites request, replacing one under way (whose waiting lists stay).
    void startRequest();
    // The favourites request's answers: the waiting lists hear them; for the store's own reload a reply
    // changes the favourites (announced) and a failure goes to the failure handler.
    void favoritesArrived(const platform::Json& reply, const std::string& sentFor);
    void favoritesFailed(const platform::NetError& error);
    static void announceChange();
    // Whom a request of the user's speaks for now: the user logged in ("" logged out or without a session). A
    // log-out changes it at once, before the device's fresh key has come; a request waiting for that key
    // still speaks for the reader who asked.
    std::string currentUser();
    // Whether an answer to a request sent for sentFor (its currentUser) speaks for the user logged in now.
    bool speaksForTheUser(const std::string& sentFor);
    // A favourites list the service sent for the user: it replaces the favourites, announced when
    // their ids changed.
    void listReceived(const platform::Json& items);
    // What a favourite's change answered changes of the favourites.
    void favoriteAnswered(const platform::Json& reply, const std::string& itemUID, bool adding);
    // Adds a list waiting for the request under way; what it returns takes it off.
    std::function<void()> wait(SyncAnswers answers);
    void stopWaiting(unsigned long id);

    std::function<Session*()> who_;
    std::function<void(const platform::NetError&)> onFailure_;
    platform::Json favoriteListArray_ = platform::Json::array();
    platform::Json favoriteArrayId_ = platform::Json::array();
    platform::Json favoriteArray_ = platform::Json::array();
    std::optional<double> requestDate_;
    platform::Json tpicArray_;
    platform::Json apicArray_;
    std::shared_ptr<SyncConnection> sync_;  // the favourites request in flight
    bool reloading_ = false;                // sync_ is the store's own reload
    platform::Json stored_;                 // the stored reply sync_ found when it started (null: none)
    std::string syncUser_;                  // whom sync_ was asked for
    std::vector<std::pair<unsigned long, SyncAnswers>> waiting_;
    unsigned long nextWaiting_ = 0;
    std::optional<platform::Json> unshown_;  // the last reload's reply, until a list shows it
};

}  // namespace paperlark
