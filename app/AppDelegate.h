#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/data/SharedShare.h"
#include "core/net/SyncConnectionDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"
#include "library/VersionCheckUpdate.h"

namespace paperlark {

// The application delegate: the service hub of the host screens. One instance per process, made by
// init() and reached through sharedAppDelegate(). This file holds its services; the start-up and life
// cycle (launch, foreground, background, memory warning wiring) join it in the marked places.
class Bexo_UITabBar;
class wallpaperView;

class AppDelegate : public AppShare,
                    public SyncConnectionDelegate,
                    public platform::ApplicationDelegate,
                    public VersionCheckUpdateDelegate,
                    public platform::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // Makes the delegate and stores it in the process-wide slots.
    static std::shared_ptr<AppDelegate> init();
    // Tests: forgets the delegate, so the next sharedAppDelegate() makes a fresh one.
    static void resetShared();

    // --- Start-up and life cycle (AppDelegateLaunch.cpp).
    bool applicationDidFinishLaunchingWithOptions(platform::Application& app, const platform::Json& options) override;
    void applicationWillResignActive(platform::Application& app) override;
    void applicationDidBecomeActive(platform::Application& app) override;
    void applicationDidEnterBackground(platform::Application& app) override;
    void applicationWillEnterForeground(platform::Application& app) override;
    void applicationDidReceiveMemoryWarning(platform::Application& app) override;
    void applicationWillTerminate(platform::Application& app) override;
    bool applicationOpenURL(platform::Application& app, const std::string& url, const std::string& source) override;
    void applicationDidReceiveLocalNotification(platform::Application& app,
                                                const platform::LocalNotification& notification) override;
    void urlVersionCheckUpdateDidFinishLoadingDidSuccessWithData(VersionCheckUpdate& check,
                                                                const platform::Json& reply) override;
    // The main window (a full-screen window made at launch when none was given).
    std::shared_ptr<platform::Window> window() const { return window_; }
    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    // The tab frame (Bexo_UITabBar) built and made the window's root.
    void setTheRootViewController();
    std::shared_ptr<Bexo_UITabBar> TabBar() const { return tabBar_; }
    long JumpIndex() const { return jumpIndex_; }
    void setJumpIndex(long index) { jumpIndex_ = index; }
    std::string currentTime();
    bool isUpdata() const { return isUpdata_; }
    // Uploads the waiting visit files on a detached thread of its own.
    static void staticService();
    // The rate card's one-in-nine chance draws from this source (tests fix it).
    static void setRandomSource(std::function<std::uint32_t()> source);

    // --- Start-up requests (AppDelegateStartup.cpp): update notice, advertisements, launch pictures.
    void updata(const platform::Json& reply);
    void loadAdvert(const platform::Json& reply);
    // Cancels the start-up requests and the version check still under way (tests, shutdown).
    void cancelStartupRequests();

    // --- Push messages (AppDelegatePush.cpp).
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& app,
                                                                     const std::string& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(platform::Application& app,
                                                                     const std::string& error) override;
    void applicationDidReceiveRemoteNotification(platform::Application& app, const platform::Json& payload) override;
    void ReceiveRemoteNotification(const platform::Json& payload);
    // The update alert: its second button opens the store page.
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    // The push-user binding; blocking, so callers run it off the main thread.
    void bingUserData();
    static std::string encodeDictionary(const platform::Json& dictionary);
    // A message that arrived while no tab frame was there, shown once the frame is built.
    const platform::Json& pendingPush() const { return pendingPush_; }

    // Login state and user fields.
    std::string getSessionKey() override;
    void setLogin() override;
    bool isLogin() override;
    void logout() override;
    long long getUserStatus() override;
    long long getUserType() override;
    bool isCanSSO() override;
    std::optional<std::string> getUserID() override;
    std::optional<std::string> getUserName() override;
    std::optional<std::string> getUserEmail() override;
    std::optional<std::string> getUserMobile() override;
    std::optional<std::string> getUserTrueName() override;
    std::optional<std::string> getUserHospitalOrUniversity() override;

    // Network and screen.
    bool isConnect() override;
    bool isWiFiConnect() override;
    bool deviceBounds() override;
    static bool deviceBoundsForMode(const std::optional<std::pair<int, int>>& pixels);

    // Settings flags (NTShare) and the rest of the settings file.
    void writeVersionWith(bool hasNewVersion) override;
    bool isHaveNewVersion() override;
    void setLoadImageOn3GWith(bool wifiOnly) override;
    bool isLoadImageOn3G() override;
    void setGetMessageWith(bool messagesOff) override;
    bool isGetMessage() override;
    void setBrightness(const std::string& key) override;
    double getBrightness(const std::string& key);
    bool isSpecialtySuccess() override;
    void setTheUserSpecialty() override;
    void setgetMessage() override;
    bool getMessage() override;
    // Opens the application's review page in the store and marks this version as rated
    // (AppDelegateExtras.cpp); nothing in the application calls it.
    void evaluate();
    // Does nothing (kept for the interface).
    void getReseve();
    // UTF-8 JSON text as a value; null when it is not.
    static platform::Json resultsDataFromJson(const std::string& bytes);

