#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "app/BufferedNavigationController.h"
#include "app/LaunchPictureStore.h"
#include "app/tests/LaunchingAppTest.h"
#include "app/wallpaperView.h"
#include "article/SysWebViewController.h"
#include "article/WebViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/BaseQueueDao.h"
#include "core/data/ReadPlist.h"
#include "core/screens/KeyWait.h"
#include "core/views/ColorUtils.h"
#include "core/views/RemoteImageView.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/VersionCompare.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SyncWait.h"
#include "platform/foundation/Text.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/tests/PngBytes.h"
#include "stand-in/SentRequests.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

TEST(VersionCompareTest, DottedNumbers) {
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {{"1.10", "1.9", 1},   {"1.6.2", "1.6.1", 1}, {"1.7", "1.6.1", 1}, {"1.6", "1.6.0", 0},
                 {"1.6", "1.6.1", -1}, {"", "0", 0},          {"x.2", "0.1", 1}};
    for (const auto& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(LaunchPictureStoreTest, LargeVariantAddress) {
    EXPECT_EQ(LaunchPictureStore::largeVariantURL("http://h/p/a.jpg"), "http://h/p/a.jpg.l.jpg");
    EXPECT_EQ(LaunchPictureStore::largeVariantURL("http://h/p.x/a"), "http://h/p.x/a.l.");
}

class StartupTest : public LaunchingAppTest {
protected:
    StartupTest() : LaunchingAppTest(2) {}
    platform::Json list(const std::string& name) { return ReadPlist().getPlistList(name); }
    // The screen shown over the tab's top screen (presented by it or by the frame), if any.
    std::shared_ptr<platform::ViewController> presented(const std::shared_ptr<platform::NavigationController>& nav) {
        if (auto over = nav->topViewController()->presentedViewController()) return over;
        return app->TabBar()->presentedViewController();
    }
};

TEST_F(StartupTest, FirstStartShowsTheChooserAndTheShippedPictureThenStoresTheLaunchPictures) {
    launch();
    auto root = app->window()->rootViewController();
    auto chooser = std::dynamic_pointer_cast<NTSpecialtiesViewController>(root);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ApplicationConfig::value("page1.6.1"), "1");
    ASSERT_TRUE(
        waitFor([&] { return !server->requestsFor(standin::paths::kLiterature, "GetAdpicPaperList").empty(); }));
    ASSERT_TRUE(waitFor([&] {
        return platform::BackgroundThreads::running() == 0 &&
               platform::Sandbox::fileExists(LaunchPictureStore::pictureFolder() + "/0.png");
    }));
    EXPECT_EQ(platform::jsonText(LaunchPictureStore::item(0), "itemObject"), "journal");
    platform::RunLoop::main().advance(4);  // the launch picture has gone
    // The chooser's 开始使用 builds the frame.
    auto name = platform::ViewQuery::findText("妇产科");
    auto tile = name ? std::dynamic_pointer_cast<NTParentSpeialtesView>(name->superview()) : nullptr;
    ASSERT_TRUE(tile);
    auto choose =
        std::dynamic_pointer_cast<NTParentSpeialtesButton>(platform::ViewQuery::findLabelIn(tile, "选择专科"));
    ASSERT_TRUE(choose);
    ASSERT_TRUE(tapOn(choose));
    auto save = std::dynamic_pointer_cast<platform::Button>(platform::ViewQuery::findText("开始使用"));
    ASSERT_TRUE(save);
    ASSERT_TRUE(tapOn(save));
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    ASSERT_EQ(app->TabBar()->viewControllers().size(), 4u);
    EXPECT_EQ(app->TabBar()->viewControllers()[3]->tabBarItem()->title(), "我的文献");
}

TEST_F(StartupTest, ChoosersWayOnBuildsTheFrameAtOnceWhileTheSaveGoesOn) {
    // The service holds the save: the frame does not wait for it.
    server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
    userCentre->storedKey = services.accounts->issueKey(0);
    launch();
    platform::RunLoop::main().advance(4);
    auto name = platform::ViewQuery::findText("妇产科");
    auto tile = name ? std::dynamic_pointer_cast<NTParentSpeialtesView>(name->superview()) : nullptr;
    ASSERT_TRUE(tile);
    auto choose =
        std::dynamic_pointer_cast<NTParentSpeialtesButton>(platform::ViewQuery::findLabelIn(tile, "选择专科"));
    ASSERT_TRUE(choose);
    ASSERT_TRUE(tapOn(choose));
    auto save = std::dynamic_pointer_cast<platform::Button>(platform::ViewQuery::findText("开始使用"));
    ASSERT_TRUE(save);
    ASSERT_TRUE(tapOn(save));
    ASSERT_TRUE(app->TabBar()) << "the frame comes at once";
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    ASSERT_TRUE(waitFor([&] { return server->hungCount() > 0; }));
    EXPECT_FALSE(app->appServices().settings().isSpecialtySuccess());
    server->clearFailures();
    server->releaseHung();

    ASSERT_TRUE(waitFor([&] { return app->appServices().settings().isSpecialtySuccess(); }));
    const auto saves = server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].param("idArr"), "309,");
    // The next start goes straight to the frame: the choice is saved, nothing waits on the device.
    EXPECT_FALSE(platform::Sandbox::fileExists(platform::Sandbox::documents() + "/Sprcialty.plist"));
}

