// The application delegate's start-up and life cycle: the launch sequence, background and foreground,
// activity, memory warning, termination, opened URLs, the local notice and the store version check.
#include "app/AppDelegate.h"

#include <mutex>
#include <random>

#include "account/SSORequest.h"
#include "account/StatisticsService.h"
#include "account/StatisticsVisit.h"
#include "app/AppImages.h"
#include "app/Bexo_UITabBar.h"
#include "app/BufferedNavigationController.h"
#include "app/CrashHandler.h"
#include "app/LaunchPictureStore.h"
#include "app/MessageBridge.h"
#include "app/StartupCleanup.h"
#include "app/wallpaperView.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTJournalViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/BaseQueueDao.h"
#include "core/data/NTLiteratureStatistics.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/views/ColorUtils.h"
#include "library/NTArchivesViewController.h"
#include "library/NTMyViewController.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/NTWriteCommentView.h"
#include "library/VersionCompare.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StorageFailure.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Json;

namespace {

std::mutex randomMutex;
std::function<std::uint32_t()> randomSource;

std::uint32_t nextRandom() {
    std::lock_guard guard(randomMutex);
    if (randomSource) return randomSource();
    static std::mt19937 engine{std::random_device{}()};
    return engine();
}

std::string shortVersion() {
    return platform::Bundle::main().shortVersion();
}

// The saved brightness under key goes to the screen unless it is missing (-1) or 0.
void applyBrightness(double value) {
    if (value != -1 && value != 0) platform::Screen::main().setBrightness(static_cast<float>(value));
}

void storeScreenBrightness() {
    platform::UserDefaults::standard().set("APP_BRIGHTNESS", platform::Screen::main().brightness());
}

}  // namespace

void AppDelegate::setRandomSource(std::function<std::uint32_t()> source) {
    std::lock_guard guard(randomMutex);
    randomSource = std::move(source);
}

std::string AppDelegate::currentTime() {
    endtime_ = platform::DateFormat("yyyy-MM-dd HH:mm:ss").stringFromNow();
    return endtime_;
}

void AppDelegate::staticService() {
    platform::BackgroundThreads::detachReusingThread(
        "statistics-upload", [launch = launch_] { StatisticsService::init(launch)->UpdataStatistics(); });
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::Application& app, const Json& options) {
    // A write refused by full or read-only storage is said, once until a write succeeds again (the
    // message waits for the main loop, so one at the launch shows over its first frame).
    launching_ = true;
    launch_ = StatisticsService::newLaunch();
    struct LaunchEnds {
        bool& launching;
        ~LaunchEnds() { launching = false; }
    } launchEnds{launching_};
    std::weak_ptr<AppDelegate> weakSelf = shared_from_this();
    platform::StorageFailure::setListener([weakSelf](int error) {
        const std::string text = platform::Sandbox::writeFailureText(error);
        platform::RunLoop::main().post([weakSelf, text] {
            if (auto self = weakSelf.lock()) self->sayStorageRefused(text);
        });
    });
    Session::onLoginKeyFoundDead([weakSelf] {
        if (auto self = weakSelf.lock()) self->keyFoundDead();
    });
    removeInterruptedWrites();
    // The launch picture is chosen and decoded meanwhile, for when it is shown at the end.
    auto launchPicture = LaunchPictureStore::chooseInBackground();
    installViewDisplay();
    auto& screen = platform::Screen::main();
    if (screen.systemVersion() >= 7) app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
    context_->session().takeOverOlderLogin();
    const Json launchPush = platform::jsonObject(options, "remoteNotification");
    platform::PushClient::shared().setupWithApiKey(platform::Settings::shared().pushApiKey(), options);
    platform::ShareMenu::shared().registerWeChatAppId(platform::Settings::shared().weChatAppId());

    if (!window_) window_ = platform::Window::create();
    window_->makeKeyAndVisible();
    CrashHandler::install();
    CrashHandler::sendPendingReport();

    ReadPlist lists;
    const std::string pushList = ReadPlist::listFolder() + "/" + ReadPlist::fileNameFor("消息推送");
    if (platform::Sandbox::fileExists(pushList)) {
        auto list = lists.getPlistList("消息推送");
        if (list.is_array() && !list.empty() && platform::jsonTextValue(list[0]) == "NO")
            app.unregisterForRemoteNotifications();
        else
            app.registerForRemoteNotificationTypes(platform::RemoteNotificationAlert |
                                                   platform::RemoteNotificationBadge |
                                                   platform::RemoteNotificationSound);
    } else {
        app.registerForRemoteNotificationTypes(platform::RemoteNotificationAlert | platform::RemoteNotificationBadge |
                                               platform::RemoteNotificationSound);
    }

    auto& analytics = platform::AnalyticsClient::shared();
    const auto analyticsKey = platform::Settings::shared().analyticsAppKey();
    analytics.startWithAppkey(analyticsKey, 0, "");
    analytics.startWithAppkey(analyticsKey, 0, "rovodere");
    channelName_ = "APPStore";
    analytics.checkUpdate();
    analytics.event("application");

    const long badge = app.applicationIconBadgeNumber();
    if (!launchPush.empty() && badge >= 1) {
        platform::PropertyList::writeLater(lists.getListPath("badge"), Json::array({std::to_string(badge)}));
        app.setApplicationIconBadgeNumber(badge);
    } else if (launchPush.empty() && badge >= 1) {
        app.setApplicationIconBadgeNumber(0);
    }

    BaseQueueDao::init()->copyUserDB();
    services_->replies().openDatabase();
    versionBookkeeping();
    const auto picture = launchPicture.take();
    showLaunchPicture(picture.image, picture.nameID);
    // What the first frame does not need comes after it: the statistics upload and the store version
    // check (whose first transfer loads the network libraries), the visit's start in the user record,
    // and the launch's start time, channel and system brightness in one write of the settings file.
    platform::RunLoop::main().post([weakSelf] {
        if (auto self = weakSelf.lock()) self->launchBesideFirstFrame();
    });
    // What may wait on the service (the login key, the root screen's choice and its requests, the
    // start-up requests) comes after the first frame, which shows the launch picture meanwhile.
    platform::RunLoop::main().post([weakSelf] {
        if (auto self = weakSelf.lock()) self->launchAfterFirstFrame();
    });

    if (!launchPush.empty()) {
        platform::PropertyList::writeLater(platform::Sandbox::caches() + "/pushData.plist", launchPush);
        std::weak_ptr<AppDelegate> weak = shared_from_this();
        platform::RunLoop::main().schedule(1.0, [weak, launchPush] {
            if (auto self = weak.lock()) self->ReceiveRemoteNotification(launchPush);
        });
    }
    isUpdata_ = false;
    imageView_.reset();
    return true;
}

