// The me page, the settings page and the more page, against the stand-in, the application's stores and a
// hand-set reader.
#include <gtest/gtest.h>

#include "account/NewShare.h"
#include "account/SSORequest.h"
#include "account/UserRecord.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/ReadMarkDatabase.h"
#include "core/data/ReadPlist.h"
#include "core/data/testing/TestSession.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/tests/InstalledServices.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "library/LibraryScreens.h"
#include "library/NewInfoViewController.h"
#include "library/NewMoreViewController.h"
#include "library/NewSettingViewController.h"
#include "library/TitlePicViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/Renderer.h"
#include "platform/services/ShareMenu.h"
#include "platform/testing/OffMainThread.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ShortMessageSlot.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WallpaperServlet.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Runs the me, settings and more pages inside a navigation controller, taps them by their shown
// texts or labels and checks the screen, the stores and the requests the server received. The
// fixture's session and stores are shared with the pages, so a test can change the user or a
// setting and then open a page that reads it. Service pages are replaced by placeholders whose
// arguments are collected in order. Network status, application, log and share menu are shared
// objects, so tests that depend on their state set or reset it themselves.
class MePagesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        displayTheScreen();  // the library's screens lay themselves out for the phone's screen
        // The pages get the same stores object the tests hold, so a test can prepare a setting
        // before opening a page and read it back after a tap.
        installServices(stores);
        user->deviceKey = "device-key";
        // Installs the very object the tests keep, which is why logIn can change the user after
        // set-up.
        Session::install(user);
        registerMeScreens(*context);
        // The service's own pages open on the page with the call bridge; the browser page is never used.
        ScreenTable::of(*context).add(ScreenKind::kStaticPage, [this](AppContext& made, const Json& args) {
            // Keeps the arguments each service page was opened with, so that tests can check
            // address and title without loading a page.
            opened.push_back(args);
            return PlaceholderScreen::init(made, ScreenKind::kStaticPage);
        });
        ScreenTable::of(*context).add(ScreenKind::kWebPage, [](AppContext& made, const Json&) {
            // Marks the test as failed without stopping it. The factory still has to return a
            // screen, so a placeholder follows.
            ADD_FAILURE() << "a service page opened on the browser page";
            return PlaceholderScreen::init(made, ScreenKind::kWebPage);
        });
    }
    // Makes a new page in a new navigation controller on every call, so the page reads session and
    // stores afresh. The page is the root here, with nothing to go back to; tests of Back push it
    // over another screen themselves.
    std::shared_ptr<NewInfoViewController> openMe() {
        me = NewInfoViewController::init(*context);
        nav = showInNavigation(me);
        settle();
        return me;
    }
    std::shared_ptr<platform::ViewController> top() { return nav->topViewController(); }
    // The top screen's back button where its bar draws it.
    void tapTopBack() {
        // Takes the button from the drawn bar, so a back button that exists but is not drawn fails
        // here. The assertion leaves only this helper; callers check the top screen themselves.
        auto button = drawnBarButton();
        ASSERT_TRUE(button) << "no back button on " << top()->className();
        tap(button);
        advance(1);
    }
    // Changes the session only. Tests that also need the user type in the stored record write it
    // there separately. The key is issued for the doctor's account whatever the type, as the type
    // here comes from the argument.
    void logIn(long long type) {
        user->loggedIn = true;
        user->userType = type;
        user->trueName = "张医生";
        user->where = "协和医院";
        user->userID = "123";
        // A key the service holds: it refuses any other.
        user->userKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
    }

    std::shared_ptr<AppServices> stores = std::make_shared<AppServices>();
    std::shared_ptr<TestSession> user = std::make_shared<TestSession>();
    std::shared_ptr<NewInfoViewController> me;
    std::shared_ptr<platform::NavigationController> nav;
    std::vector<Json> opened;
};

TEST_F(MePagesTest, LoggedOutTheMePageOffersLogInAndRegistration) {
    openMe();
    // The page holds both headers, the invitation to log in and the user's details, and shows one
    // by hiding the other. The labels are therefore found in either state, and the hidden flag is
    // what counts.
    EXPECT_FALSE(findLabelIn<platform::View>(me, "登录提示")->isHidden());
    EXPECT_TRUE(findLabelIn<platform::View>(me, "个人信息")->isHidden());
    EXPECT_TRUE(findLabelIn<platform::View>(me, "退出登录")->isHidden());
    EXPECT_EQ(me->userImageName(), "pic_bar_user_n.png");
    EXPECT_EQ(findLabelIn<platform::Label>(me, "版本")->text(), "当前版本：1.6.1");
    EXPECT_SCREEN_GOLDEN("me-logged-out");
    ASSERT_TRUE(tapText("登录"));
    advance(1);
    auto login = std::dynamic_pointer_cast<PlaceholderScreen>(top());
    ASSERT_TRUE(login);
    // The login screen is a placeholder in this test, so its kind is what shows that the right one
    // was opened.
    EXPECT_EQ(login->kind(), ScreenKind::kLogin);
}

