#include "tour/TourSteps.h"

#include "article/SysWebViewController.h"
#include "platform/web/WebView.h"

#include "account/NUserDataService.h"
#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "account/SyncJsonRequest.h"
#include "account/UserRecord.h"
#include "article/CommentViewController.h"
#include "article/SysWebViewController.h"
#include "article/ToolBarView.h"
#include "browse/NTHomeViewController.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/screens/Navigator.h"
#include "core/views/Mybutton.h"
#include "core/views/PullViewParts.h"
#include "core/views/ViewDisplay.h"
#include "library/AllHelpView.h"
#include "library/NTArchivesViewController.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/NTWriteCommentView.h"
#include "library/NewInfoViewController.h"
#include "library/NewMoreViewController.h"
#include "library/NewSettingViewController.h"
#include "library/ScrollAllTitlePicViewController.h"
#include "library/TitlePicViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/net/TransferThreads.h"
#include "platform/net/URLConnection.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/web/WebView.h"

namespace paperlark {

void openMe(TourDriver& d) {
    auto top = d.tabTopScreen();
    if (!top) return;
    for (const auto& item : top->navigationItem()->leftBarButtonItems()) {
        if (auto button = findView<platform::Button>(item->customView())) {
            d.tap(button);
            d.advance(1);
            if (std::dynamic_pointer_cast<NewInfoViewController>(d.tabTopScreen())) return;
        }
    }
    d.missing("the me button on the tab's first screen");
}

std::shared_ptr<platform::ViewController> openFromMe(TourDriver& d, const std::string& what) {
    d.closeFlows();
    d.backToTabs();
    openMe(d);
    auto me = std::dynamic_pointer_cast<NewInfoViewController>(d.tabTopScreen());
    if (!me) return nullptr;
    auto header = labelledView(me, what);
    if (header && !header->isHidden())
        d.tap(header);
    else if (!d.tapText(what)) {
        d.missing("\"" + what + "\" on the me page");
        return nullptr;
    }
    // The profile asks who the reader is first: the page waits under its cover until the answer.
    d.advance(1);
    d.waitUntil(
        [&] {
            d.advance(0.1);
            return d.tabTopScreen() != me && shownViews<platform::ProgressOverlay>(d.window()).empty();
        },
        30);
    auto opened = std::dynamic_pointer_cast<ScreenBase>(d.tabTopScreen());
    if (!opened || opened == me) {
        d.missing("the screen \"" + what + "\" opens");
        return nullptr;
    }
    // Until its first request has been answered.
    d.waitUntil([&] { return !opened->waitingView() || !opened->waitingView()->isShowing(); }, 20);
    d.advance(1);
    return d.visibleScreen();
}

void logOutOnMe(TourDriver& d) {
    d.closeFlows();
    d.backToTabs();
    if (!session().isLoggedIn()) return;
    openMe(d);
    if (!d.tapText("退出登录")) return d.missing("退出登录 on the me page");
    d.advance(0.5);
    d.tapText("退出");
    d.waitForReplies();
    d.advance(2);
    d.backToTabs();
}

namespace {

// Advances the clock a quarter of a second at a time until the failure's words are drawn and nothing
// says it loads (at most seconds of the clock).
bool advanceUntilFailed(TourDriver& d, double seconds) {
    const auto failed = [] {
        return platform::ViewQuery::findTextContaining(NTDataService::kFailureMessage) &&
               !platform::ViewQuery::findTextContaining(pullparts::kLoadingText);
    };
    const int quarters = static_cast<int>(seconds * 4);
    for (int quarter = 0; quarter < quarters && !failed(); ++quarter) d.advance(0.25);
    return failed();
}

// The screen once the registration's time is over and it says why (false, and missing what, when it does
// not), pictured as name.
bool snapOnceTheKeyWaitFailed(TourDriver& d, const std::string& name, const std::string& caption,
                              const std::string& what) {
    if (!advanceUntilFailed(d, QDVDeviceSync::kTimeoutSeconds + 1)) {
        d.missing(what);
        return false;
    }
    d.advance(0.25);
    d.snap(name, caption);
    d.advance(3);
    return true;
}

// The home page and an article's comments while the device waits for a key it cannot have (the log-out's
// registration held): a pull waits under its header, and once the registration's time is over the page
// says why, the rows it showed staying; the comment page waits, then says why over the comments it kept.
void picturesOfTheKeylessWait(TourDriver& d) {
    if (!d.tapTab("首页")) return d.missing("the home tab");
    d.advance(1);
    auto home = std::dynamic_pointer_cast<NTHomeViewController>(d.tabTopScreen());
    if (!home || !home->leftTable()) return d.missing("the home page");
    // What the lists said while the reader was elsewhere has gone.
    d.advance(3);
    d.dragView(home->leftTable(), -150);
    d.advance(0.5);
    d.snap("keyless-home-waiting", "首页：下拉刷新，等待设备登记（设备尚无密钥）");
    if (!snapOnceTheKeyWaitFailed(d, "keyless-home-failed", "首页：设备登记超时，写明原因，列表仍在",
                                  "the home page's failure once the registration's time was over"))
        return;

    // The comment page of an article the device read with its own key: the registration answers, the
    // home page is pulled again, then a log-in and a log-out whose registration is held.
    standinControl("m=clearFailures");
    standinControl("m=release");
    d.waitUntil([] { return !Session::isRegisteringDevice(); });
    d.advance(1);
    d.dragView(home->leftTable(), -150);
    d.waitForReplies();
    d.advance(2);
    openMe(d);
    if (!d.tapText("登录")) return d.missing("登录 on the me page");
    d.advance(1);
    d.logInThroughTheFlow("13800000001");
    d.waitForReplies();
    d.advance(1);
    if (!d.tapText("退出登录")) return d.missing("退出登录 on the me page");
    d.advance(0.5);
    standinControl("m=setFailure&mode=hang&targetPath=/UserService/UserDataServlet&targetM=DeviceRegister");
    d.tapText("退出");
    d.advance(0.5);
    d.goBack();  // the home page
    d.advance(1);
    // The first of the editors' picks, then its comments.
    const auto& rows = home->picksSource()->rows();
    if (rows.empty() || !d.tapRowTitled(platform::jsonText(rows.front(), "itemName").value_or("")))
        return d.missing("the first of the editors' picks");
    d.advance(1);
    auto bar = labelledView<ToolBarView>(d.window(), "文章工具栏");
    if (!bar) return d.missing("the article's toolbar");
    d.tap(bar->commentView());
    d.advance(0.5);
    if (!d.visibleAs<CommentViewController>()) return d.missing("the comment page");
    d.snap("keyless-comments-waiting", "评论列表：等待设备登记（设备尚无密钥）");
    if (!snapOnceTheKeyWaitFailed(d, "keyless-comments-failed", "评论列表：设备登记超时，写明原因",
                                  "the comment page's failure once the registration's time was over"))
        return;
    d.tapBack();  // the article
    d.advance(1);
    d.tapBack();  // the home page
    d.advance(1);
}

std::shared_ptr<NUserDataService>& loginService() {
    static std::shared_ptr<NUserDataService> service;
    return service;
}

// The service's page just opened from the me or more page, once it has loaded; then back.
void showServicePage(TourDriver& d, const std::string& name, const std::string& caption) {
    d.advance(1);
    auto page = std::dynamic_pointer_cast<SysWebViewController>(d.tabTopScreen());
    if (!page) return d.missing("the service's page " + caption);
    auto web = labelledView<platform::WebView>(page, "网页");
    d.waitUntil([&] { return web && !web->isLoading() && web->document(); }, 20);
    d.advance(1);
    d.snap(name, caption);
    d.goBack();
    d.advance(1);
}

}  // namespace

void addMeTour(ScreenTour& tour) {
    tour.add("me-logged-out", [](TourDriver& d) {
        if (session().isLoggedIn()) logOutOfSession(session());
        openMe(d);
        d.snap("me-logged-out", "我：未登录");
    });
    tour.add("me-feedback-waiting-for-key", [](TourDriver& d) {
        // A device without a key (its registration got no answer): 产品反馈 waits for the next one, which
        // the service holds a moment; the page shows that it waits, then the feedback page opens.
        const auto control = [](const std::string& query) {
            SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?" + query, "POST",
                                  10);
        };
        d.waitUntil([] { return !Session::isRegisteringDevice(); });
        NewShare::saveSessionKey(std::nullopt);
        control("m=setFailure&mode=hang&targetPath=/UserService/UserDataServlet&targetM=DeviceRegister");
        if (!d.tapText("产品反馈")) {
            control("m=clearFailures");
            return d.missing("产品反馈 on the me page");
        }
        d.advance(0.5);
        d.snap("me-feedback-waiting-for-key", "我：产品反馈等待设备登记（设备尚无密钥）");
        control("m=clearFailures");
        control("m=release");
        d.waitUntil([] { return UserRecord::usableKey(UserRecord::readKey()).has_value(); });
        // The feedback page opens once the key came: back from it to the me page, settled.
        const auto onTheMePage = [&] {
            return std::dynamic_pointer_cast<NewInfoViewController>(d.tabTopScreen()) != nullptr;
        };
        d.waitUntil(
            [&] {
                d.advance(0.1);
                return !onTheMePage();
            },
            5);
        d.advance(1);
        if (!onTheMePage()) d.goBack();
        d.waitUntil(
            [&] {
                d.advance(0.1);
                return onTheMePage();
            },
            5);
        d.advance(1);
    });
    tour.add("me-settings-logged-out", [](TourDriver& d) {
        if (!d.tapText("设置")) return;
        d.advance(1);
        d.snap("settings-logged-out", "设置：未登录（无账户相关项）");
        d.tapText("清除缓存");
        d.advance(0.3);
        d.snap("settings-cache-cleared", "设置：清除缓存");
        d.advance(1);
        d.goBack();
    });
    tour.add("me-feedback", [](TourDriver& d) {
        if (!d.tapText("产品反馈")) return;
        showServicePage(d, "me-feedback", "我：产品反馈");
    });
    tour.add("me-recommend", [](TourDriver& d) {
        // 推荐给好友: the share sheet with the download page; the reader leaves it without sharing.
        if (!d.tapText("推荐给好友")) return;
        if (!d.waitForState("the share sheet of 推荐给好友",
                            [] { return platform::ViewQuery::findText("分享到") != nullptr; }))
            return;
        d.advance(0.5);
        d.snap("me-recommend", "我：推荐给好友（选择分享目标）");
        d.tapText("取消");
        d.waitForState("the share sheet gone", [] { return platform::ViewQuery::findText("分享到") == nullptr; });
        d.advance(0.5);
    });
    tour.add("me-more", [](TourDriver& d) {
        if (!d.tapText("更多")) return;
        d.advance(1);
        d.snap("more", "更多");
        if (d.tapText("新功能介绍")) {
            d.advance(1);
            d.snap("help-pictures", "新功能介绍：帮助图片");
            d.goBack();
        }
        const struct {
            const char* row;
            const char* name;
            const char* caption;
        } pages[] = {{"关于Morvenleaf", "more-about", "更多：关于Morvenleaf"},
                     {"联系客服", "more-contact", "更多：联系客服"},
                     {"服务和隐私条款", "more-privacy", "更多：服务和隐私条款"}};
        for (const auto& page : pages)
            if (d.tapText(page.row)) showServicePage(d, page.name, page.caption);
    });
    tour.add("wallpapers", [](TourDriver& d) {
        if (!d.tapText("主题壁纸")) return;
        d.settle();
        d.snap("wallpapers", "主题壁纸：缩略图，每行三张");
        auto grid = std::dynamic_pointer_cast<TitlePicViewController>(d.tabTopScreen());
        if (grid) {
            snapLoadMoreWhileHeld(d, grid->tableView(), "GetAdpicPaperSetUpList", "wallpapers-load-more",
                                  "主题壁纸：上拉加载更多（等待下一页）");
            grid->tableView()->setContentOffset({0, 0});
            d.advance(1);
        }
        std::shared_ptr<Mybutton> fifth;
        if (grid)
            for (const auto& slot : shownViews<Mybutton>(grid->view()))
                if (slot->number() == 4) fifth = slot;
        if (fifth) {
            d.tap(fifth);
            d.settle();
            d.snap("wallpaper-pager", "主题壁纸：全屏浏览（第5张）");
            if (std::dynamic_pointer_cast<ScrollAllTitlePicViewController>(d.tabTopScreen())) {
                d.tap(d.barButtonAtEnd(true));
                d.advance(0.5);
                d.snap("wallpaper-sheet", "主题壁纸：分享或保存");
                d.tapText("取消");
                d.advance(0.5);
            }
            d.goBack();
        }
        d.goBack();  // the wallpapers
        d.goBack();  // the more page
    });
    tour.add("me-logged-in", [](TourDriver& d) {
        auto& service = loginService();
        service = NUserDataService::init();
        service->RequestWithData({{"m", "LoginV2"}, {"Account", "13800000001"}, {"UserPassword", "abc123"}});
        if (!d.waitUntil([] { return session().isLoggedIn(); }, 20)) return;
        session().setLogin();
        d.advance(1);
        // The page redraws its header when it comes into view again.
        if (d.tapText("设置")) {
            d.advance(1);
            d.snap("settings-logged-in", "设置：已登录（接收推送消息：开）");
            if (auto settings = std::dynamic_pointer_cast<NewSettingViewController>(d.tabTopScreen())) {
                d.tap(labelledView<platform::Button>(settings, "接收推送消息开关"));
                d.advance(0.3);
                d.snap("settings-push-off", "设置：接收推送消息：关");
                d.tap(labelledView<platform::Button>(settings, "接收推送消息开关"));
                d.advance(0.3);
            }
            d.goBack();
        }
        d.snap("me-logged-in", "我：已登录（医生）");
    });
    tour.add("me-version-check", [](TourDriver& d) {
        if (!d.tapText("检查更新")) return;
        d.waitUntil([] { return platform::TransferThreads::running() == 0; });
        d.advance(0.2);
        d.snap("me-version-check", "我：检查更新（已是最新版本）");
        d.advance(1);
        // The store now offers a newer version: the check says so, and the page's next opening too.
        const auto answer = platform::URLConnection::sendSynchronous(platform::URLRequest::formPost(
            platform::Settings::shared().baseUrl() + "/standin/control", "m=setStoreVersion&version=9.0", 10));
        if (answer.error) return;
        if (!d.tapText("检查更新")) return;
        d.waitUntil([] { return platform::TransferThreads::running() == 0; });
        d.advance(0.5);
        d.snap("me-new-version", "我：有新版本");
        d.tapText("知道了");
        d.advance(0.5);
        d.goBack();
        d.advance(1);
        openMe(d);
        d.snap("me-new-version-row", "我：检查更新一行显示“有新版本”");
    });
    tour.add("me-logout", [](TourDriver& d) {
        if (!d.tapText("退出登录")) return;
        d.advance(0.5);
        d.snap("me-logout-question", "我：确定要退出吗？");
        // The device's registration for a fresh key is held a while: the page and every tab show nobody
        // at once all the same.
        const auto control = [](const std::string& query) {
            SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?" + query, "POST",
                                  10);
        };
        control("m=setFailure&mode=hang&targetPath=/UserService/UserDataServlet&targetM=DeviceRegister");
        d.tapText("退出");
        d.advance(0.3);
        d.snap("me-logged-out-again", "我：退出成功（新的设备登记仍在等待，页面已是未登录的样子）");
        // 更多 > 主题壁纸 while the device waits for its key: the wallpapers kept last time show meanwhile.
        d.advance(1);
        if (d.tapText("更多")) {
            d.advance(1);
            if (d.tapText("主题壁纸")) {
                d.advance(1);
                d.snap("wallpapers-waiting-for-key", "主题壁纸：等待设备登记时显示上次保存的壁纸");
                d.goBack();  // the more page
            } else {
                d.missing("主题壁纸 on the more page");
            }
            d.goBack();  // the me page
        }
        d.advance(1);
        d.goBack();
        d.advance(1);
        if (d.tapTab("我的文献")) {
            d.advance(1);
            d.snap("my-literature-after-logout", "我的文献：退出后（设备登记仍在等待）不再显示前一位用户的收藏");
        }
        picturesOfTheKeylessWait(d);
        control("m=clearFailures");
        control("m=release");
        d.waitUntil([] { return !Session::isRegisteringDevice(); });
        d.advance(1);
        d.tapTab("首页");
        d.advance(1);
    });
    tour.add("help-overlays", [](TourDriver& d) {
        // No screen opens these overlays: the tour lays them on the window itself, over the same page at
        // rest each run (the Collections tab's first list with its answers and pictures in, no timer
        // running under it), and pictures each a fixed time after it shows.
        d.backToTabs();
        if (!d.tapTab(NTArchivesViewController::kTitle)) return d.missing("the Collections tab");
        d.tapText(NTArchivesViewController::kLeftTitle);
        d.settle();
        auto cleaning =
            AllHelpView::initWithFrame(ViewDisplay::of(d.screenContext()).screenSize(), "cleaning", nullptr);
        cleaning->show();
        d.advance(0.3);
        d.snap("help-overlay", "帮助浮层：右滑");
        cleaning->removeFromSuperview();
        auto rate = AllHelpView::initWithFrame(ViewDisplay::of(d.screenContext()).screenSize(), "evaluate", nullptr);
        rate->show();
        d.advance(0.3);
        d.snap("help-rate-prompt", "帮助浮层：评价提示");
        rate->removeFromSuperview();
        auto wall = WallView::initWithFrame({0, 0, 320, 480});
        wall->show();
        d.advance(0.5);
        d.snap("picture-wall", "图片墙（首次显示带帮助）");
        d.window()->layoutIfNeeded();
        for (const auto& view : std::vector<std::shared_ptr<platform::View>>(d.window()->subviews()))
            if (std::dynamic_pointer_cast<AllHelpView>(view) || view == wall) view->removeFromSuperview();
        auto card = NTWriteCommentView::initCommentViewOnTheWindow();
        card->showTheLoginWarn();
        d.advance(0.3);
        d.snap("rate-card", "评分卡片");
        card->closeTheView();
        d.advance(0.3);
    });
}

}  // namespace paperlark