TEST_F(StartupTest, LaterStartShowsTheFrameWithBadgesAndTheRateCardByChance) {
    ApplicationConfig::set("isSprcialty", "1", true);
    ApplicationConfig::set("page1.6.1", "1", true);
    launch();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitFor([&] { return app->TabBar()->viewControllers()[1]->tabBarItem()->badgeValue().has_value(); }));
    EXPECT_EQ(*app->TabBar()->viewControllers()[1]->tabBarItem()->badgeValue(), "3");
    EXPECT_EQ(*app->TabBar()->viewControllers()[2]->tabBarItem()->badgeValue(), "1");
    // The marks are on the drawn bar, not only on its items.
    EXPECT_EQ(app->TabBar()->tabBar()->buttonAtIndex(1)->dumpText(), "期刊 (3)");
    EXPECT_EQ(app->TabBar()->tabBar()->buttonAtIndex(2)->dumpText(), "文献集 (1)");
    // The application's red for the selected tab on a light bar (system 7 and later).
    EXPECT_EQ(app->TabBar()->tabBar()->tintColor().hex(), colorWithHexString("#AE2C27").hex());
    EXPECT_EQ(app->TabBar()->tabBar()->barTintColor().hex(), colorWithHexString("#F3F3F3").hex());
    EXPECT_EQ(list("已点击更新")[0]["Journal"], 0);
    // The rate card came up (the fixed random source gives 2).
    auto card = [&]() -> std::shared_ptr<platform::View> {
        for (auto& v : app->window()->subviews())
            if (v->className() == "NTWriteCommentView") return v;
        return nullptr;
    };
    EXPECT_TRUE(card());
    // The launch picture goes after 3 s and its fade.
    auto hasPicture = [&] {
        for (auto& v : app->window()->subviews())
            if (v->className() == "wallpaperView") return true;
        return false;
    };
    EXPECT_TRUE(hasPicture());
    platform::RunLoop::main().advance(3.6);
    EXPECT_FALSE(hasPicture());
    // The card put away, the tabs take taps.
    ASSERT_TRUE(tapOn(platform::ViewQuery::findText("下次再说")));
    ASSERT_FALSE(card());
    // Selecting Journals acknowledges its notice once, and the icon badge goes down by one.
    auto& application = platform::Application::shared();
    application.setApplicationIconBadgeNumber(2);
    ASSERT_TRUE(tapOn(app->TabBar()->tabBar()->buttonAtIndex(1)));
    EXPECT_FALSE(app->TabBar()->viewControllers()[1]->tabBarItem()->badgeValue().has_value());
    EXPECT_EQ(app->TabBar()->tabBar()->buttonAtIndex(1)->dumpText(), "期刊");
    EXPECT_EQ(list("已点击更新")[0]["Journal"], 3);
    EXPECT_EQ(list("已点击更新")[0]["archive"], 0);
    EXPECT_FALSE(app->TabBar()->isJournal());
    EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
    ASSERT_TRUE(tapOn(app->TabBar()->tabBar()->buttonAtIndex(0)));
    ASSERT_TRUE(tapOn(app->TabBar()->tabBar()->buttonAtIndex(1)));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
    ASSERT_TRUE(tapOn(app->TabBar()->tabBar()->buttonAtIndex(2)));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(list("已点击更新")[0]["Journal"], 3);
    EXPECT_EQ(list("已点击更新")[0]["archive"], 1);
}