// The badge follows the stored type alone, while the profile may depend on the server. With 0
// stored and 200 on the server, the header still shows the badge without identity, but the tap
// opens the doctor's profile.
TEST_F(MePagesTest, LoggedInTheHeaderShowsTheUserAndTheBadgeOfTheIdentity) {
    // The badge follows the type on the device; a tap on the header asks the server when the device
    // knows no final type (none yet, or a student's), and opens that identity's profile.
    const struct {
        const char* name;
        long long stored, server;
        const char* badge;
        const char* opens;
    } cases[] = {{"doctor", 200, 200, "pic_bar_user_ys.png", ScreenKind::kDoctorProfile},
                 {"student", 100, 100, "pic_bar_user_yxs.png", ScreenKind::kStudentProfile},
                 {"no identity anywhere", 0, 0, "pic_bar_user_n.png", nullptr},
                 {"identity chosen, device not told yet", 0, 200, "pic_bar_user_n.png", ScreenKind::kDoctorProfile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.stored);
        // The type goes into the stored record as well as the session, so the two sources agree
        // when the page is opened.
        UserRecord::update([&](Json& record) { record["usertype"] = c.stored; });
        // The handler stays with the server after this round, so it keeps its own copy of the type
        // and no reference to the loop's variable.
        services.server->handle(standin::paths::kUserNew, "getUserInfo", [server = c.server](const standin::Request&) {
            return standin::Reply::success({{"usertype", server}});
        });
        openMe();
        EXPECT_TRUE(findLabelIn<platform::View>(me, "登录提示")->isHidden());
        EXPECT_FALSE(findLabelIn<platform::View>(me, "退出登录")->isHidden());
        EXPECT_EQ(me->userImageName(), c.badge);
        EXPECT_EQ(findLabelIn<platform::Label>(me, "姓名")->text(), "张医生");
        EXPECT_EQ(findLabelIn<platform::Label>(me, "单位")->text(), "协和医院");
        if (c.stored == 200) {
            EXPECT_SCREEN_GOLDEN("me-logged-in");
        }
        tap(findLabelIn<platform::View>(me, "个人信息"));
        ASSERT_TRUE(waitIdle());
        advance(1);
        if (c.opens) {
            auto profile = std::dynamic_pointer_cast<PlaceholderScreen>(top());
            ASSERT_TRUE(profile);
            EXPECT_EQ(profile->kind(), c.opens);
        } else {
            // Without an identity on either side there is no profile to choose, and the page stays
            // where it is.
            EXPECT_EQ(top(), me);
        }
    }
}

// The user leaves while a tap's request is unanswered. The page must not block Back during the
// wait, and the late answer must not push a profile onto a navigation the user has moved on in.
TEST_F(MePagesTest, BackLeavesTheMePageWhileTheHeadersTapWaitsForTheUserType) {
    logIn(0);
    UserRecord::update([&](Json& record) { record["usertype"] = 0; });
    services.server->handle(standin::paths::kUserNew, "getUserInfo", [](const standin::Request&) {
        return standin::Reply::success({{"usertype", 200}});
    });
    auto root = PlaceholderScreen::init(*context, "root");
    nav = showInNavigation(root);
    me = NewInfoViewController::init(*context);
    // Pushed over a root screen, since openMe would make the page the root and leave Back nowhere
    // to go.
    nav->pushViewController(me, false);
    settle();
    // Set after the page has settled, so the request that hangs is the one the tap sends.
    services.server->setFailure(standin::paths::kUserNew, "getUserInfo", standin::Failure::hang());
    ASSERT_TRUE(tap(findLabelIn<platform::View>(me, "个人信息")));
    // Waits until the request has reached the server. Going back earlier would test a page that
    // was not waiting yet.
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    EXPECT_TRUE(isShowing(LoginFlows::kCheckingAccount)) << "the page shows that it waits";
    tapTopBack();
    EXPECT_EQ(top(), root) << "Back left the me page during the wait";

    services.server->clearFailures();
    // Lets the held request end only now, after the page was left. The time that follows gives a
    // profile the chance to appear if one were still opened.
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_EQ(top(), root) << "no profile opened for the page left";
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(MePagesTest, OfflineTheNetworkActionsOnlySayItAndTheShareStillOpens) {
    openMe();
    // The network goes away after the page has opened, so each tap has to look at the status at
    // that moment.
    platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
    for (const char* shown : {"登录", "注册", "产品反馈", "检查更新", "我的兴趣专科"}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(tapText(shown));
        EXPECT_TRUE(isShowing(NTDataService::kOfflineMessage));
        // Gives a page that was opened despite the message time to arrive before the top screen is
        // checked.
        advance(1);
        EXPECT_EQ(top(), me);
    }
    // The update check has to stop before it sends anything; a request that merely failed would
    // show up here.
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kStoreLookup).empty());
    platform::ShareMenu::shared().reset();
    ASSERT_TRUE(tapText("推荐给好友"));
    // Sharing opens a sheet on the device and so is allowed without a network.
    ASSERT_EQ(platform::ShareMenu::shared().shown().size(), 1u);
    EXPECT_EQ(platform::ShareMenu::shared().shown()[0].title, "MorvenleafPaperlark");
}

