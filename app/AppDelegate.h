#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/data/AppContext.h"
#include "core/net/AppServices.h"
#include "library/VersionCheckUpdate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace paperlark {

// The application delegate: the service hub of the host screens. One instance per process, made by
// init() and reached through sharedAppDelegate(). Whoever starts the application (the program's main,
// the tour, a test's fixture) makes the application's context (AppContext: the session, the display, the
// navigator and the screens by kind), installs it and hands it to init(); the delegate keeps it, shared
// with the installed slot, for as long as the delegate lives, and sets in it the services it owns
// (AppServices: the favourites, stores and flags), its navigator and the screens by kind. This class
// adds the start-up, the life cycle and the push messages.
class Bexo_UITabBar;
class SyncConnection;
class wallpaperView;

class AppDelegate : public platform::ApplicationDelegate,
                    public VersionCheckUpdateDelegate,
                    public platform::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // Said when the service no longer knows the logged-in user's key and the device logs out.
    static constexpr const char* kLoginLost = "登录已失效，请重新登录";

    // Makes the delegate over context (already installed by the caller), sets its services, navigator
    // and screens in that context, and stores the delegate in the process-wide slots.
    static std::shared_ptr<AppDelegate> init(std::shared_ptr<AppContext> context);
    // Tests: forgets the delegate (sharedAppDelegate() gives none until the next init()).
    static void resetShared();
    // The process ends (its window closed, a headless run over): the visit is closed as on leaving the
    // application and nothing stays in flight; then the window, its screens and the installed context
    // go while the process-wide objects their ends use are still there, not from the exit handlers.
    static void quit();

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
    // Uploads the waiting visit files on a detached thread of its own, as a run of this launch.
    void staticService();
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
    // The push-user binding, from the main thread: once the login key is there the request (blocking)
    // runs on a thread of its own.
    void bingUserData();
    // The binding's request itself, with the key; blocking, off the main thread.
    void sendPushBinding(const std::string& key);
    static std::string encodeDictionary(const platform::Json& dictionary);
    // A message that arrived while no tab frame was there, shown once the frame is built.
    const platform::Json& pendingPush() const { return pendingPush_; }

    // The application's services the delegate owns (set in its context by init()).
    AppServices& appServices() { return *services_; }
    // The application's context handed to init(), which the delegate gives the screens it makes.
    AppContext& context() { return *context_; }

    // Does nothing (kept for the interface).
    void getReseve();
    // Opens the application's review page in the store and marks this version as rated
    // (AppDelegateExtras.cpp); nothing in the application calls it.
    void evaluate();
    // UTF-8 JSON text as a value; null when it is not.
    static platform::Json resultsDataFromJson(const std::string& bytes);

private:
    AppDelegate() = default;
    // The push-user binding after each log-in: a blocking request, on a thread of its own.
    void didLogIn();
    // The short message of a failed request of the delegate's own (start-up requests, favourites).
    void showRequestFailure(const platform::NetError& error);

    // The launch's steps that may wait on the service, run after the first frame: the login key, the
    // favourites and user data, the single sign-on probe, the root screen, the start-up requests.
    void launchAfterFirstFrame();
    // The start-up requests, with the login key they carry.
    void startStartupRequests(const std::string& key);
    void startStartupRequest(std::shared_ptr<SyncConnection>& slot, const platform::Json& params,
                             void (*handle)(AppDelegate&, const platform::Json&));
    // The launch-picture list: the pictures are fetched on a detached thread.
    static void downPic(const platform::Json& reply);
    // A short message of the delegate's own (storage refused a write, the login was lost); over the launch
    // picture it would not be seen, so it waits for the picture to go.
    void sayWhenSeen(const std::string& text);
    // A write refused by the storage: said as above, once for the writes refused together (a log-in's key
    // and record, the settings beside them).
    void sayStorageRefused(const std::string& text);
    static constexpr double kStorageRefusalsTogetherSeconds = 5;
    // The service no longer knows the logged-in user's key: the device logs out through the session's
    // one finish (announced at once, the fresh device key in the background) and says so.
    void keyFoundDead();
    void showLaunchPicture(const std::shared_ptr<platform::Image>& picture, long nameID);
    void versionBookkeeping();
    // Run on the loop's first turn after the launch, before launchAfterFirstFrame: the statistics
    // upload, the store version check, the visit's start, then the settings file's start time, channel
    // and saved system brightness.
    void launchBesideFirstFrame();
    void setSpeialtyView();
    // Sets the providers of its context's display: this application's window, screen and display mode.
    void installViewDisplay();

    std::shared_ptr<AppServices> services_ = std::make_shared<AppServices>();
    std::shared_ptr<AppContext> context_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<Bexo_UITabBar> tabBar_;
    std::shared_ptr<wallpaperView> imageView_;
    bool launching_ = false;   // within the launch (the launch picture is still to come)
    std::string storageSaid_;  // the last refusal said, and until when a like one is not said again
    double storageSaidUntil_ = 0;
    std::string launch_;  // this launch's name for the statistics uploads
    std::shared_ptr<VersionCheckUpdate> versionCheck_;
    std::shared_ptr<SyncConnection> updataSync_, loadAdvertSync_, downPicSync_;
    // While the start-up requests wait for the login key (cancelStartupRequests drops them).
    std::shared_ptr<int> startupWaiting_;
    platform::Json updataArray_ = platform::Json::array();
    // Update marks that came while the first-run chooser was the root, for the tab bar when it is built.
    std::map<long, std::string> pendingBadges_;
    platform::Json pendingPush_;
    std::string channelName_;
    std::string endtime_;
    long jumpIndex_ = 0;
    bool isUpdata_ = false;
};

// The one application delegate, the one init() made last; null before init() and after resetShared().
std::shared_ptr<AppDelegate> sharedAppDelegate();
std::shared_ptr<AppDelegate> appDelegateInstance();

}  // namespace paperlark