TEST_F(StartupTest, TheLaunchShowsThePictureChosenAheadOnlyForItsOwnSandbox) {
    ApplicationConfig::set("isSprcialty", "1", true);
    ApplicationConfig::set("page1.6.1", "1", true);
    ASSERT_TRUE(
        platform::Sandbox::writeFileAtomic(LaunchPictureStore::pictureFolder() + "/0.png", pngtest::grey(320, 568)));
    // A choosing started ahead for another sandbox (which keeps no picture) is not this launch's.
    const std::string own = platform::Sandbox::root();
    platform::Sandbox::setRoot(own + "/elsewhere");
    LaunchPictureStore::chooseAhead();
    platform::Sandbox::setRoot(own);
    launch();
    auto shownPicture = [&]() -> std::shared_ptr<const platform::Image> {
        for (auto& view : app->window()->subviews())
            if (auto picture = std::dynamic_pointer_cast<wallpaperView>(view)) return picture->iimage();
        return nullptr;
    };
    ASSERT_TRUE(shownPicture());
    EXPECT_EQ(shownPicture()->pixelWidth(), 320);
}

// A later start fetches pictures: the launch pictures kept for the next start, and the home page's
// banner and row pictures. None of them, nor anything else its replies bring, has the main thread wait
// for the disk: what arrives goes to the writer thread.
TEST_F(StartupTest, ALaterStartThatFetchesPicturesNeverWaitsForTheDiskOnTheMainThread) {
    ApplicationConfig::set("isSprcialty", "1", true);
    ApplicationConfig::set("page1.6.1", "1", true);
    // The shipped database, as the earlier start of this version copied it.
    BaseQueueDao::init()->copyUserDB();
    platform::CacheFiles::settleForTesting();
    // As the host does: a synchronous request's wait (the device's registration and the storing of the
    // key it brings) runs on a helper thread while the main thread draws frames.
    struct HostWaits {
        HostWaits() {
            platform::SyncWait::setHook([] {});
        }
        ~HostWaits() { platform::SyncWait::setHook({}); }
    } hostWaits;
    const auto flushes = platform::Sandbox::flushesOnMainThread();
    launch();
    platform::RunLoop::main().advance(3.6);  // the launch picture has gone
    std::vector<std::shared_ptr<RemoteImageView>> pictures;
    const std::function<void(const std::shared_ptr<platform::View>&)> collect = [&](const auto& view) {
        if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(view); picture && !picture->imageURL().empty())
            pictures.push_back(picture);
        for (const auto& sub : view->subviews()) collect(sub);
    };
    auto& loader = platform::ImageLoader::shared();
    std::size_t fetched = 0;
    ASSERT_TRUE(waitFor([&] {
        pictures.clear();
        collect(app->window());
        fetched = 0;
        for (const auto& picture : pictures) {
            if (loader.isLoading(picture->imageURL())) return false;
            fetched += loader.cachedPath(picture->imageURL()) ? 1 : 0;
        }
        return fetched >= 2 && platform::BackgroundThreads::running() == 0 &&
               platform::Sandbox::fileExists(LaunchPictureStore::pictureFolder() + "/0.png");
    }));
    EXPECT_GE(fetched, 2u) << "the banner's and the rows' pictures";
    EXPECT_EQ(platform::Sandbox::flushesOnMainThread() - flushes, 0u);
}

TEST_F(StartupTest, OfflineLaunchSendsNothingAndStillShowsTheFrame) {
    ApplicationConfig::set("isSprcialty", "1", true);
    platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
    launch();
    EXPECT_TRUE(app->TabBar());
    EXPECT_TRUE(server->requestsFor(standin::paths::kLiterature, "updateAlert").empty());
}

// The services' update notice badges the tabs it has news for, as the stand-in answers it at launch:
// a first notice, one the reader has seen the journals of, one with more journals than seen, and a
// new period.
struct UpdateNotice {
    const char* name;
    platform::Json acknowledged;  // null: none yet
    platform::Json reply;         // "datestr" and "obj" of the answer
    std::optional<std::string> journal, archive;
};

class UpdateNoticeTest : public StartupTest, public ::testing::WithParamInterface<UpdateNotice> {};