// Three shares end in three ways: cancelled, failed and answered. Each ending must write its own
// kind of log line and no other.
TEST_F(MePagesTest, TheShareRecordsHowTheShareSheetEnded) {
    openMe();
    platform::ShareMenu::shared().reset();
    platform::Log::reset();
    platform::Log::setCapturing(true);
    // Returns the captured lines that begin with the given word. Comparing the whole list also
    // catches a line written twice.
    const auto logged = [](const std::string& start) {
        std::vector<std::string> out;
        for (const auto& line : platform::Log::captured())
            if (line.starts_with(start)) out.push_back(line);
        return out;
    };
    // The drawn sheet's target cannot be reached from here: the user is told and the page hears a cancel.
    ASSERT_TRUE(tapText("推荐给好友"));
    ASSERT_TRUE(tapText("新浪微博"));
    settle();
    EXPECT_TRUE(isShowing("无法分享"));
    ASSERT_TRUE(tapAlertButton("好"));
    settle();
    EXPECT_EQ(logged("OnCancel"), std::vector<std::string>{"OnCancel: share is cancelled"});
    EXPECT_TRUE(logged("OnResult").empty()) << "a cancelled share is no result";
    // A target that answers: its failure and its own response are what the log records.
    ASSERT_TRUE(tapText("推荐给好友"));
    // Answers the open sheet in the target's place, with a code and a text. Each answer ends its
    // share, so the row is tapped again for the next one.
    ASSERT_TRUE(platform::ShareMenu::shared().answer(platform::ShareMenu::Outcome::Failure, 3, "网络"));
    settle();
    ASSERT_TRUE(tapText("推荐给好友"));
    ASSERT_TRUE(
        platform::ShareMenu::shared().answer(platform::ShareMenu::Outcome::Result, 200, "{\"status\":\"sent\"}"));
    settle();
    EXPECT_EQ(logged("OnFailure"), std::vector<std::string>{"OnFailure: 3  网络"});
    // For a result only the response text is logged and the 200 is left out, while the failure
    // above logs both code and text.
    EXPECT_EQ(logged("OnResult"), std::vector<std::string>{"OnResult: {\"status\":\"sent\"}"});
    platform::Log::reset();
}

// An empty device key is sent as the word null. A real key is escaped for the address: in "k+y/="
// the plus becomes %2B, the slash %2F and the equals sign %3D, since a bare plus in a query can be
// read as a space.
TEST_F(MePagesTest, TheFeedbackPageCarriesTheKeyOrNull) {
    user->deviceKey = "";
    openMe();
    ASSERT_TRUE(tapText("产品反馈"));
    advance(1);
    // Back to the me page first, because the row for the second visit is on it.
    tapTopBack();
    ASSERT_EQ(top(), me);
    user->deviceKey = "k+y/=";
    ASSERT_TRUE(tapText("产品反馈"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["url"], baseUrl() + "/feedback2.html?sessionKey=null");
    EXPECT_EQ(opened[0]["title"], "产品反馈");
    EXPECT_EQ(opened[1]["url"], baseUrl() + "/feedback2.html?sessionKey=k%2By%2F%3D");
}

TEST_F(MePagesTest, TheVersionCheckJudgesTheStoreVersionAsDottedNumbers) {
    using Mode = standin::StoreLookupModes::Mode;
    // Each case sets the stored finding before the check and names it after. An answer that can be
    // judged replaces it, so "same" turns true into false. A failed check leaves it alone: true
    // stays true for "no results", and false stays false for "dropped". The dotted case separates
    // numbers from text: as text "1.10.0" sorts before "1.6.1", but as a number 10 is greater than
    // 6.
    const struct {  // NOLINT(clang-analyzer-optin.performance.Padding): a table of cases, in reading order
        const char* name;
        std::optional<Mode> mode;
        std::optional<standin::Failure> failure;
        bool before;
        const char* shows;  // null: the update dialog
        bool after;
    } cases[] = {
        {"newer", Mode::Newer, {}, false, nullptr, true},
        {"dotted 1.10.0 after 1.6.1", Mode::Dotted, {}, false, nullptr, true},
        {"several: the last one", Mode::Several, {}, false, nullptr, true},
        {"same", Mode::Same, {}, true, "已经是最新版本了", false},
        {"older", Mode::Older, {}, true, "已经是最新版本了", false},
        {"no entries", Mode::Empty, {}, true, "已经是最新版本了", false},
        {"no results: the finding stays", Mode::NoResults, {}, true, NTDataService::kFailureMessage, true},
        {"not JSON: the finding stays", Mode::Same, standin::Failure::nonJson(), true, NTDataService::kFailureMessage,
         true},
        {"dropped", Mode::Same, standin::Failure::drop(), false, NTDataService::kFailureMessage, false},
    };
    openMe();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a known finding, whatever the case before left in the store.
        stores->settings().writeVersionWith(c.before);
        if (c.mode) standin::StoreLookupModes::install(*services.server, *c.mode);
        if (c.failure) services.server->setFailure(standin::paths::kStoreLookup, "", *c.failure);
        ASSERT_TRUE(tapText("检查更新"));
        // Waits for the one outcome the case expects, the message or the dialog. The other outcome
        // lets the wait run out and fails the case.
        ASSERT_TRUE(runUntil([&] { return (c.shows && isShowing(c.shows)) || (!c.shows && topAlert() != nullptr); }));
        EXPECT_EQ(stores->settings().isHaveNewVersion(), c.after);
        if (!c.shows) {
            EXPECT_EQ(topAlert()->title(), "当前版本1.6.1");
            EXPECT_EQ(topAlert()->message(), "有新版本");
            ASSERT_TRUE(tapAlertButton("版本更新"));
            EXPECT_EQ(platform::Application::shared().openedURLs().back(), VersionCheckUpdate::storePageURL());
        }
        services.server->clearFailures();
        // Lets the message go before the next round. Neighbouring cases expect the same text, and
        // one left on the screen would end the next wait too early.
        advance(2);
    }
}

