// The first start as a person sees it: the chooser, its way on, and the tab frame.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "account/StatisticsVisit.h"
#include "account/UBaseQueueDao.h"
#include "app/Bexo_UITabBar.h"
#include "app/BufferedNavigationController.h"
#include "app/LaunchPictureStore.h"
#include "app/MessageBridge.h"
#include "app/tests/AppScreenTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/net/NTDataService.h"
#include "core/views/ListFailureNotice.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/VersionCheckUpdate.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sql/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/tests/PngBytes.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using platform::Json;
using FrameScreenTest = AppScreenTest;

// A start on storage that refuses every write (the files and the statistics database alike).
class RefusingStorageTest : public AppScreenTest {
protected:
    void TearDown() override {
        platform::Sandbox::setFailingWritesForTesting(0);
        platform::Database::setFailingWritesForTesting(0);
        AppScreenTest::TearDown();
    }
    // The start says why nothing is saved, once; what the visit records waits in memory and reaches
    // the visit file once the storage takes writes again.
    void startSaysSoAndKeepsTheStatistics(int error, int sqliteCode, const std::string& said) {
        ASSERT_TRUE(ApplicationConfig::set("isSprcialty", "1", true));
        MessageBridge::reset();
        platform::Sandbox::setFailingWritesForTesting(error);
        platform::Database::setFailingWritesForTesting(sqliteCode);
        launch();
        settle();
        // The delegate's message overlay says it once the launch picture has gone (over it, it would not
        // be seen). The overlay goes onto the process's first window, which here is the driver's own
        // hidden one, so what the delegate said is read from its record.
        EXPECT_TRUE(MessageBridge::shown().empty());
        advance(4);
        EXPECT_EQ(MessageBridge::shown(), std::vector<std::string>{said});
        advance(2);
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(waitIdle());
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
        ASSERT_TRUE(nav);
        std::shared_ptr<platform::Button> me;
        for (const auto& item : nav->topViewController()->navigationItem()->leftBarButtonItems())
            if (!me && item->customView()) me = firstButton(item->customView());
        ASSERT_TRUE(me && tap(me));
        advance(1);
        ASSERT_TRUE(platform::BackgroundThreads::waitAll());
        EXPECT_GT(UBaseQueueDao::waitingStatistics(), 0u);
        EXPECT_EQ(MessageBridge::shown(), std::vector<std::string>{said}) << "said once, not at every write";

        // Room again: the visit's end carries what waited.
        platform::Sandbox::setFailingWritesForTesting(0);
        platform::Database::setFailingWritesForTesting(0);
        platform::Application::shared().enterBackground();
        ASSERT_TRUE(platform::BackgroundThreads::waitAll());
        EXPECT_EQ(UBaseQueueDao::waitingStatistics(), 0u);
        // The visit's file is the disk writer's (the main thread queues it): written before it is looked for.
        platform::CacheFiles::settleForTesting();
        std::vector<std::string> events;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(StatisticsVisit::folder(), ignored)) {
            const Json visit = platform::PropertyList::readObject(entry.path().string());
            const Json list = visit.value("staticEventList", Json());
            if (!list.is_array()) continue;
            for (const auto& row : list) events.push_back(platform::jsonText(row, "eventRelatedId").value_or(""));
        }
        EXPECT_NE(std::find(events.begin(), events.end(), "我"), events.end()) << "the tap on the me button";
    }
};

TEST_F(RefusingStorageTest, AStartOnAFullDiskSaysSoAndKeepsItsStatistics) {
    startSaysSoAndKeepsTheStatistics(ENOSPC, SQLITE_FULL, platform::Sandbox::kNoSpaceText);
}

TEST_F(RefusingStorageTest, AStartOnAReadOnlyDiskSaysSoAndKeepsItsStatistics) {
    startSaysSoAndKeepsTheStatistics(EROFS, SQLITE_READONLY, platform::Sandbox::kReadOnlyText);
}

