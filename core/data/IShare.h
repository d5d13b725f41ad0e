#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace platform {
class UserDefaults;
}

namespace paperlark {

class URLCache;

// The application delegate's services to the host screens and the request layer (the login state is
// the session's, core/data/Session.h): network tests, favourites, the reply and picture stores, read marks and small
// flags. Lists are JSON arrays. The application delegate (app/AppDelegate.h) implements it; code below app/ reaches it
// through sharedShare().
class IShare {
public:
    virtual ~IShare() = default;

    virtual bool deviceBounds() = 0;
    virtual bool isConnect() = 0;
    virtual bool isWiFiConnect() = 0;

    virtual void readDic(const std::string& articleId) = 0;
    virtual bool hasRead(const std::string& articleId) = 0;

    virtual void setJournalCurrentSeg(long long index) = 0;
    virtual long long journalCurrentSeg() = 0;

    virtual void favoriteArray(const platform::Json& ids) = 0;
    virtual void titlePicArray(const platform::Json& list) = 0;
    virtual void adPicArray(const platform::Json& list) = 0;
    virtual platform::Json favoriteArray() = 0;
    virtual platform::Json titlePicArray() = 0;
    virtual platform::Json adPicArray() = 0;
    virtual void loadFavoriteData() = 0;
    virtual bool hasFavoriteID(const std::string& itemUID) = 0;

    virtual platform::UserDefaults& userDefaults() = 0;

    // The reply store: parsed replies by cache key, kept in the user defaults (null value removes).
    virtual void catchRequestData(const platform::Json& value, const std::string& key) = 0;
    virtual platform::Json catchRequestDataWithKey(const std::string& key) = 0;  // null when none
    virtual void catchImageData(const std::string& bytes, const std::string& key) = 0;
    virtual std::optional<std::string> catchImageDataWithKey(const std::string& key) = 0;
    virtual std::shared_ptr<URLCache> shareCatch() = 0;
    virtual void reloadAllData() = 0;

    virtual void setWarnIsNotConnected(bool shown) = 0;
    virtual bool warnIsNotConnected() = 0;
    virtual bool hasCycleContentHelp() = 0;
    virtual void setCycleContentHelp(bool flag) = 0;
    virtual void setLiteratureIdArray(const platform::Json& list) = 0;
    virtual platform::Json literatureIdArray() = 0;

    virtual void openDatabase() = 0;

    virtual void setBrightness(const std::string& key) = 0;

    virtual void favoriteListArray(const platform::Json& items) = 0;
    virtual platform::Json favoriteListArray() = 0;

    virtual bool isSKNULL() = 0;
    virtual void setgetMessage() = 0;
    virtual bool getMessage() = 0;

    virtual void NeedReloadFav() = 0;

    virtual bool isSpecialtySuccess() = 0;
    virtual void setTheUserSpecialty() = 0;
};

}  // namespace paperlark