// Closes the page while the store's answer is held back, then lets the answer in. The finding must
// still be stored and the dialog shown, although the page is no longer on the screen.
TEST_F(MePagesTest, AVersionCheckThatEndsAfterThePageClosedStillRecordsTheNewVersion) {
    standin::StoreLookupModes::install(*services.server, standin::StoreLookupModes::Mode::Newer);
    auto root = PlaceholderScreen::init(*context, "root");
    nav = showInNavigation(root);
    me = NewInfoViewController::init(*context);
    nav->pushViewController(me, false);
    settle();
    // Held only once the page has settled and before the tap, so the check is under way but cannot
    // finish until the replies are released.
    holdReplies(standin::paths::kStoreLookup);
    ASSERT_TRUE(tapText("检查更新"));
    ASSERT_TRUE(waitHeld());
    // Back to the root with the back button drawn at the left of the bar; nothing else keeps the page.
    tapAt({27, 42});
    advance(1);
    // Watches the page without keeping it alive. With the test's own pointer reset and the page
    // off the navigation, a pointer that has not expired shows that the running check still holds
    // it.
    std::weak_ptr<NewInfoViewController> closed = me;
    me.reset();
    ASSERT_EQ(top(), root);
    ASSERT_FALSE(closed.expired()) << "the running check keeps the page for its answer";
    releaseReplies();
    ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_TRUE(stores->settings().isHaveNewVersion());
    EXPECT_EQ(topAlert()->message(), "有新版本");
    ASSERT_TRUE(tapAlertButton("版本更新"));
    EXPECT_EQ(platform::Application::shared().openedURLs().back(), VersionCheckUpdate::storePageURL());
    advance(1);
    // The next opening says so on the version row.
    openMe();
    // This is a new page, so the text can only come from the finding stored by the check of the
    // closed one.
    EXPECT_TRUE(isShowing("有新版本"));
}

TEST_F(MePagesTest, TheVersionRowTellsOfANewVersionFoundEarlier) {
    // Written before the page opens, because the row is expected to show it from the start,
    // without a new check.
    stores->settings().writeVersionWith(true);
    openMe();
    EXPECT_EQ(findLabelIn<platform::Label>(me, "版本")->text(), "有新版本");
}