TEST_F(FrameScreenTest, FirstStartChooserThenFrame) {
    userCentre->storedKey = services.accounts->issueKey(0);
    launchPastPicture();
    ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    EXPECT_SCREEN_GOLDEN("chooser");
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    // The frame comes at once; the save goes on behind it, once.
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    ASSERT_TRUE(runUntil([] { return !NTDataService::isSpecialtySaveUnderWay(); }));
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size(), 1u);
    // The home tab's lists and the update notice's badges arrive from the stand-in.
    ASSERT_TRUE(runUntil([&] { return isShowing("期刊 (3)"); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_SCREEN_GOLDEN("frame");
}

// Cut off from the service, the journals tab has no journals to show: it says why once, where they would be, with no
// short message saying the same over it.
TEST_F(FrameScreenTest, TheJournalsTabCutOffSaysWhyOnceWhereTheJournalsWouldBe) {
    ASSERT_TRUE(ApplicationConfig::set("isSprcialty", "1", true));
    userCentre->storedKey = services.accounts->issueKey(0);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    // The connection is lost: the device still says it is online, and nothing reaches the service.
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::drop());
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(1)));
    const auto noticeShown = [&] {
        auto notice = findFirst<ListFailureNotice>();
        return notice && !notice->isHidden();
    };
    ASSERT_TRUE(runUntil(noticeShown)) << dumpScreen();
    auto notice = findFirst<ListFailureNotice>();
    const std::string why = notice->text().substr(0, notice->text().find('\n'));
    EXPECT_EQ(notice->text(), why + "\n" + ListFailureNotice::kPullToRetry);
    EXPECT_FALSE(isShowing(why)) << "a short message says it again over the grid's own words\n" << dumpScreen();
    advance(3);
    EXPECT_TRUE(isShowing(notice->text()));
}

TEST_F(FrameScreenTest, AChoosersRefusedSaveIsSentOnceAndAgainWhenALaterListStarts) {
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID",
                                standin::Failure::refuse("保存失败"));
    userCentre->storedKey = services.accounts->issueKey(0);
    launchPastPicture();
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(runUntil([] { return !NTDataService::isSpecialtySaveUnderWay(); }));
    ASSERT_TRUE(waitIdle());
    auto saves = [&] {
        return services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size();
    };
    EXPECT_EQ(saves(), 1u) << "one send per failure";
    services.server->clearFailures();
    // The next list the user opens sends it again.
    ASSERT_TRUE(tap(findTextContaining("期刊")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(saves(), 2u);
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
}

// A log-in asked for from a tab (the 我的文献 panel's 登 录) is presented in the application's own
// navigation, and its back button takes it away again.
TEST_F(FrameScreenTest, TheApplicationsNavigatorPresentsInItsOwnNavigation) {
    launchPastPicture();
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    ASSERT_TRUE(runUntil([&] { return app->TabBar() != nullptr; }));
    advance(1);
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(3)));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapText("登 录"));
    advance(1);
    auto presented = std::dynamic_pointer_cast<BufferedNavigationController>(app->TabBar()->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(isShowing("登录"));
    auto flowTop = presented->topViewController();
    ASSERT_TRUE(flowTop);
    std::shared_ptr<platform::View> back;
    for (const auto& item : flowTop->navigationItem()->leftBarButtonItems())
        if (item && item->customView()) back = item->customView();
    ASSERT_TRUE(back) << "the log-in screen has a back button";
    ASSERT_TRUE(tap(back));
    advance(1);
    EXPECT_FALSE(app->TabBar()->presentedViewController());
}