TEST_P(UpdateNoticeTest, TheLaunchsNoticeBadgesTheTabsWithNews) {
    const auto& c = GetParam();
    // A later start of this version: the first one clears the lists, the notice seen among them.
    ApplicationConfig::set("page" + platform::Bundle::main().shortVersion(), "1", true);
    if (!c.acknowledged.is_null())
        platform::PropertyList::write(ReadPlist().getListPath("已点击更新"), platform::Json::array({c.acknowledged}));
    platform::Json answer = {{"resultObj", {{"result", true}, {"reason", ""}}}, {"obj", c.reply["obj"]}};
    answer["datestr"] = c.reply["datestr"];
    server->setFailure(standin::paths::kLiterature, "updateAlert", standin::Failure::body(answer.dump()));
    ApplicationConfig::set("isSprcialty", "1", true);
    launch();
    ASSERT_TRUE(waitFor([&] {
        return !server->requestsFor(standin::paths::kLiterature, "updateAlert").empty() &&
               platform::TransferThreads::running() == 0;
    }));
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->TabBar()->viewControllers()[1]->tabBarItem()->badgeValue(), c.journal);
    EXPECT_EQ(app->TabBar()->viewControllers()[2]->tabBarItem()->badgeValue(), c.archive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateNoticeTest,
    ::testing::Values(UpdateNotice{"first", nullptr, {{"datestr", "d1"}, {"obj", {3, 0}}}, "3", std::nullopt},
                      UpdateNotice{"seen",
                                   {{"datestr", "d1"}, {"Journal", 3}, {"archive", 1}},
                                   {{"datestr", "d1"}, {"obj", {3, 2}}},
                                   std::nullopt,
                                   "2"},
                      UpdateNotice{"more",
                                   {{"datestr", "d1"}, {"Journal", 2}, {"archive", 1}},
                                   {{"datestr", "d1"}, {"obj", {3, 1}}},
                                   "3",
                                   std::nullopt},
                      UpdateNotice{"newPeriod",
                                   {{"datestr", "d1"}, {"Journal", 2}, {"archive", 1}},
                                   {{"datestr", "d2"}, {"obj", {0, 5}}},
                                   std::nullopt,
                                   "5"}),
    [](const ::testing::TestParamInfo<UpdateNotice>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, PushMessagesOfEachKind) {
    ApplicationConfig::set("isSprcialty", "1", true);
    launch();
    auto& application = platform::Application::shared();
    // A newer version announced: the alert, no intent.
    application.receiveRemoteNotification(
        {{"url", "update:新版本:1.10"}, {"intentType", "URL"}, {"param", "http://a/b"}});
    EXPECT_TRUE(application.openedURLs().empty());
    // Not newer: the intent runs.
    application.receiveRemoteNotification({{"url", "update:x:1.6.1"}, {"intentType", "URL"}, {"param", "http://a/b"}});
    EXPECT_EQ(application.openedURLs().back(), "http://a/b");
    // Not http(s): nothing opens.
    application.receiveRemoteNotification({{"intentType", "URL"}, {"param", "javascript:alert(1)"}});
    EXPECT_EQ(application.openedURLs().size(), 1u);
    // In-app page over the selected tab: the message's address, and no title.
    application.receiveRemoteNotification({{"intentType", "URL_INNER"}, {"param", "http://a/c"}});
    platform::RunLoop::main().advance(1);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    auto shown = std::dynamic_pointer_cast<platform::NavigationController>(presented(nav));
    ASSERT_TRUE(shown);
    auto page = std::dynamic_pointer_cast<WebViewController>(shown->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "http://a/c");
    EXPECT_EQ(page->title(), "");
}

// A feedback message on a device that has no key yet waits for the device's registration (the screen
// shown says so and stays usable), then shows the feedback page with the key it got.
TEST_F(StartupTest, AFeedbackMessageWaitsForTheDevicesKey) {
    ApplicationConfig::set("isSprcialty", "1", true);
    server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::hang());
    launch();
    platform::RunLoop::main().advance(4);  // past the launch picture
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitFor([&] { return server->hungCount() >= 1; }));
    const std::string host = platform::Settings::shared().staticPageHost();
    platform::Application::shared().receiveRemoteNotification(
        {{"intentType", "feedback"}, {"param", host + "/feedback2.html?sessionKey="}});
    platform::RunLoop::main().advance(1);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    EXPECT_FALSE(presented(nav)) << "nothing shown before the key";
    EXPECT_TRUE(platform::ViewQuery::findText(KeyWait::kWaiting));
    server->clearFailures();
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return presented(nav) != nullptr; }));
    platform::RunLoop::main().advance(1);
    auto shown = std::dynamic_pointer_cast<platform::NavigationController>(presented(nav));
    ASSERT_TRUE(shown);
    auto page = std::dynamic_pointer_cast<SysWebViewController>(shown->topViewController());
    ASSERT_TRUE(page);
    const std::string key = context->session().getSessionKey();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(page->webUrl(), host + "/feedback2.html?sessionKey=" + platform::percentEscape(key));
}