TEST_F(MePagesTest, LogOutReleasesTheSingleSignOnRemovesThisUsersAccountAndTurnsThePage) {
    // The account file goes when it belongs to this user or cannot be read, and stays when it
    // belongs to someone else. The first case has the id as the number 123 while the session holds
    // the text "123", so the comparison must work across the two forms.
    const struct {
        const char* name;
        std::optional<Json> account;  // null: no file; a non-object: unreadable
        bool removed;
    } cases[] = {{"same user, id as a number", Json{{"id", 123}}, true},
                 {"another user", Json{{"id", 456}}, false},
                 {"unreadable", Json("not a dictionary"), true},
                 {"no file", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(200);
        // Clears the file a former case may have left. With the error code passed in, a file that
        // is not there raises no exception.
        std::error_code error;
        std::filesystem::remove(SSORequest::path(), error);
        if (c.account && c.account->is_object()) platform::PropertyList::write(SSORequest::path(), *c.account);
        // For this case the Json value only selects the branch. What lands in the file is text
        // that is no property list.
        if (c.account && !c.account->is_object()) platform::Sandbox::writeFileAtomic(SSORequest::path(), "garbage");
        int posted = 0;
        auto observer = platform::NotificationCenter::defaultCenter()->addObserver(
            "isLoginOrOutSuccess", [&](const platform::Notification&) { ++posted; });
        // Removes the requests of earlier cases, so the wait for the sign-on request below cannot
        // be met by an old one.
        services.server->clearLog();
        openMe();
        ASSERT_TRUE(tapText("退出登录"));
        ASSERT_TRUE(topAlert());
        EXPECT_EQ(topAlert()->title(), LoginFlows::kLogoutQuestion);
        ASSERT_TRUE(tapAlertButton("退出"));
        // The session's count runs on over the cases, so it is only checked to be above zero.
        EXPECT_EQ(user->logoutCalls > 0, true);
        EXPECT_TRUE(isShowing(LoginFlows::kLoggedOut));
        EXPECT_FALSE(findLabelIn<platform::View>(me, "登录提示")->isHidden());
        EXPECT_EQ(posted, 1);
        // The file remains only if there was one and it was not due to go. For "another user" that
        // is true and not false, so it stays; for "no file" the first half is already false.
        EXPECT_EQ(platform::Sandbox::fileExists(SSORequest::path()), c.account.has_value() && !c.removed);
        // The release of the sign-on is waited for, since the page reports the log-out without
        // needing its answer.
        ASSERT_TRUE(runUntil(
            [&] { return !services.server->requestsFor(standin::paths::kUserNew, "DelSSOSessionKey").empty(); }));
        // The observer writes to a counter that ends with this round, so it must be gone before
        // the next one.
        platform::NotificationCenter::defaultCenter()->removeObserver(observer);
        advance(2);
    }
}

// The question of 退出登录 shows, from its first frame, which answer the keyboard's Return gives: the
// cancel button is drawn marked, the other plain, and Return cancels.
TEST_F(MePagesTest, TheLogOutQuestionMarksTheButtonReturnPresses) {
    logIn(200);
    openMe();
    ASSERT_TRUE(tapText("退出登录"));
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->title(), LoginFlows::kLogoutQuestion);
    constexpr float scale = 2;
    const auto window = me->view()->window();
    ASSERT_TRUE(window);
    // Drawn right after the tap, with no time passed, so the mark has to be there in the first
    // frame.
    const platform::Surface drawn = platform::Renderer::renderView(*window, window->bounds().size, scale);
    // A spot of each button's face beside its title.
    const auto face = [&](const std::string& title) {
        for (const auto& button : alert->buttons())
            if (button->titleForState(platform::StateNormal) == title) {
                // Converted to the window's coordinates, because the picture is of the whole
                // window.
                const platform::Rect r = button->convertRectToView(button->bounds(), nullptr);
                // Reads 4 points inside the left edge at half height, where the title does not
                // reach. Points are doubled into pixels: a left edge at 30 gives column (30 + 4) *
                // 2 = 68.
                return drawn.pixelAt(int((r.minX() + 4) * scale), int(r.midY() * scale));
            }
        ADD_FAILURE() << "no button " << title;
        return platform::Color();
    };
    const platform::Color cancel = face("取消"), quit = face("退出");
    // The mark is a blue tint, so blue exceeds red by more than 0.05. On the plain button red and
    // blue are equal to within 0.01, which makes it grey.
    EXPECT_GT(cancel.b - cancel.r, 0.05f) << "the key button is drawn marked";
    EXPECT_NEAR(quit.r, quit.b, 0.01f) << "the other is drawn plain";
    EXPECT_TRUE(pressKey(platform::HostKey::Return));
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_EQ(user->logoutCalls, 0) << "Return cancelled, as the mark said";
}

// Logs a stored user out without a network. The server cannot be told, but the record and the key
// on the device must go all the same.
TEST_F(MePagesTest, LogOutWhileOfflineStillDropsTheUserHere) {
    UserRecord::writeUser({{"userID", "123"}, {"TrueName", "张医生"}, {"UserStatus", 1}});
    UserRecord::saveKey("a-login-key-of-the-user");
    // Confirms that the record and key just written count as logged in. Otherwise the checks at
    // the end would hold without any log-out.
    ASSERT_TRUE(NewShare::isLogin());
    platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
    user->loggedIn = true;
    // Connects the test session's log-out to the real code that drops the key, and runs it off the
    // main thread.
    user->onLogout = [] { platform::offMainThread([] { NewShare::getLogoutSessionKey(); }); };
    openMe();
    ASSERT_TRUE(tapText("退出登录"));
    ASSERT_TRUE(tapAlertButton("退出"));
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_FALSE(UserRecord::usableKey(UserRecord::readKey()));
    EXPECT_TRUE(isShowing(LoginFlows::kLoggedOut));
}