// A message announcing a newer version shows the update alert: 知道了 leaves it, 版本更新 opens the store page.
TEST_F(FrameScreenTest, TheUpdateAlertsButtonsLeaveOrOpenTheStorePage) {
    ASSERT_TRUE(ApplicationConfig::set("isSprcialty", "1", true));
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto& application = platform::Application::shared();
    const auto before = application.openedURLs().size();
    for (const char* button : {"知道了", "版本更新"}) {
        SCOPED_TRACE(button);
        application.receiveRemoteNotification({{"url", "update:新版本上线:99.0"}});
        advance(1);
        ASSERT_TRUE(isShowing("新版本上线"));
        ASSERT_TRUE(tapAlertButton(button));
        advance(1);
        EXPECT_FALSE(isShowing("新版本上线"));
    }
    ASSERT_EQ(application.openedURLs().size(), before + 1) << "only 版本更新 opens a page";
    EXPECT_EQ(application.openedURLs().back(), VersionCheckUpdate::storePageURL());
}

// A tap on a downloaded launch picture follows its item's kind: a tab, an address outside the application,
// a page inside it, or the notice that nothing here opens the address.
struct LaunchPictureCase {
    const char* kind;
    std::string link;  // "@" is the stand-in's address
    int tab;           // -1: the home tab stays
    bool outside;      // opened outside the application
    bool inside;       // a web page pushed on the home tab
    bool refused;      // the cannot-open notice
};

class LaunchPictureTapTest : public AppScreenTest, public ::testing::WithParamInterface<LaunchPictureCase> {};

TEST_P(LaunchPictureTapTest, ATapOnTheLaunchPictureFollowsItsKind) {
    const auto& c = GetParam();
    std::string link = c.link;
    if (const auto at = link.find('@'); at != std::string::npos) link.replace(at, 1, baseUrl());
    ASSERT_TRUE(ApplicationConfig::set("isSprcialty", "1", true));
    // No new set of pictures replaces this one while the test taps it.
    services.server->setFailure(standin::paths::kLiterature, "GetAdpicPaperList", standin::Failure::refuse("无"));
    platform::Sandbox::ensureDirectory(LaunchPictureStore::pictureFolder());
    platform::Sandbox::ensureDirectory(LaunchPictureStore::itemFolder());
    ASSERT_TRUE(
        platform::Sandbox::writeFileAtomic(LaunchPictureStore::pictureFolder() + "/0.png", pngtest::grey(320, 568)));
    ASSERT_TRUE(platform::PropertyList::write(LaunchPictureStore::itemFolder() + "/0.plist",
                                              Json{{"itemObject", c.kind}, {"fullLink", link}}));
    launch();
    std::shared_ptr<platform::View> picture;
    for (const auto& v : app->window()->subviews())
        if (v->className() == "wallpaperView") picture = v;
    ASSERT_TRUE(picture) << "the downloaded picture shows";
    const auto opened = platform::Application::shared().openedURLs().size();
    ASSERT_TRUE(tap(picture));
    advance(0.2);
    EXPECT_EQ(isShowing(platform::Application::kCannotOpenText), c.refused);
    advance(2);
    ASSERT_TRUE(app->TabBar());
    EXPECT_EQ(app->TabBar()->selectedIndex(), c.tab < 0 ? 0 : c.tab);
    const auto& urls = platform::Application::shared().openedURLs();
    if (c.outside) {
        ASSERT_EQ(urls.size(), opened + 1);
        EXPECT_EQ(urls.back(), link);
    } else {
        EXPECT_EQ(urls.size(), opened);
    }
    auto home = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->viewControllers().size(), c.inside ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LaunchPictureTapTest,
    ::testing::Values(LaunchPictureCase{"journal", "", 1, false, false, false},
                      LaunchPictureCase{"literaturegroup", "", 2, false, false, false},
                      LaunchPictureCase{"URL", "https://example.org/offer", -1, true, false, false},
                      LaunchPictureCase{"URL_INNER", "@/files/pages/article.html", -1, false, true, false},
                      LaunchPictureCase{"URL", "javascript:alert(1)", -1, false, false, true},
                      LaunchPictureCase{"URL_INNER", "file:///etc/passwd", -1, false, false, true},
                      LaunchPictureCase{"other", "https://example.org/", -1, false, false, false}));

}  // namespace
}  // namespace paperlark::testing