TEST_F(StartupTest, PushWhileTheChooserIsRootIsKeptForTheFrame) {
    launch();
    platform::Application::shared().receiveRemoteNotification({{"intentType", "URL"}, {"param", "http://a/b"}});
    EXPECT_FALSE(app->pendingPush().is_null());
    EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
    // The reader leaves the chooser through its button: the frame comes and the kept message acts.
    platform::RunLoop::main().advance(4);
    auto name = platform::ViewQuery::findText("妇产科");
    auto tile = name ? std::dynamic_pointer_cast<NTParentSpeialtesView>(name->superview()) : nullptr;
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tapOn(platform::ViewQuery::findLabelIn(tile, "选择专科")));
    ASSERT_TRUE(tapOn(platform::ViewQuery::findText("开始使用")));
    ASSERT_TRUE(app->TabBar());
    EXPECT_TRUE(app->pendingPush().is_null());
    EXPECT_EQ(platform::Application::shared().openedURLs().back(), "http://a/b");
}

TEST_F(StartupTest, TokenIsStoredAsHexAndTheBindingReachesTheServer) {
    launch();
    platform::PushClient::shared().setBindingIds("app", "u&1", "c=2");
    standin::SentRequests sent;
    platform::Application::shared().receiveDeviceToken(std::string("\x01\xab\xff", 3));
    EXPECT_EQ(platform::UserDefaults::standard().string("device-token"), "01abff");
    ASSERT_TRUE(waitFor([&] { return !server->requestsFor(standin::paths::kMessageBaidu).empty(); }));
    auto request = server->requestsFor(standin::paths::kMessageBaidu).front();
    EXPECT_EQ(request.param("YunUserID"), "u&1");
    EXPECT_EQ(request.param("ChannelID"), "c=2");
    // A form-encoded POST body, with the platform's default time-out.
    EXPECT_EQ(request.method, "POST");
    EXPECT_NE(request.body.find("m=BindBaiduUserID"), std::string::npos);
    const auto binding = sent.naming("BindBaiduUserID");
    ASSERT_EQ(binding.size(), 1u);
    EXPECT_EQ(binding[0].url.find('?'), std::string::npos);
    EXPECT_EQ(binding[0].valueForHeader("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(binding[0].timeoutSeconds, platform::URLRequest().timeoutSeconds);
}

TEST_F(StartupTest, BufferedNavigationRunsHeldBackOperationsInTurn) {
    auto root = platform::ViewController::create();
    auto nav = BufferedNavigationController::initWithRootViewController(root);
    app->setWindow(platform::Window::create());
    app->window()->setRootViewController(nav);
    app->window()->makeKeyAndVisible();
    auto a = platform::ViewController::create(), b = platform::ViewController::create();
    nav->pushViewController(a, true);
    EXPECT_TRUE(nav->transitioning());
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->popViewController(true), nullptr);
    EXPECT_EQ(nav->pendingCount(), 2u);
    platform::RunLoop::main().advance(0.4);
    EXPECT_EQ(nav->topViewController(), b);
    platform::RunLoop::main().advance(0.4);
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(nav->pendingCount(), 0u);
    // A held-back pop that starts no change does not stall the ones after it.
    nav->pushViewController(b, true);
    nav->popViewController(true);
    nav->popViewController(true);
    nav->popViewController(true);  // root only by then: no change
    auto c = platform::ViewController::create();
    nav->pushViewController(c, true);
    for (int i = 0; i < 6; ++i) platform::RunLoop::main().advance(0.4);
    EXPECT_EQ(nav->pendingCount(), 0u);
    EXPECT_EQ(nav->topViewController(), c);
}

}  // namespace
}  // namespace paperlark::testing
