/*
 * Keeps the state an application's services and session would hold in one plain object that a test
 * fills in and reads back. Pages call it through the AppShare and Session interfaces, and the
 * calls land in counters, lists and flags, or get a fixed answer where no field stands behind
 * them. MeSession owns no state of its own but reads and changes the same MeShare, so a field
 * changed in the middle of a test shows at once through both interfaces. installMeShare has to run
 * before code that looks up the installed services or session.
 */
#pragma once

// A stand-in for the application delegate's services, for the me pages' tests: login state, the user's
// fields, the settings flags and the calls the pages make are plain fields.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/data/URLCache.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark::testing {

// Setters with an empty body drop what they are given, and their getters give a constant:
// setJournalCurrentSeg(3) still leaves journalCurrentSeg() at 0. A test that needs such a value
// back has to give it a field first.
class MeShare : public AppShare {
public:
    bool loggedIn = false;
    long long status = 1;
    bool connected = true;
    // Answers isWiFiConnect, apart from connected, so a test can have a connection without Wi-Fi
    // by clearing this one alone.
    bool picturesAllowed = true;
    // The call counters only go up; a test that wants to count from zero sets them back itself or
    // takes a new share.
    int setLoginCalls = 0;
    int reloadFavCalls = 0;
    std::vector<std::string> favourites;
    std::vector<std::string> reads;
    std::vector<std::string> brightnessKeys;
    long long userType = 0;
    std::optional<std::string> trueName, where, userID;
    int logoutCalls = 0;
    std::function<void()> onLogout;
    // Written from both sides: a test presets them, and the pages' own setters overwrite them.
    bool hasNewVersion = false, wifiOnly = false, messagesOff = false;
    std::string key = "device-key";

    bool deviceBounds() override { return true; }
    bool isConnect() override { return connected; }
    bool isWiFiConnect() override { return picturesAllowed; }
    // Repeats are kept: reading "a" twice leaves two entries, so the size of reads counts calls,
    // not different articles.
    void readDic(const std::string& articleId) override { reads.push_back(articleId); }
    bool hasRead(const std::string& articleId) override {
        return std::find(reads.begin(), reads.end(), articleId) != reads.end();
    }
    void setJournalCurrentSeg(long long index) override {}
    long long journalCurrentSeg() override { return 0; }
    // Replaces the whole list and skips entries that are not strings: ["a", 3, "b"] leaves "a" and
    // "b".
    void favoriteArray(const platform::Json& ids) override {
        favourites.clear();
        for (const auto& v : ids)
            if (v.is_string()) favourites.push_back(v.get<std::string>());
    }
    void titlePicArray(const platform::Json& list) override {}
    void adPicArray(const platform::Json& list) override {}
    // Starts from an explicit array, so having no favourites reads as an empty list and not as
    // null.
    platform::Json favoriteArray() override {
        platform::Json out = platform::Json::array();
        for (const auto& f : favourites) out.push_back(f);
        return out;
    }
    platform::Json titlePicArray() override { return nullptr; }
    platform::Json adPicArray() override { return nullptr; }
    void loadFavoriteData() override {}
    bool hasFavoriteID(const std::string& itemUID) override {
        for (const auto& id : favourites)
            if (id == itemUID) return true;
        return false;
    }
    // The process's own defaults, not part of this object: what is written there does not show in
    // the fields and stays when the share goes.
    platform::UserDefaults& userDefaults() override { return platform::UserDefaults::standard(); }
    void catchRequestData(const platform::Json& value, const std::string& key) override {}
    platform::Json catchRequestDataWithKey(const std::string& key) override { return nullptr; }
    void catchImageData(const std::string& bytes, const std::string& key) override {}
    std::optional<std::string> catchImageDataWithKey(const std::string& key) override { return std::nullopt; }
    std::shared_ptr<URLCache> shareCatch() override { return nullptr; }
    void reloadAllData() override {}
    void setWarnIsNotConnected(bool shown) override {}
    bool warnIsNotConnected() override { return false; }
    bool hasCycleContentHelp() override { return false; }
    void setCycleContentHelp(bool flag) override {}
    void setLiteratureIdArray(const platform::Json& list) override {}
    platform::Json literatureIdArray() override { return nullptr; }
    void openDatabase() override {}
    void setBrightness(const std::string& key) override { brightnessKeys.push_back(key); }
    void favoriteListArray(const platform::Json& items) override {}
    platform::Json favoriteListArray() override { return nullptr; }
    bool isSKNULL() override { return false; }
    void setgetMessage() override {}
    bool getMessage() override { return false; }
    void NeedReloadFav() override { ++reloadFavCalls; }
    bool isSpecialtySuccess() override { return false; }
    void setTheUserSpecialty() override {}
    void writeVersionWith(bool value) override { hasNewVersion = value; }
    bool isHaveNewVersion() override { return hasNewVersion; }
    // Stored as passed, without inversion, although the field's name reads the other way from the
    // method's.
    void setLoadImageOn3GWith(bool value) override { wifiOnly = value; }
    bool isLoadImageOn3G() override { return wifiOnly; }
    void setGetMessageWith(bool value) override { messagesOff = value; }
    bool isGetMessage() override { return messagesOff; }
    void writeReadHistoryWithID(const std::string& articleId, const std::string& listName) override {}
};

// The session part of the stand-in: its answers are the share's fields.
class MeSession : public Session {
public:
    // share must not be null, since the methods use it unchecked; installMeShare tests it before
    // building a session. Holding it here keeps the fields alive as long as the session.
    explicit MeSession(std::shared_ptr<MeShare> share) : share_(std::move(share)) {}
    // As the session does, an empty key reads "null".
    std::string getSessionKey() override { return share_->key.empty() ? "null" : share_->key; }
    std::optional<std::string> storedSessionKey() override { return share_->key; }
    std::string ensureSessionKey() override { return getSessionKey(); }
    // Counts the call only. loggedIn stays as the test set it.
    void setLogin() override { ++share_->setLoginCalls; }
    bool isLoggedIn() override { return share_->loggedIn; }
    // loggedIn is cleared before the callback runs, so onLogout already sees a logged-out session.
    // The callback is optional.
    void logout() override {
        ++share_->logoutCalls;
        share_->loggedIn = false;
        if (share_->onLogout) share_->onLogout();
    }
    long long getUserStatus() override { return share_->status; }
    bool isCanSSO() override { return false; }
    long long getUserType() override { return share_->userType; }
    std::optional<std::string> getUserID() override { return share_->userID; }
    std::optional<std::string> getUserEmail() override { return std::nullopt; }
    std::optional<std::string> getUserName() override { return std::nullopt; }
    std::optional<std::string> getUserMobile() override { return std::nullopt; }
    std::optional<std::string> getUserTrueName() override { return share_->trueName; }
    std::optional<std::string> getUserHospitalOrUniversity() override { return share_->where; }

private:
    std::shared_ptr<MeShare> share_;
};

// Installs share as the application's services and its fields as the session; null removes both.
inline void installMeShare(const std::shared_ptr<MeShare>& share) {
    installServices(share);
    Session::install(share ? std::make_shared<MeSession>(share) : nullptr);
}

}  // namespace paperlark::testing