    // Small memory flags and values.
    void setWarnIsNotConnected(bool shown) override;
    bool warnIsNotConnected() override;
    bool hasCycleContentHelp() override;
    void setCycleContentHelp(bool flag) override;
    void setLiteratureIdArray(const platform::Json& list) override;
    platform::Json literatureIdArray() override;
    void setJournalCurrentSeg(long long index) override;
    long long journalCurrentSeg() override;
    bool isSKNULL() override;
    platform::UserDefaults& userDefaults() override;
    // The full-text download queue, made by the download service on first need.
    std::any netWorkQueue();
    void setNetWorkQueue(std::any queue);

    // Favourites (AppDelegateFavorites.cpp).
    void loadFavoriteData() override;
    // Whether a favourites request is under way.
    bool isLoadingFavorites();
    void cancelFavoritesRequest();
    void NeedReloadFav() override;
    void reloadAllData() override;
    void favoriteListArray(const platform::Json& items) override;
    platform::Json favoriteListArray() override;
    void favoriteArray(const platform::Json& ids) override;
    platform::Json favoriteArray() override;
    bool hasFavoriteID(const std::string& itemUID) override;
    void titlePicArray(const platform::Json& list) override;
    void adPicArray(const platform::Json& list) override;
    platform::Json titlePicArray() override;
    platform::Json adPicArray() override;
    // The favourites request's callbacks: the cached reply is ignored, a reply replaces the favourites
    // and posts "favoriteFinish", a failure shows a short message.
    void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::Json& cached) override;
    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                         const platform::Json& reply) override;
    void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::NetError& error) override;

    // Reply, picture and URL caches, read marks (AppDelegateStores.cpp).
    void catchRequestData(const platform::Json& value, const std::string& key) override;
    platform::Json catchRequestDataWithKey(const std::string& key) override;
    void catchImageData(const std::string& bytes, const std::string& key) override;
    std::optional<std::string> catchImageDataWithKey(const std::string& key) override;
    std::shared_ptr<URLCache> shareCatch() override;
    void openDatabase() override;
    void closeDatabase();
    void readDic(const std::string& articleId) override;
    bool hasRead(const std::string& articleId) override;
    void writeReadHistoryWithID(const std::string& articleId, const std::string& listName) override;
    // Removes every list file and the read marks, then empties a fresh URL cache's memory copies.
    void dropALLHistory();
    // Memory warning: the URL cache is emptied and the in-memory stores let go.
    void releaseCaches();

private:
    AppDelegate() = default;
    static bool flag(const std::string& key);
    static void setFlag(const std::string& key, bool value);

    void startStartupRequests();
    void startStartupRequest(std::shared_ptr<SyncConnection>& slot, const platform::Json& params);
    bool routeStartupReply(const std::shared_ptr<SyncConnection>& request, const platform::Json& reply);
    void showLaunchPicture();
    void versionBookkeeping();
    void setSpeialtyView();
    // Points the shared widgets at this application's window, screen, login and picture policy.
    void installViewEnvironment();

    std::recursive_mutex mutex_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<Bexo_UITabBar> tabBar_;
    std::shared_ptr<wallpaperView> imageView_;
    std::shared_ptr<VersionCheckUpdate> versionCheck_;
    std::shared_ptr<SyncConnection> updataSync_, loadAdvertSync_, downPicSync_;
    platform::Json updataArray_ = platform::Json::array();
    // Update marks that came while the first-run chooser was the root, for the tab bar when it is built.
    std::map<long, std::string> pendingBadges_;
    platform::Json pendingPush_;
    std::string channelName_;
    std::string endtime_;
    long jumpIndex_ = 0;
    bool isUpdata_ = false;
    bool isNotConnectWarn_ = false;
    bool cycleContentHelpFlag_ = false;
    bool isSKNULL_ = false;
    platform::Json literatureIdArray_ = platform::Json::array();
    long long currentJournalSegIndex_ = 0;
    std::any netWorkQueue_;

    platform::Json favoriteListArray_ = platform::Json::array();
    platform::Json favoriteArrayId_ = platform::Json::array();
    platform::Json favoriteArray_ = platform::Json::array();
    std::optional<double> requestDate_;
    platform::Json tpicArray_;
    platform::Json apicArray_;
    std::shared_ptr<SyncConnection> sync_;  // the favourites request in flight

    std::optional<std::map<std::string, std::string>> catchImageData_;
    std::shared_ptr<URLCache> sharedCache_;
};

// The one application delegate; made on first use when start-up has not made it yet.
std::shared_ptr<AppDelegate> sharedAppDelegate();
std::shared_ptr<AppDelegate> appDelegateInstance();

}  // namespace paperlark