void AppDelegate::launchAfterFirstFrame() {
    auto& current = context_->session();
    // Nothing here waits on the service: the device's registration runs in the background, and what
    // needs its key (the single sign-on probe, the root screen's lists, the start-up requests) waits for
    // it there, while the root screen is drawn at once.
    if (!current.isLoggedIn() && services_->device().isConnect()) {
        current.renewDeviceKeyInBackground();
    } else if (current.isLoggedIn() && services_->device().isConnect()) {
        current.renewLoginKey();
    }
    if (services_->device().isConnect() && current.isLoggedIn()) {
        // Beside the renewal the favourites would go with the key it replaces, and be refused.
        std::weak_ptr<AppServices> services = services_;
        current.afterLoginKeyRenewal([services] {
            if (auto alive = services.lock()) alive->favorites().loadFavoriteData();
        });
        current.refreshUserData();
    }
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    // The launch's own requests are the background's: they wait for the launch's registration (never the
    // key it replaces) and, when it brings none, for the next try.
    current.whenSessionKeyStored(weak, [](const std::optional<std::string>& key) {
        if (key) SSORequest::initSSORequestwithDelegate({});
    });
    if (services_->settings().isSpecialtySuccess() || current.isLoggedIn()) {
        setTheRootViewController();
    } else if (platform::Sandbox::fileExists(NTDataService::specialtyFilePath())) {
        // Sent without waiting: the frame is built at once.
        NTDataService::sendWaitingSpecialties();
        setTheRootViewController();
    } else {
        setSpeialtyView();
    }
    if (services_->device().isConnect()) {
        startupWaiting_ = std::make_shared<int>(0);
        current.whenSessionKeyStored(startupWaiting_, [weak](const std::optional<std::string>& key) {
            if (auto self = weak.lock()) {
                self->startupWaiting_.reset();
                if (key) self->startStartupRequests(*key);
            }
        });
    }
}