// The log-in itself is the session's to announce (the user centre finishes it there, whoever opened it):
// the page on show hears it like every screen, announces nothing of its own, and its header follows.
TEST_F(MePagesTest, ACompletedLogInIsTheSessionsAnnouncementAndTheHeaderFollowsIt) {
    openMe();
    int posted = 0;
    auto observer = platform::NotificationCenter::defaultCenter()->addObserver(
        "isLoginOrOutSuccess", [&](const platform::Notification&) { ++posted; });
    ASSERT_FALSE(findLabelIn<platform::View>(me, "登录提示")->isHidden());
    // Only fills in the session, as the user centre would have done. The announcement comes from
    // finishLogIn on the next line.
    logIn(200);
    context->session().finishLogIn();
    advance(1);
    // A count of 2 would mean that the page had passed the announcement on as its own.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(user->setLoginCalls, 1);
    // The favourites are asked for again, once.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav").size(), 1u);
    EXPECT_TRUE(findLabelIn<platform::View>(me, "登录提示")->isHidden());
    platform::NotificationCenter::defaultCenter()->removeObserver(observer);
}

// --- Settings.

TEST_F(MePagesTest, LoggedOutSettingsHideTheAccountRowsAndMoveTheTogglesUp) {
    auto settings = NewSettingViewController::init(*context);
    nav = showInNavigation(settings);
    settle();
    EXPECT_TRUE(findLabelIn<platform::View>(settings, "修改密码")->isHidden());
    EXPECT_TRUE(findLabelIn<platform::View>(settings, "我的兴趣专科")->isHidden());
    EXPECT_TRUE(findLabelIn<platform::View>(settings, "退出登录")->isHidden());
    // The pictures switch takes the whole place of the hidden specialties row, so no gap is left.
    // The hidden row keeps its frame, which makes the two comparable.
    EXPECT_EQ(findLabelIn<platform::View>(settings, "非WiFi网络下载图片")->frame(),
              findLabelIn<platform::View>(settings, "我的兴趣专科")->frame());
    // The push row follows directly, one point lower for the line between the rows.
    EXPECT_EQ(findLabelIn<platform::View>(settings, "接收推送消息")->frame().origin.y,
              findLabelIn<platform::View>(settings, "非WiFi网络下载图片")->frame().origin.y +
                  findLabelIn<platform::View>(settings, "非WiFi网络下载图片")->frame().size.height + 1);
    EXPECT_SCREEN_GOLDEN("settings-logged-out");
}

TEST_F(MePagesTest, SettingsTogglesTakeEffectAtOnce) {
    logIn(200);
    auto settings = NewSettingViewController::init(*context);
    nav = showInNavigation(settings);
    settle();
    EXPECT_FALSE(findLabelIn<platform::View>(settings, "修改密码")->isHidden());
    // Pictures over mobile data: on while the setting is missing.
    EXPECT_TRUE(findLabelIn<platform::Button>(settings, "非WiFi网络下载图片开关")->isSelected());
    tap(findLabelIn<platform::Button>(settings, "非WiFi网络下载图片开关"));
    EXPECT_FALSE(findLabelIn<platform::Button>(settings, "非WiFi网络下载图片开关")->isSelected());
    // The stored flag reads the other way round from the switch: it is false while pictures load
    // and becomes true when they are switched off.
    EXPECT_TRUE(stores->settings().isLoadImageOn3G());
    // Push messages: on while missing; a tap switches them off with the platform.
    auto& app = platform::Application::shared();
    app.registerForRemoteNotificationTypes(7);
    // This button's selected state is also reversed compared with the pictures switch: not
    // selected means that pushes are on.
    EXPECT_FALSE(findLabelIn<platform::Button>(settings, "接收推送消息开关")->isSelected());
    tap(findLabelIn<platform::Button>(settings, "接收推送消息开关"));
    // As with the pictures, true in the store means switched off, and the platform's registration
    // has to follow in the same tap.
    EXPECT_TRUE(stores->settings().isGetMessage());
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());
    tap(findLabelIn<platform::Button>(settings, "接收推送消息开关"));
    EXPECT_FALSE(stores->settings().isGetMessage());
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
}

