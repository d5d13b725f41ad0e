#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/data/ReplyStore.h"
#include "core/data/Services.h"
#include "core/data/SettingsFlags.h"
#include "core/net/FavoriteStore.h"

namespace paperlark {

// The application's services (core/data/Services.h) as a few objects it owns: the favourites, the reply and
// picture stores, the settings flags. Each operation passes to its object;
// the application delegate (app/AppDelegate.h) is one of these and adds the start-up and life cycle.
// Code below app/ that needs the services without the application (the request layer's tests) makes
// one of its own and installs it with installServices().
class AppServices : public AppShare {
public:
    AppServices();
    ~AppServices() override;

    FavoriteStore& favorites() { return *favorites_; }
    ReplyStore& replies() { return replies_; }
    SettingsFlags& settings() { return settings_; }

    // Network and screen.
    bool isConnect() override;
    // Whether pictures and uploads may load now: always when they may use any network, else on Wi-Fi.
    bool isWiFiConnect() override;
    bool deviceBounds() override;
    // No only for a screen mode of 320 by 640 pixels; yes without a mode.
    static bool deviceBoundsForMode(const std::optional<std::pair<int, int>>& pixels);

    // Settings flags.
    void writeVersionWith(bool hasNewVersion) override { settings_.writeVersionWith(hasNewVersion); }
    bool isHaveNewVersion() override { return settings_.isHaveNewVersion(); }
    void setLoadImageOn3GWith(bool wifiOnly) override { settings_.setLoadImageOn3GWith(wifiOnly); }
    bool isLoadImageOn3G() override { return settings_.isLoadImageOn3G(); }
    void setGetMessageWith(bool messagesOff) override { settings_.setGetMessageWith(messagesOff); }
    bool isGetMessage() override { return settings_.isGetMessage(); }
    void setBrightness(const std::string& key) override { settings_.setBrightness(key); }
    double getBrightness(const std::string& key) { return settings_.getBrightness(key); }
    bool isSpecialtySuccess() override { return settings_.isSpecialtySuccess(); }
    // Hands the specialties still waiting to be saved to the specialty save, without waiting for it
    // (none is sent while one is under way).
    void setTheUserSpecialty() override;
    void setgetMessage() override { settings_.setgetMessage(); }
    bool getMessage() override { return settings_.getMessage(); }

    // Small memory flags and values.
    void setWarnIsNotConnected(bool shown) override { settings_.setWarnIsNotConnected(shown); }
    bool warnIsNotConnected() override { return settings_.warnIsNotConnected(); }
    bool hasCycleContentHelp() override { return settings_.hasCycleContentHelp(); }
    void setCycleContentHelp(bool flag) override { settings_.setCycleContentHelp(flag); }
    void setLiteratureIdArray(const platform::Json& list) override { settings_.setLiteratureIdArray(list); }
    platform::Json literatureIdArray() override { return settings_.literatureIdArray(); }
    void setJournalCurrentSeg(long long index) override { settings_.setJournalCurrentSeg(index); }
    long long journalCurrentSeg() override { return settings_.journalCurrentSeg(); }
    bool isSKNULL() override { return settings_.isSKNULL(); }
    platform::UserDefaults& userDefaults() override { return settings_.userDefaults(); }
    std::any netWorkQueue() { return settings_.netWorkQueue(); }
    void setNetWorkQueue(std::any queue) { settings_.setNetWorkQueue(std::move(queue)); }

    // Favourites.
    void loadFavoriteData() override { favorites_->loadFavoriteData(); }
    bool isLoadingFavorites() { return favorites_->isLoadingFavorites(); }
    void cancelFavoritesRequest() { favorites_->cancelFavoritesRequest(); }
    void NeedReloadFav() override { favorites_->NeedReloadFav(); }
    void reloadAllData() override { favorites_->reloadAllData(); }
    void favoriteListArray(const platform::Json& items) override { favorites_->favoriteListArray(items); }
    platform::Json favoriteListArray() override { return favorites_->favoriteListArray(); }
    void favoriteArray(const platform::Json& ids) override { favorites_->favoriteArray(ids); }
    platform::Json favoriteArray() override { return favorites_->favoriteArray(); }
    bool hasFavoriteID(const std::string& itemUID) override { return favorites_->hasFavoriteID(itemUID); }
    void titlePicArray(const platform::Json& list) override { favorites_->titlePicArray(list); }
    void adPicArray(const platform::Json& list) override { favorites_->adPicArray(list); }
    platform::Json titlePicArray() override { return favorites_->titlePicArray(); }
    platform::Json adPicArray() override { return favorites_->adPicArray(); }

    // Reply, picture and URL caches, read marks.
    void catchRequestData(const platform::Json& value, const std::string& key) override {
        replies_.catchRequestData(value, key);
    }
    platform::Json catchRequestDataWithKey(const std::string& key) override {
        return replies_.catchRequestDataWithKey(key);
    }
    void catchImageData(const std::string& bytes, const std::string& key) override {
        replies_.catchImageData(bytes, key);
    }
    std::optional<std::string> catchImageDataWithKey(const std::string& key) override {
        return replies_.catchImageDataWithKey(key);
    }
    std::shared_ptr<URLCache> shareCatch() override { return replies_.shareCatch(); }
    void openDatabase() override { replies_.openDatabase(); }
    void closeDatabase() { replies_.closeDatabase(); }
    void readDic(const std::string& articleId) override { replies_.readDic(articleId); }
    bool hasRead(const std::string& articleId) override { return replies_.hasRead(articleId); }
    void writeReadHistoryWithID(const std::string& articleId, const std::string& listName) override {
        replies_.writeReadHistoryWithID(articleId, listName);
    }
    void dropALLHistory() { replies_.dropALLHistory(); }
    void releaseCaches() { replies_.releaseCaches(); }

private:
    SettingsFlags settings_;
    ReplyStore replies_;
    std::shared_ptr<FavoriteStore> favorites_;
};

// The application's log-out: the session logs out, then the favourites reload with the key that is left.
void logOutOfSession();

}  // namespace paperlark