void AppDelegate::versionBookkeeping() {
    const std::string version = shortVersion();
    const auto contents = ApplicationConfig::read();
    const Json& config = contents.dictionary;
    if (!platform::jsonText(config, "page" + version)) {
        if (contents.state == ApplicationConfig::State::Readable) {
            ApplicationConfig::update(
                [&](Json& d) {
                    d["page" + version] = "1";
                    d.erase("neverShow");
                },
                false);
        }
        services_->replies().dropALLHistory();
    } else if (platform::jsonText(config, "neverShow").value_or("") != "yes" && nextRandom() % 9 == 2 &&
               !platform::jsonText(config, "evaluate" + version)) {
        auto card = NTWriteCommentView::initCommentViewOnTheWindow();
        card->showTheLoginWarn();
    }
}

void AppDelegate::launchBesideFirstFrame() {
    if (services_->device().isWiFiConnect()) staticService();
    versionCheck_ = VersionCheckUpdate::init();
    versionCheck_->checkUpdatesVersionWithDelegate(std::weak_ptr<VersionCheckUpdateDelegate>(shared_from_this()));
    context_->session().recordVisitStart();
    const std::string now = currentTime();
    const double brightness = platform::Screen::main().brightness();
    ApplicationConfig::update(
        [&](Json& d) {
            d["startTime"] = now;
            d["channelName"] = channelName_;
            d["MainSysBrightness"] = brightness;
        },
        false);
}

void AppDelegate::keyFoundDead() {
    sayWhenSeen(kLoginLost);
    // The key is dead: nothing is sent with it on the way out, and another application's account on
    // offer stays.
    logOutOfSession(context_->session());
}

void AppDelegate::sayStorageRefused(const std::string& text) {
    const double now = platform::RunLoop::main().now();
    if (text == storageSaid_ && now < storageSaidUntil_) return;
    storageSaid_ = text;
    storageSaidUntil_ = now + kStorageRefusalsTogetherSeconds;
    sayWhenSeen(text);
}

void AppDelegate::sayWhenSeen(const std::string& text) {
    bool pictureShown = false;
    if (window_)
        for (const auto& view : window_->subviews())
            pictureShown = pictureShown || std::dynamic_pointer_cast<wallpaperView>(view);
    if (launching_ || pictureShown) {
        std::weak_ptr<AppDelegate> weak = shared_from_this();
        platform::RunLoop::main().schedule(0.5, [weak, text] {
            if (auto self = weak.lock()) self->sayWhenSeen(text);
        });
        return;
    }
    MessageBridge::show(*context_, text);
}

void AppDelegate::showLaunchPicture(const std::shared_ptr<platform::Image>& picture, long nameID) {
    const auto bounds = window_->bounds();
    const float extra = platform::Screen::main().systemVersion() >= 7 ? 20 : 0;
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    imageView_ =
        wallpaperView::initWithFrame({{0, 0}, {bounds.size.width, bounds.size.height + extra}}, [weak](long index) {
            if (auto self = weak.lock()) self->setJumpIndex(index);
        });
    imageView_->setIimage(picture);
    imageView_->setNameID(nameID);
    imageView_->show();
}

void AppDelegate::setSpeialtyView() {
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    window_->setRootViewController(NTSpecialtiesViewController::init(*context_, [weak] {
        if (auto self = weak.lock()) self->setTheRootViewController();
    }));
}

void AppDelegate::setTheRootViewController() {
    if (!window_) window_ = platform::Window::create();
    // What the chooser presented (the log-in flow that ends here) goes with it: left in the window, it
    // would cover the frame.
    if (auto old = window_->rootViewController(); old && old->presentedViewController())
        old->dismissViewController(false);
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    auto tabs = Bexo_UITabBar::init([weak] {
        auto self = weak.lock();
        return self ? self->JumpIndex() : 0L;
    });
    const std::vector<std::pair<std::shared_ptr<platform::ViewController>, std::string>> roots{
        {NTHomeViewController::init(*context_), "首页"},
        {NTJournalViewController::init(*context_), "期刊"},
        {NTArchivesViewController::init(*context_), "文献集"},
        {NTMyViewController::init(*context_), "我的文献"}};
    std::vector<std::shared_ptr<platform::ViewController>> navs;
    navs.reserve(roots.size());
    for (const auto& [root, title] : roots)
        navs.push_back(BufferedNavigationController::initWithRootViewController(root));
    // The items are dressed before the bar takes them: the bar reads them when it builds its buttons.
    for (std::size_t i = 0; i < navs.size(); ++i) {
        auto item = navs[i]->tabBarItem();
        const std::string number = std::to_string(i + 1);
        item->setImage(appImage("icon_footer_0" + number + "_n.png"));
        item->setSelectedImage(appImage("icon_footer_0" + number + ".png"));
        item->setTitle(roots[i].second);
        roots[i].first->setTitle(roots[i].second);
    }
    tabBar_ = tabs;
    tabs->setViewControllers(navs);
    if (auto bar = tabs->tabBar()) {
        // The selected tab's title in the application's red; from system 7 on also a light bar.
        bar->setTintColor(colorWithHexString("#AE2C27"));
        if (platform::Device::current().systemVersionNumber() >= 7) bar->setBarTintColor(colorWithHexString("#F3F3F3"));
    }
    for (const auto& [tab, text] : std::exchange(pendingBadges_, {})) tabs->setBadge(tab, text);
    window_->setRootViewController(tabs);
    // A message that came while the first-run chooser was the root is shown now.
    if (!pendingPush_.is_null()) {
        auto payload = std::exchange(pendingPush_, Json());
        ReceiveRemoteNotification(payload);
    }
}