// Checks the shown word, the stored flag and the platform's registration together, from both
// starting positions. Starting from on, one tap leaves the word 关, the flag true and no
// registration; starting from off, the reverse.
TEST_F(MePagesTest, ThePushSwitchReadsAsTheSettingAndATapSwitchesPushesOff) {
    auto& app = platform::Application::shared();
    const struct {
        const char* name;
        bool storedOff;
        const char* reads;
        const char* readsAfterTap;
    } cases[] = {{"fresh install: pushes on", false, "开", "关"}, {"switched off before", true, "关", "开"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stores->settings().setGetMessageWith(c.storedOff);
        // Brings the platform in line with the stored flag, so that the page starts from a state
        // in which the two agree.
        if (c.storedOff)
            app.unregisterForRemoteNotifications();
        else
            app.registerForRemoteNotificationTypes(7);
        auto settings = NewSettingViewController::init(*context);
        nav = showInNavigation(settings);
        settle();
        EXPECT_TRUE(isShowing(c.reads));
        if (!c.storedOff) {
            EXPECT_SCREEN_GOLDEN("settings-logged-out");
        }
        ASSERT_TRUE(tapText(c.reads));
        EXPECT_TRUE(isShowing(c.readsAfterTap));
        EXPECT_EQ(stores->settings().isGetMessage(), !c.storedOff);
        // The expected registration equals the old off flag, because the tap turns it round: off
        // before means registered now.
        EXPECT_EQ(app.isRegisteredForRemoteNotifications(), c.storedOff);
        if (!c.storedOff) {
            EXPECT_SCREEN_GOLDEN("settings-push-off");
        }
    }
}

TEST_F(MePagesTest, ClearingTheCacheReportsTheBytesRemovedAndKeepsReadMarksWorking) {
    // A megabyte counts as a million bytes here, and the figure has four characters including the
    // point. So 523412 gives 0.52 and 12345678 gives 12.3, while 123456789 has no room for a
    // decimal and ends in the bare point.
    EXPECT_EQ(NewSettingViewController::clearedText(0), "缓存已清空0.00MB");
    EXPECT_EQ(NewSettingViewController::clearedText(523412), "缓存已清空0.52MB");
    EXPECT_EQ(NewSettingViewController::clearedText(12345678), "缓存已清空12.3MB");
    EXPECT_EQ(NewSettingViewController::clearedText(123456789), "缓存已清空123.MB");

    const std::string list = ReadPlist().getListPath("文献已阅读");
    // Gives the cache a file of known size, so the message can be foretold: 523412 bytes are shown
    // as 0.52MB.
    platform::Sandbox::writeFileAtomic(list, std::string(523412, 'x'));
    ASSERT_TRUE(services::replyCache()->readMarks().open());
    // Leaves a mark in the open database. After the clearing it must be gone, which shows that the
    // database was emptied and not just opened again.
    services::replyCache()->readMarks().readDic("a1");
    auto settings = NewSettingViewController::init(*context);
    nav = showInNavigation(settings);
    settle();
    ASSERT_TRUE(tapText("清除缓存"));
    EXPECT_TRUE(isShowing("缓存已清空0.52MB"));
    EXPECT_FALSE(platform::Sandbox::fileExists(list));
    // The marks went with the file, and the database is open again for new ones.
    EXPECT_TRUE(services::replyCache()->readMarks().isOpen());
    EXPECT_FALSE(services::replyCache()->readMarks().hasRead("a1"));
    services::replyCache()->readMarks().readDic("a2");
    EXPECT_TRUE(services::replyCache()->readMarks().hasRead("a2"));
    // Waits until the first message has been on show for its reading time, so that the second
    // clearing can show its own.
    advance(platform::ShortMessageSlot::readingSeconds("缓存已清空0.52MB") + 0.1);
    ASSERT_TRUE(tapText("清除缓存"));
    EXPECT_TRUE(isShowing("缓存已清空0.00MB"));
    services::replyCache()->readMarks().close();
}

// --- The more page and the help pictures.

TEST_F(MePagesTest, TheMorePagesWebPagesNeedTheNetworkAndCarryTheKeyEscaped) {
    user->deviceKey = "a+b/c=";
    auto more = NewMoreViewController::init(*context);
    nav = showInNavigation(more);
    settle();
    EXPECT_SCREEN_GOLDEN("more");
    // Each row opens its page; the bar's back button returns to the list.
    for (const char* row : {"关于Morvenleaf", "联系客服", "服务和隐私条款"}) {
        ASSERT_TRUE(tapText(row));
        advance(1);
        ASSERT_NE(top(), more) << row;
        tapTopBack();
        ASSERT_EQ(top(), more) << row;
    }
    ASSERT_EQ(opened.size(), 3u);
    // The page about the firm gets no session key, whereas the contact page carries it escaped:
    // "a+b/c=" becomes a%2Bb%2Fc%3D.
    EXPECT_EQ(opened[0]["url"], baseUrl() + "/static/public/aboutUs.html?");
    EXPECT_EQ(opened[1]["url"], baseUrl() + "/static/public/contact.html?sessionKey=a%2Bb%2Fc%3D");
    EXPECT_EQ(opened[2]["title"], "服务和隐私条款");
    platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
    opened.clear();
    // Remembers how many outside addresses were opened so far, as the rating row leads out of the
    // application and would not appear among the service pages.
    const auto outside = platform::Application::shared().openedURLs().size();
    ASSERT_TRUE(tapText("关于Morvenleaf"));
    ASSERT_TRUE(tapText("给我们评分"));
    EXPECT_TRUE(isShowing(NTDataService::kOfflineMessage));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), outside);
    EXPECT_EQ(top(), more);
    advance(3);  // the message holds the screen while it shows
    // The wallpaper page is the application's own and opens without a network, unlike the rows
    // above.
    ASSERT_TRUE(tapText("主题壁纸"));
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<TitlePicViewController>(top()));
    EXPECT_EQ(top()->title(), "主题壁纸");
}

