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

// The application's narrow services besides the session (core/data/Session.h). The application's
// services object (core/net/AppServices.h) offers each; code reaches one through its accessor in
// `services`, which answers null before the application's services are installed (a bare screen).
// Lists are JSON arrays.

// The reader's favourites and the lists loaded with them.
class FavoritesService {
public:
    virtual ~FavoritesService() = default;
    virtual void loadFavoriteData() = 0;
    virtual void NeedReloadFav() = 0;
    virtual void reloadAllData() = 0;
    virtual void favoriteArray(const platform::Json& ids) = 0;
    virtual platform::Json favoriteArray() = 0;
    virtual bool hasFavoriteID(const std::string& itemUID) = 0;
    virtual void favoriteListArray(const platform::Json& items) = 0;
    virtual platform::Json favoriteListArray() = 0;
    virtual void titlePicArray(const platform::Json& list) = 0;
    virtual platform::Json titlePicArray() = 0;
    virtual void adPicArray(const platform::Json& list) = 0;
    virtual platform::Json adPicArray() = 0;
};

// Parsed replies and fetched pictures by cache key, the shared URL cache, read marks and read history.
class ReplyCacheService {
public:
    virtual ~ReplyCacheService() = default;
    // Parsed replies, kept in the user defaults (null value removes).
    virtual void catchRequestData(const platform::Json& value, const std::string& key) = 0;
    virtual platform::Json catchRequestDataWithKey(const std::string& key) = 0;  // null when none
    virtual void catchImageData(const std::string& bytes, const std::string& key) = 0;
    virtual std::optional<std::string> catchImageDataWithKey(const std::string& key) = 0;
    virtual std::shared_ptr<URLCache> shareCatch() = 0;
    virtual void openDatabase() = 0;
    virtual void readDic(const std::string& articleId) = 0;
    virtual bool hasRead(const std::string& articleId) = 0;
    virtual void writeReadHistoryWithID(const std::string& articleId, const std::string& listName) = 0;
};

// The settings flags of the settings file and the small values kept in memory.
class SettingsService {
public:
    virtual ~SettingsService() = default;
    virtual void writeVersionWith(bool hasNewVersion) = 0;
    virtual bool isHaveNewVersion() = 0;
    virtual void setLoadImageOn3GWith(bool wifiOnly) = 0;
    virtual bool isLoadImageOn3G() = 0;
    virtual void setGetMessageWith(bool messagesOff) = 0;
    virtual bool isGetMessage() = 0;
    virtual void setgetMessage() = 0;
    virtual bool getMessage() = 0;
    virtual void setBrightness(const std::string& key) = 0;
    virtual bool isSpecialtySuccess() = 0;
    virtual void setTheUserSpecialty() = 0;
    virtual void setWarnIsNotConnected(bool shown) = 0;
    virtual bool warnIsNotConnected() = 0;
    virtual bool hasCycleContentHelp() = 0;
    virtual void setCycleContentHelp(bool flag) = 0;
    virtual void setLiteratureIdArray(const platform::Json& list) = 0;
    virtual platform::Json literatureIdArray() = 0;
    virtual void setJournalCurrentSeg(long long index) = 0;
    virtual long long journalCurrentSeg() = 0;
    virtual bool isSKNULL() = 0;
    virtual platform::UserDefaults& userDefaults() = 0;
};

// The network and the screen the application runs on.
class DeviceState {
public:
    virtual ~DeviceState() = default;
    virtual bool isConnect() = 0;
    // Whether pictures and uploads may load now.
    virtual bool isWiFiConnect() = 0;
    virtual bool deviceBounds() = 0;
};

// What the one application services object offers.
class AppShare : public FavoritesService, public ReplyCacheService, public SettingsService, public DeviceState {};

// Installed by the application delegate (AppDelegate::init) or a test; null removes.
void installServices(std::shared_ptr<AppShare> services);
// Whether the application's services are installed.
bool servicesInstalled();

namespace services {
std::shared_ptr<FavoritesService> favorites();
std::shared_ptr<ReplyCacheService> replyCache();
std::shared_ptr<SettingsService> settings();
std::shared_ptr<DeviceState> device();

// Online by the device state; before the application's services are installed, by the platform's
// reachability.
bool isConnect();
// Whether the item was read, and whether it is a favourite; no before the services are installed and
// for an empty id.
bool hasRead(const std::string& itemUID);
bool hasFavoriteID(const std::string& itemUID);
// The step that re-sends a list of fields of medicine still waiting to be saved (a save that failed):
// online and not saved yet, the settings' save sends it again without waiting (nothing when no list
// waits or a save is under way). Taken after the launch's first frame, when a list request starts, when
// the network returns and after each recorded log-in.
void resendWaitingSpecialties();
}  // namespace services

}  // namespace paperlark