void AppDelegate::applicationWillResignActive(platform::Application&) {
    services_->replies().closeDatabase();
}
void AppDelegate::applicationDidBecomeActive(platform::Application&) {
    services_->replies().openDatabase();
}

void AppDelegate::applicationDidEnterBackground(platform::Application& app) {
    // The host's article statistics travel with the visit's end but not in the visit file.
    const Json articleRows = NTLiteratureStatistics::getDataFromTable();
    if (!articleRows.is_null())
        StatisticsVisit::setEndTimeAndDataWithProductStatic(articleRows);
    else
        StatisticsVisit::setEndTimeAndData();
    platform::RunLoop::main().performAndWait([this] {
        applyBrightness(services_->settings().getBrightness("MainSysBrightness"));
        storeScreenBrightness();
    });
    if (isUpdata_) {
        platform::LocalNotification notice;
        notice.fireDate = platform::RunLoop::main().now();
        notice.alertBody = "Paperlark现在有一个新的版本可供下载";
        notice.alertAction = "版本更新";
        notice.soundName = "";
        app.scheduleLocalNotification(notice);
        isUpdata_ = false;
    }
    if (ApplicationConfig::exists()) ApplicationConfig::set("endTime", currentTime(), false);
    platform::Sandbox::ensureDirectory(platform::Sandbox::documents() + "/Statistics");
}

void AppDelegate::applicationWillEnterForeground(platform::Application&) {
    if (services_->device().isWiFiConnect()) staticService();
    context_->session().recordVisitStart();
    services_->settings().setBrightness("MainSysBrightness");
    applyBrightness(services_->settings().getBrightness("SysBrightness"));
    storeScreenBrightness();
}

void AppDelegate::applicationDidReceiveMemoryWarning(platform::Application&) {
    platform::UserDefaults::reset();
    services_->replies().releaseCaches();
}

void AppDelegate::applicationWillTerminate(platform::Application&) {
    CrashHandler::uninstall();
}

void AppDelegate::quit() {
    auto& app = platform::Application::shared();
    app.enterBackground();
    if (auto delegate = sharedAppDelegate()) delegate->cancelStartupRequests();
    app.terminate();
    // Uploads, picture downloads and fire-and-forget requests end before the process does.
    platform::BackgroundThreads::waitAll();
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
    resetShared();
    app.close();
    AppContext::install(nullptr);
    platform::RunLoop::main().runPending();
}

bool AppDelegate::applicationOpenURL(platform::Application&, const std::string& url, const std::string&) {
    return platform::ShareMenu::shared().handleOpenURL(url);
}

void AppDelegate::applicationDidReceiveLocalNotification(platform::Application& app,
                                                         const platform::LocalNotification&) {
    app.openURL(VersionCheckUpdate::storePageURL());
}

void AppDelegate::urlVersionCheckUpdateDidFinishLoadingDidSuccessWithData(VersionCheckUpdate&, const Json& reply) {
    const Json& results = platform::jsonArray(reply, "results");
    std::optional<std::string> candidate;
    if (!results.empty()) candidate = platform::jsonText(results.back(), "version");
    if (candidate && isNewerVersion(*candidate, shortVersion())) {
        isUpdata_ = true;
        services_->settings().writeVersionWith(true);
    } else {
        services_->settings().writeVersionWith(false);
    }
}

}  // namespace paperlark