TEST_F(MePagesTest, AStoreAddressTheDesktopCannotOpenIsRecordedAndTheUserTold) {
    auto& app = platform::Application::shared();
    // This switch belongs to the shared application, so the test turns it off again at its end.
    app.setUsesDesktopOpener(true);
    auto more = NewMoreViewController::init(*context);
    nav = showInNavigation(more);
    settle();
    const auto before = app.openedURLs().size();
    ASSERT_TRUE(tapText("给我们评分"));
    EXPECT_TRUE(isShowing(platform::Application::kCannotOpenText));
    // The address is recorded even though it could not be opened, so the attempt can still be
    // seen.
    ASSERT_EQ(app.openedURLs().size(), before + 1);
    // Looking backwards from position 0 can only match at the very start, so a result of 0 means
    // that the address begins with this scheme.
    EXPECT_EQ(app.openedURLs().back().rfind("itms-apps://", 0), 0u);
    // The notice goes by itself and leaves the page usable.
    advance(std::max(platform::Application::kCannotOpenSeconds,
                     platform::ShortMessageSlot::readingSeconds(platform::Application::kCannotOpenText)) +
            0.5);
    EXPECT_FALSE(isShowing(platform::Application::kCannotOpenText));
    EXPECT_EQ(top(), more);
    app.setUsesDesktopOpener(false);
}

TEST_F(MePagesTest, TheHelpScreenShowsThreePicturesEachTimeAndItsButtonWrapsAround) {
    auto more = NewMoreViewController::init(*context);
    nav = showInNavigation(more);
    settle();
    // The second visit shows that the screen starts anew: still three pictures, not six, and the
    // first page again.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(tapText("新功能介绍"));
        advance(1);
        auto help = std::dynamic_pointer_cast<UserHelpViewController>(top());
        ASSERT_TRUE(help);
        EXPECT_EQ(help->title(), "新功能介绍");
        int pictures = 0;
        // The comparison counts as 1 or 0, so other views inside the scroll view are not counted.
        for (const auto& child : help->scrollView()->subviews()) pictures += child->className() == "RemoteImageView";
        EXPECT_EQ(pictures, 3);
        EXPECT_EQ(findLabelIn<platform::PageControl>(help, "帮助页码")->currentPage(), 0);
        EXPECT_EQ(help->scrollView()->contentSize().width, 3 * help->scrollView()->bounds().size.width);
        if (visit == 0) {
            EXPECT_SCREEN_GOLDEN("help-pictures");
            // Around the pictures lies their own paper, not an empty band; the picture button is in
            // the bar, not over the page.
            window()->layoutIfNeeded();
            // At a scale of 1 a point is a pixel, so the page's coordinates can be used on the
            // picture as they are.
            const platform::Surface drawn = platform::Renderer::renderView(*window(), window()->bounds().size, 1);
            const platform::Rect page = help->scrollView()->convertRectToView(help->scrollView()->bounds(), nullptr);
            // Read close to the left edge and 3 points inside the page, once at the bottom and
            // once at the top, where the surrounding paper would show.
            EXPECT_EQ(drawn.pixelAt(5, int(page.maxY()) - 3).hex(), "#F3F3F3");
            EXPECT_EQ(drawn.pixelAt(5, int(page.minY()) + 3).hex(), "#F3F3F3");
            auto button = findLabel<platform::Button>("帮助图片");
            ASSERT_TRUE(button);
            const platform::Rect at = button->convertRectToView(button->bounds(), nullptr);
            // The button's lower edge may touch the top of the page but not reach into it.
            EXPECT_LE(at.maxY(), page.minY());
            // help-a-2, help-a-3, then help-a-1 again.
            for (int expected : {1, 2, 0}) {
                // The button steps through its own index, counted from 0: from 0 it goes to 1 and
                // 2, then back to 0.
                tap(findLabel<platform::Button>("帮助图片"));
                EXPECT_EQ(help->index(), expected);
                EXPECT_TRUE(findLabel<platform::Button>("帮助图片")->backgroundImageForState(platform::StateNormal));
            }
            // Swiped on twice: the third picture.
            for (int swipe = 0; swipe < 2; ++swipe) {
                // A drag over 0.6 of the width is more than half a page, so letting go turns to
                // the next one. The pause lets the page come to rest before the second drag.
                drag(help->scrollView(), 0, help->scrollView()->bounds().size.width * 0.6f);
                advance(1);
            }
            EXPECT_EQ(findLabelIn<platform::PageControl>(help, "帮助页码")->currentPage(), 2);
        }
        tapTopBack();
    }
}

}  // namespace
}  // namespace paperlark::testing
