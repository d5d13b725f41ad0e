#include "tour/TourSteps.h"

#include <algorithm>

#include "account/QDVDeviceSync.h"
#include "account/SyncJsonRequest.h"
#include "account/UserRecord.h"

#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "app/LaunchPictureStore.h"
#include "app/MessageBridge.h"
#include "app/wallpaperView.h"
#include "browse/NTHomeViewController.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/TransferThreads.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "usercenter/USelectIdentityViewController.h"

namespace paperlark {

namespace {

// Tells the service stand-in what its store lookup answers from now on.
bool storeAnswers(TourDriver& d, const std::string& version) {
    const auto answer = platform::URLConnection::sendSynchronous(platform::URLRequest::formPost(
        platform::Settings::shared().baseUrl() + "/standin/control", "m=setStoreVersion&version=" + version, 10));
    if (answer.error) d.missing("the stand-in's control answering");
    return !answer.error;
}

// The launch picture lying over the window, or null.
std::shared_ptr<wallpaperView> launchPicture(TourDriver& d) {
    auto win = d.window();
    if (!win) return nullptr;
    for (const auto& view : win->subviews())
        if (auto picture = std::dynamic_pointer_cast<wallpaperView>(view)) return picture;
    return nullptr;
}

// A later start: the application ends, a new one launches on the same sandbox and draws its first frame.
void restartAndLaunch(TourDriver& d) {
    d.restartApplication();
    d.launch();
}

// Past the launch picture (it lies 3 s and fades in 0.5 s) to the tab frame with its lists answered.
bool pastTheLaunchPicture(TourDriver& d) {
    d.advance(4);
    const bool frame = d.waitUntil([&] {
        auto delegate = sharedAppDelegate();
        return delegate->TabBar() && d.window() && d.window()->rootViewController() == delegate->TabBar();
    });
    if (!frame) {
        d.missing("the tab frame after the launch picture");
        return false;
    }
    d.settle();
    return true;
}

}  // namespace

void addLaterStartTour(ScreenTour& tour) {
    tour.add("launch-downloaded-picture", [](TourDriver& d) {
        // The first start asked for the service's launch pictures and kept them in the caches folder (the
        // end of the application waits for that download); this start shows the first of them.
        restartAndLaunch(d);
        auto picture = launchPicture(d);
        if (!picture || picture->nameID() != LaunchPictureStore::kDownloaded)
            return d.missing("the launch picture the first start downloaded");
        d.snap("launch-downloaded", "再次启动：显示上次启动时下载的启动图片");
        pastTheLaunchPicture(d);
    });
    tour.add("launch-no-banners", [](TourDriver& d) {
        // A start while the service has no banners to show: the home page's band keeps its place without
        // pictures above 编辑推荐 (the ones kept from before go when the answer comes).
        const std::string control = platform::Settings::shared().servicesHost() + "/standin/control?m=";
        const platform::Json none = {{"resultObj", {{"result", true}, {"reason", ""}}},
                                     {"obj", platform::Json::array()}};
        SyncJsonRequest::send(control + "setFailure&mode=body&targetPath=" + ServletAddress::kLiterature +
                                  "&targetM=GetAdpicBannerList&body=" + platform::percentEscape(none.dump()),
                              "POST", 10);
        restartAndLaunch(d);
        const auto noBanners = [&] {
            if (!pastTheLaunchPicture(d) || !d.tapTab("首页")) return;
            auto navigation = d.tabNavigation();
            auto home = navigation && !navigation->viewControllers().empty()
                            ? std::dynamic_pointer_cast<NTHomeViewController>(navigation->viewControllers().front())
                            : nullptr;
            if (!home) return d.missing("the home page");
            if (!d.waitForState("the home page without banners", [&] {
                    return home->leftTable() && !home->cycleScrollView() && !home->picksSource()->rows().empty() &&
                           !home->feedSource()->rows().empty();
                }))
                return;
            d.settle();
            d.snap("home-no-banners", "首页：服务没有横幅时（编辑推荐上方留出位置）");
        };
        noBanners();
        SyncJsonRequest::send(control + "clearFailures", "POST", 10);
    });
    tour.add("launch-new-version", [](TourDriver& d) {
        // While the store offers this version, the me page's check finds nothing newer and its row says so.
        if (!storeAnswers(d, platform::Bundle::main().shortVersion())) return;
        openMe(d);
        if (!d.tapText("检查更新")) return;
        d.waitUntil([] { return platform::TransferThreads::running() == 0; });
        d.advance(2);
        d.backToTabs();
        // Then the store offers 9.0 and the application starts again: the launch's own check finds it, and
        // the me page says so the first time it opens.
        if (!storeAnswers(d, "9.0")) return;
        restartAndLaunch(d);
        if (!pastTheLaunchPicture(d)) return;
        if (!d.waitUntil([] { return sharedAppDelegate()->isUpdata(); }))
            return d.missing("the launch's store version check answered");
        openMe(d);
        d.snap("launch-new-version", "商店有新版本时的启动：“我”页面的检查更新一行显示“有新版本”");
        d.backToTabs();
    });
    tour.add("push-update-alert", [](TourDriver& d) {
        // The system hands the running application a message that announces version 9.0.
        platform::Application::shared().receiveRemoteNotification(
            {{"url", "update:Paperlark 9.0 已发布，新增按专科筛选文献:9.0"},
             {"aps", {{"alert", "Paperlark 9.0 已发布"}}}});
        d.advance(0.5);
        d.snap("push-update-alert", "推送消息：新版本提示（知道了／版本更新）");
        d.tapText("知道了");
        d.advance(0.5);
    });
    tour.add("push-page", [](TourDriver& d) {
        // A message whose page opens inside the application, over the selected tab.
        const std::string page = platform::Settings::shared().baseUrl() + "/files/pages/banner-2.html";
        platform::Application::shared().receiveRemoteNotification(
            {{"intentType", "URL_INNER"}, {"param", page}, {"aps", {{"alert", "编辑推荐：本期专题"}}}});
        d.advance(1);
        auto web = labelledView<platform::WebView>(d.presentedTop(), "网页");
        if (!web) return d.missing("the page the message opens");
        d.waitUntil([&] { return !web->isLoading(); });
        d.advance(1);
        d.snap("push-page", "推送消息打开的应用内网页");
        d.tapBack();
        d.advance(1);
    });
    tour.add("launch-login-lost", [](TourDriver& d) {
        // The service renews the doctor's key and the device never hears the answer (the process ended
        // first): the next launch's refresh finds the key no user's, logs out and says so.
        d.logInDirectly("13800000001");
        const auto key = UserRecord::usableKey(UserRecord::readKey());
        if (!key) return d.missing("the doctor's key");
        const auto renewal = SyncJsonRequest::send(
            QDVDeviceSync::getURL() + "&sessionKey=" + QDVDeviceSync::encodeToPercentEscapeString(*key), "POST", 10);
        if (!renewal.reply) return d.missing("the service renewing the key");
        restartAndLaunch(d);
        // Pictured as soon as it is said, once the launch picture has gone (it shows 1.5 s).
        const auto said = [] {
            const auto shown = MessageBridge::shown();
            return std::find(shown.begin(), shown.end(), AppDelegate::kLoginLost) != shown.end();
        };
        // The renewal and the refresh go over the network: waited for, however slow the machine.
        d.waitUntil(
            [&] {
                d.advance(0.05);
                return said();
            },
            30);
        if (!said()) return d.missing("登录已失效，请重新登录");
        d.advance(0.2);
        if (session().isLoggedIn()) return d.missing("the log-out of a dead key");
        d.snap("launch-login-lost", "再次启动：登录已失效，请重新登录（服务已不认识保存的密钥）");
        d.advance(3);
    });
    tour.add("first-start-chooser-login", [](TourDriver& d) {
        // A first start (on a phone the application was just installed on) shows the chooser; its 登录账户
        // with an account that has not chosen its identity goes on to the identity choice inside the flow,
        // the chooser waiting under it.
        d.restartOnNewDevice();
        d.launch();
        d.advance(4);
        if (!d.waitUntil([&] {
                return std::dynamic_pointer_cast<NTSpecialtiesViewController>(d.window()->rootViewController()) !=
                       nullptr;
            }))
            return d.missing("the first-run chooser");
        d.settle();
        if (!d.tapText(NTSpecialtiesViewController::kLoginTitle)) return;
        d.advance(1);
        d.logInThroughTheFlow("13800000003");
        if (!d.waitUntil(
                [&] { return std::dynamic_pointer_cast<USelectIdentityViewController>(d.visibleScreen()) != nullptr; }))
            return d.missing("the identity choice after the chooser's log-in");
        d.advance(1);
        d.snap("chooser-login-identity", "首次启动：登录账户（未选择身份的账号）进入选择身份，选择页仍在其下");
    });
}

}  // namespace paperlark
