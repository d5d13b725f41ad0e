// Whose key the device holds, in the launched application with the user centre itself: a registration
// answered after a log-in keeps the user's key, what needs the device key waits for the one registration
// without holding the window, a key the service no longer knows logs the device out, and the log-out's
// registration holds nothing either. The service's answers are held where the order matters.
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "account/NUserDataService.h"
#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "account/UserRecord.h"
#include "app/Bexo_UITabBar.h"
#include "app/MessageBridge.h"
#include "app/tests/AppScreenTest.h"
#include "article/CommentViewController.h"
#include "article/SysWebViewController.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/NTSearchViewController.h"
#include "browse/allOfJournal.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/net/ChoiceSave.h"
#include "core/net/NTDataService.h"
#include "core/screens/FormScreen.h"
#include "core/screens/LoginFlows.h"
#include "core/views/Mybutton.h"
#include "core/views/PullViewParts.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/NewInfoViewController.h"
#include "library/NewMoreViewController.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/SyncWaitDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/SpecialtyServlet.h"
#include "usercenter/ULoginViewController.h"

namespace paperlark::testing {
namespace {

using standin::UserAccounts;

// Holds every request of one method of the stand-in before the service reads it, until released.
class HeldRequests {
public:
    HeldRequests(standin::Server& server, const std::string& path, const std::string& m)
        : state_(std::make_shared<State>()) {
        auto original = server.handler(path, m);
        server.handle(path, m, [original, state = state_](const standin::Request& request) {
            std::unique_lock lock(state->mutex);
            ++state->held;
            state->changed.wait(lock, [&] { return state->released; });
            lock.unlock();
            return original(request);
        });
    }
    ~HeldRequests() { release(); }
    HeldRequests(const HeldRequests&) = delete;
    HeldRequests& operator=(const HeldRequests&) = delete;
    int held() const {
        std::lock_guard lock(state_->mutex);
        return state_->held;
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};

class DeviceKeyAppTest : public AppScreenTest {
protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        Session::install(nullptr);
        MessageBridge::reset();
        observer_ = platform::NotificationCenter::defaultCenter()->addObserver(
            "isLoginOrOutSuccess", [this](const platform::Notification&) { ++announced; });
        // A wait of the main thread draws its frames through the driver. One that lasts while the
        // service holds a reply (about a second of frames: far more than a write of a file takes) is the
        // main thread waiting on the service: it is counted and the service let go, so that the test ends.
        platform::SyncWaitDriver::during([this] {
            if (services.server->hungCount() == 0 || ++heldFrames < kHeldFrames) return;
            ++mainThreadWaits;
            services.server->clearFailures();
            services.server->releaseHung();
        });
    }
    void TearDown() override {
        platform::SyncWaitDriver::during(nullptr);
        services.server->clearFailures();
        services.server->releaseHung();
        platform::NotificationCenter::defaultCenter()->removeObserver(observer_);
        AppScreenTest::TearDown();
    }

    std::size_t registrations() const {
        return services.server->requestsFor(standin::paths::kUser, "DeviceRegister").size();
    }
    // Each registration's parameters, for a failure's message.
    std::string registrationsSent() const {
        std::string said;
        for (const auto& r : services.server->requestsFor(standin::paths::kUser, "DeviceRegister")) {
            for (const auto& [name, value] : r.params)
                if (name != "deviceInfo") said += name + "=" + value + " ";
            said += "\n";
        }
        return said;
    }
    std::size_t sent(const char* m) const { return services.server->requestsFor(standin::paths::kUserNew, m).size(); }
    std::optional<long long> ownerOfStoredKey() const {
        return services.accounts->userOf(UserRecord::usableKey(UserRecord::readKey()).value_or(""));
    }
    void holdRegistrations() {
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::hang());
    }
    void answerRegistrations() {
        services.server->clearFailure(standin::paths::kUser, "DeviceRegister");
        services.server->releaseHung();
    }
    std::shared_ptr<platform::NavigationController> homeTab() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    }
    // Launches onto the tabs (the specialties chosen) with the first registration held.
    void launchWithTheRegistrationHeld() {
        ApplicationConfig::set("isSprcialty", true, true);
        holdRegistrations();
        launchPastPicture();
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the registration went out";
    }
    // From the home tab: the me page's 登录, then the account and password typed, then 提交 (the replies
    // are not waited for).
    void submitLogIn(const std::string& account) {
        auto nav = homeTab();
        ASSERT_TRUE(tapMeButton(nav));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        auto login = std::dynamic_pointer_cast<ULoginViewController>(nav->topViewController());
        ASSERT_TRUE(login);
        ASSERT_TRUE(typeText(login->fieldView("account"), ""));
        pressShortcut('a');
        pressKey(platform::HostKey::Backspace);
        ASSERT_TRUE(typeText(login->fieldView("account"), account));
        ASSERT_TRUE(typeText(login->fieldView("password"), UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<platform::Button>(login, "提交")));
    }

    // Launches logged in as the doctor with key; the renewal is held until the refresh of the user's data
    // is seen waiting for the key it brings, then answered.
    void launchLoggedInWithTheRenewalHeld(const std::string& key, bool keyLives = true) {
        NewShare::saveSessionKey(key);
        ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
        holdRegistrations();
        launchPastPicture();
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the renewal went out";
        EXPECT_EQ(sent("getUserInfo"), 0u);
        EXPECT_TRUE(NewShare::isLogin());
        answerRegistrations();
        // With the key renewed the refresh goes once the answer is in; a key the answer finds dead logs the
        // user out, which cancels the refresh (whether it reached the service by then is nobody's concern).
        if (keyLives) {
            EXPECT_TRUE(runUntil([&] { return sent("getUserInfo") == 1u; })) << "the refresh never went";
        }
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_LE(sent("getUserInfo"), 1u);
    }
    // The screen on top (over the window's root, its presented flows, its tabs' stacks).
    std::shared_ptr<platform::ViewController> topScreen() const {
        auto screen = app->window()->rootViewController();
        while (screen && screen->presentedViewController()) screen = screen->presentedViewController();
        if (auto tabs = std::dynamic_pointer_cast<Bexo_UITabBar>(screen)) screen = tabs->selectedViewController();
        if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(screen))
            screen = nav->topViewController();
        return screen;
    }
    // Types into the form on top (one or two fields) and taps its button.
    void fillAndTap(const std::string& field, const std::string& text, const std::string& second,
                    const std::string& secondText, const std::string& button) {
        auto form = std::dynamic_pointer_cast<FormScreen>(topScreen());
        ASSERT_TRUE(form) << "no form on top";
        ASSERT_TRUE(typeText(form->fieldView(field), ""));
        pressShortcut('a');
        pressKey(platform::HostKey::Backspace);
        ASSERT_TRUE(typeText(form->fieldView(field), text));
        if (!second.empty()) {
            ASSERT_TRUE(typeText(form->fieldView(second), secondText));
        }
        auto labelled = findLabelIn<platform::Button>(form, button);
        ASSERT_TRUE(labelled ? tap(labelled) != nullptr : tapText(button));
    }
    std::string storedKey() const { return UserRecord::usableKey(UserRecord::readKey()).value_or(""); }
    static void collectButtons(const std::shared_ptr<platform::View>& view,
                               std::vector<std::shared_ptr<platform::Button>>& out) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) out.push_back(button);
        for (const auto& sub : view->subviews()) collectButtons(sub, out);
    }
    static bool said(const std::string& text) {
        const auto shown = MessageBridge::shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

    // Lets time pass a second at a time, each registration sent meanwhile answered before the next.
    void passTime(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            advance(1);
            runUntil([] { return platform::TransferThreads::running() == 0; });
        }
    }
    bool passTimeUntil(const std::function<bool()>& condition, int seconds) {
        for (int i = 0; i < seconds && !condition(); ++i) passTime(1);
        return condition();
    }
    // Whether words show at some moment within seconds, looked at every quarter second (each answer
    // that came in taken first): a short message shows for a while only.
    bool showsWithin(const std::string& words, double seconds) {
        for (int quarter = 0; quarter <= static_cast<int>(seconds * 4); ++quarter) {
            runUntil([] { return platform::TransferThreads::running() == 0; });
            if (isShowing(words)) return true;
            advance(0.25);
        }
        return false;
    }
    std::vector<standin::Request> saves() const {
        return services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
    }
    // From the me page: 更多, then 主题壁纸.
    void openWallpapers() {
        ASSERT_TRUE(tapText("更多"));
        advance(1);
        ASSERT_TRUE(tapText("主题壁纸"));
        advance(1);
    }
    std::size_t wallpaperSlots() const { return findAll<Mybutton>().size(); }

    static constexpr int kHeldFrames = 60;
    int announced = 0;
    int mainThreadWaits = 0;
    int heldFrames = 0;

private:
    platform::NotificationCenter::ObserverId observer_{};
};

TEST_F(DeviceKeyAppTest, ARegistrationAnsweredAfterALogInLeavesTheUsersKey) {
    // A later start, logged out with the device key of the start before: the launch registers again.
    NewShare::saveSessionKey(services.accounts->issueKey(0));
    launchWithTheRegistrationHeld();
    // The reader logs in while the registration is still out: the log-in waits for it, at most its time,
    // then goes with the key there is.
    submitLogIn("13800000001");
    advance(1);
    EXPECT_EQ(sent("LoginV2"), 0u) << "the log-in went beside the registration replacing its key";
    advance(QDVDeviceSync::kTimeoutSeconds);
    ASSERT_TRUE(runUntil([] { return NewShare::isLogin(); }));
    ASSERT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(registrations(), 1u);
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId) << "the device key replaced the user's";
    EXPECT_EQ(mainThreadWaits, 0);
}

TEST_F(DeviceKeyAppTest, ALogInOnAFirstStartWaitsForTheOneRegistrationWithoutHoldingTheWindow) {
    // A first start: no key; the registration hangs. The log-in goes when it has a key.
    launchWithTheRegistrationHeld();
    submitLogIn("13800000001");
    advance(1);
    EXPECT_TRUE(isShowing("正在请求...")) << "the form shows that it waits";
    EXPECT_EQ(sent("LoginV2"), 0u);
    EXPECT_EQ(registrations(), 1u) << "a second registration beside the one under way";

    answerRegistrations();
    ASSERT_TRUE(runUntil([] { return NewShare::isLogin(); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("LoginV2"), 1u);
    EXPECT_EQ(registrations(), 1u) << registrationsSent();
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
    EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the service";
}

TEST_F(DeviceKeyAppTest, ALogInThatMustStillChooseItsIdentityAsksItsStatusWithoutHoldingTheWindow) {
    // A later start with the device's key: the log-in goes at once; the account's status is held.
    NewShare::saveSessionKey(services.accounts->issueKey(0));
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(waitIdle());
    services.server->setFailure(standin::paths::kUserNew, "GetLoginBasicUserInfo", standin::Failure::hang());
    submitLogIn("13800000003");
    ASSERT_TRUE(runUntil([] { return NewShare::isLogin(); }));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the status was asked";
    advance(1);
    EXPECT_TRUE(isShowing(LoginFlows::kCheckingAccount)) << "the form shows that it waits";
    EXPECT_FALSE(isShowing("我是医生"));

    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return isShowing("我是医生"); })) << "the identity is asked once the status came";
    EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the service";
}

TEST_F(DeviceKeyAppTest, BackLeavesALogInThatWaitsForTheRegistrationAndItNeverGoes) {
    launchWithTheRegistrationHeld();
    submitLogIn("13800000001");
    advance(1);
    auto nav = homeTab();
    ASSERT_TRUE(tap(drawnBarButton()));
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewInfoViewController>(nav->topViewController()))
        << "Back left the log-in screen during the wait";

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("LoginV2"), 0u) << "a log-in left before it went out";
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_EQ(ownerOfStoredKey(), 0);
    EXPECT_EQ(mainThreadWaits, 0);
}

TEST_F(DeviceKeyAppTest, ALaunchWhoseKeyTheServiceNoLongerKnowsLogsOutAndSaysSo) {
    // The service renewed the key, and the device never stored the answer.
    const std::string key = services.accounts->issueKey(UserAccounts::kDoctorId);
    services.accounts->issueKey(UserAccounts::kDoctorId, key);
    launchLoggedInWithTheRenewalHeld(key, false);
    EXPECT_FALSE(NewShare::isLogin()) << "a user shown who is not logged in at the service";
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_TRUE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ownerOfStoredKey(), 0) << "a device key of its own after the log-out";
    EXPECT_EQ(mainThreadWaits, 0);
}

// A log-in on a full disk: the service has retired the device's key and given the user's. The visit goes on
// with the user's key and record in memory; the disk keeps neither the user's (it had no room) nor the
// retired device key, and the reader is told. The next start finds no key, registers the device and is
// logged out, as nothing of the log-in was stored.
TEST_F(DeviceKeyAppTest, ALogInOnAFullDiskSaysSoAndLeavesTheNextStartNoRetiredKey) {
    NewShare::saveSessionKey(services.accounts->issueKey(0));
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(waitIdle());
    // The device's key once the launch renewed it: the one the log-in retires.
    const std::string deviceKey = storedKey();
    ASSERT_EQ(ownerOfStoredKey(), 0);
    MessageBridge::reset();
    platform::Sandbox::setFailingWritesForTesting(ENOSPC);
    submitLogIn("13800000001");
    ASSERT_TRUE(runUntil([] { return NewShare::isLogin(); })) << "the log-in was not kept for the visit";
    ASSERT_TRUE(waitIdle());
    // The log-in's writes were queued with its answer: the disk refuses them meanwhile.
    platform::CacheFiles::settleForTesting();
    advance(2);
    const auto shown = MessageBridge::shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), platform::Sandbox::kNoSpaceText), 1)
        << "the reader is told once that the log-in was not stored";
    EXPECT_FALSE(services.accounts->knows(deviceKey)) << "the log-in retires the device's key";
    // This visit: the user the service logged in, with the key it gave.
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
    // On the disk: no key the service no longer knows.
    const auto keysOnDisk = platform::Sandbox::readFile(platform::CredentialStore::shared().path());
    EXPECT_TRUE(!keysOnDisk || keysOnDisk->find(deviceKey) == std::string::npos) << "the retired key was left";

    // The next start, with room again: what waited in memory is gone with the process.
    platform::Sandbox::setFailingWritesForTesting(0);
    app->cancelStartupRequests();
    platform::BackgroundThreads::waitAll();
    platform::CredentialStore::shared().forgetUnwrittenForTesting();
    UserRecord::forgetUnwrittenForTesting();
    services.server->clearLog();
    platform::Application::shared().reset();
    platform::Application::shared().setDelegate(app);
    launchPastPicture();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_GE(registrations(), 1u) << "the start registers the device, having no key";
    EXPECT_EQ(ownerOfStoredKey(), 0) << "a device key of its own";
    for (const auto& request : services.server->requests())
        EXPECT_NE(request.param("sessionKey"), deviceKey) << request.param("m") << " went with the retired key";
    EXPECT_EQ(mainThreadWaits, 0);
}

TEST_F(DeviceKeyAppTest, ALaunchWhoseKeyTheServiceKnowsStaysLoggedIn) {
    launchLoggedInWithTheRenewalHeld(services.accounts->issueKey(UserAccounts::kDoctorId));
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_FALSE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
}

TEST_F(DeviceKeyAppTest, ALogOutIsAnnouncedAtOnceAndItsRegistrationHoldsNeitherTheWindowNorThePage) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    auto nav = homeTab();
    const auto home = nav->topViewController();
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(tapText("退出登录"));
    const std::size_t before = registrations();
    const std::size_t favouritesBefore =
        services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav").size();
    announced = 0;
    holdRegistrations();
    ASSERT_TRUE(tapAlertButton("退出"));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the registration went out";
    advance(1);
    EXPECT_TRUE(isShowing(LoginFlows::kLoggedOut)) << "the log-out waits for the registration";
    EXPECT_EQ(announced, 1) << "the change of user is announced when the record says logged out";
    EXPECT_FALSE(NewShare::isLogin());

    // Back leaves the me page while the registration is out.
    ASSERT_TRUE(tap(drawnBarButton()));
    advance(1);
    EXPECT_EQ(nav->topViewController(), home);

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(registrations(), before + 1);
    EXPECT_EQ(announced, 1) << "the log-out is announced once";
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_EQ(ownerOfStoredKey(), 0);
    const auto favourites = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav");
    ASSERT_GT(favourites.size(), favouritesBefore);
    EXPECT_EQ(favourites.back().param("sessionKey"), UserRecord::usableKey(UserRecord::readKey()).value_or(""))
        << "the favourites reload with the new device key";
    EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the service";
}

// The home lists wait for the key under their loading state, but no longer than the registration's time:
// then the header ends and the failure's words show; the reader's pull asks again.
TEST_F(DeviceKeyAppTest, TheHomeListsWaitingForTheKeyShowTheirLoadingStateUntilTheRegistrationsTimeIsOver) {
    launchWithTheRegistrationHeld();
    advance(1);
    EXPECT_TRUE(isShowing(pullparts::kLoadingText)) << "a blank table while the lists wait for the key";
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty());

    advance(QDVDeviceSync::kTimeoutSeconds);
    EXPECT_FALSE(isShowing(pullparts::kLoadingText)) << "the wait for the key has no end";
    EXPECT_TRUE(findTextContaining(NTDataService::kFailureMessage)) << dumpScreen();
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty());

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    auto home = std::dynamic_pointer_cast<NTHomeViewController>(homeTab()->topViewController());
    ASSERT_TRUE(home);
    const std::size_t before = registrations();
    pullDownFromTop(home->leftTable(), 150);
    advance(1);
    ASSERT_TRUE(waitIdle());
    advance(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(registrations(), before) << "the late answer's key is there: no registration again";
    EXPECT_FALSE(findTextContaining(NTDataService::kFailureMessage)) << dumpScreen();
    EXPECT_FALSE(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty())
        << "the lists came with the key";
    EXPECT_EQ(mainThreadWaits, 0);
}

TEST_F(DeviceKeyAppTest, EveryUserCentreRequestOnAFirstStartWaitsForTheOneRegistration) {
    struct Entry {
        const char* name;
        bool chooser;  // from the first-run chooser, else from the tabs' me page
        const char* m;
        std::function<void()> reach;  // opens the screen and taps what sends m
    };
    const Entry entries[] = {
        {"the chooser's 登录账户: a log-in", true, "LoginV2",
         [this] {
             ASSERT_TRUE(tapText("登录账户"));
             advance(1);
             fillAndTap("account", "13800000001", "password", UserAccounts::kPassword, "提交");
         }},
        {"the me page's 注册: a code", false, "doSendRegVerificationV2",
         [this] {
             ASSERT_TRUE(tapMeButton(homeTab()));
             ASSERT_TRUE(tapText("注册"));
             advance(1);
             fillAndTap("mobile", "13900000081", {}, {}, "获取验证码");
         }},
        {"the me page's 登录 > 忘记密码？: a code", false, "doSendRegVerificationV2",
         [this] {
             ASSERT_TRUE(tapMeButton(homeTab()));
             ASSERT_TRUE(tapText("登录"));
             advance(1);
             ASSERT_TRUE(tapText("忘记密码？"));
             advance(1);
             fillAndTap("telTextField", "13800000001", {}, {}, "获取验证码");
         }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        TearDown();
        SetUp();
        if (entry.chooser) {
            holdRegistrations();
            launchPastPicture();
            ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        } else {
            launchWithTheRegistrationHeld();
        }
        entry.reach();
        advance(1);
        EXPECT_EQ(sent(entry.m), 0u);
        EXPECT_EQ(registrations(), 1u) << "a second registration beside the one under way";

        answerRegistrations();
        ASSERT_TRUE(runUntil([&] { return sent(entry.m) == 1; }));
        ASSERT_TRUE(waitIdle());
        const std::string key = services.server->requestsFor(standin::paths::kUserNew, entry.m)[0].param("sessionKey");
        EXPECT_FALSE(key.empty() || key == "null") << "it went with the registration's key";
        EXPECT_EQ(registrations(), 1u) << registrationsSent();
        EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the service";
    }
}

TEST_F(DeviceKeyAppTest, ALoggedInLaunchAsksForTheFavouritesWithTheRenewedKey) {
    const std::string key = services.accounts->issueKey(UserAccounts::kDoctorId);
    NewShare::saveSessionKey(key);
    ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
    // The favourites are read by the service only after the renewal has replaced the key.
    HeldRequests favourites(*services.server, standin::paths::kLiterature, "GetLiteratureListByUserFav");
    holdRegistrations();
    launchPastPicture();
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the renewal went out";
    answerRegistrations();
    ASSERT_TRUE(runUntil([&] { return UserRecord::usableKey(UserRecord::readKey()) != key; }));
    favourites.release();
    ASSERT_TRUE(waitIdle());

    const auto asked = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().param("sessionKey"), UserRecord::usableKey(UserRecord::readKey()).value_or(""));
    EXPECT_FALSE(app->appServices().favorites().favoriteListArray().empty()) << "the reader's favourites were lost";
    EXPECT_TRUE(NewShare::isLogin());
}

// A device whose registration keeps failing tries it once at a time for the background's needs (the
// launch's requests), again after pauses that grow; nothing goes out with no key, and what waited goes with
// the key the first answered try brings. (The reader's own acts register at once: KeyFailureTest.)
TEST_F(DeviceKeyAppTest, WhileTheRegistrationFailsItIsTriedOnceAtATimeWithGrowingPausesAndNothingGoesWithoutAKey) {
    ApplicationConfig::set("isSprcialty", true, true);
    services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    std::size_t seen = registrations();
    ASSERT_EQ(seen, 1u);
    std::vector<int> triedAt;
    for (int second = 1; second <= 100; ++second) {
        passTime(1);
        const std::size_t now = registrations();
        EXPECT_LE(now, seen + 1) << "two registrations in one second at " << second << " s";
        if (now > seen) triedAt.push_back(second);
        seen = now;
    }
    ASSERT_GE(triedAt.size(), 3u) << "the registration was not tried again";
    EXPECT_LE(triedAt.size(), 5u) << "the background's tries do not pause";
    for (std::size_t i = 2; i < triedAt.size(); ++i)
        EXPECT_GT(triedAt[i] - triedAt[i - 1], triedAt[i - 1] - triedAt[i - 2]) << "the pauses do not grow";
    for (const auto& request : services.server->requests())
        EXPECT_NE(request.param("sessionKey"), "null") << request.param("m") << " went without a key";
    const char* waited[] = {"updateAlert", "GetAdpicPaperList"};
    for (const char* m : waited) EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, m).empty()) << m;

    // The service answers the next try: what waited goes, once, with the key it brought.
    services.server->clearFailure(standin::paths::kUser, "DeviceRegister");
    ASSERT_TRUE(passTimeUntil([&] { return !storedKey().empty(); }, 400));
    ASSERT_TRUE(waitIdle());
    const std::string key = storedKey();
    for (const char* m : waited) {
        const auto sent = services.server->requestsFor(standin::paths::kLiterature, m);
        ASSERT_FALSE(sent.empty()) << m;
        EXPECT_EQ(sent[0].param("sessionKey"), key) << m;
    }
    EXPECT_EQ(mainThreadWaits, 0);
}

// A first start's choice of fields, made while the device's registration fails, waits for the device's key
// without holding the home page: the feed says its failure within the registration's time, the reader's
// pull registers at once, the choice goes first with the key it brought (once, kept on the device until
// then), the feed follows it, and the choice counts as saved only on the service's yes; a refusal says the
// service's reason.
TEST_F(DeviceKeyAppTest, AFirstStartsChoiceWaitsForTheDevicesKeyGoesOnceWithItAndIsSavedOnlyOnTheServicesYes) {
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {{"the service saves it", false}, {"the service refuses it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
        if (c.refused)
            services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID",
                                        standin::Failure::refuse("系统繁忙"));
        launchPastPicture();
        ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
        ASSERT_TRUE(tapText("妇产科"));
        ASSERT_TRUE(tapText("开始使用"));
        ASSERT_TRUE(app->TabBar());
        auto home = std::dynamic_pointer_cast<NTHomeViewController>(homeTab()->topViewController());
        ASSERT_TRUE(home);
        passTime(static_cast<int>(QDVDeviceSync::kTimeoutSeconds));
        EXPECT_TRUE(findTextContaining(NTDataService::kFailureMessage) && !isShowing(pullparts::kLoadingText))
            << "the feed does not say its failure within the registration's time\n"
            << dumpScreen();
        passTime(20);
        EXPECT_TRUE(saves().empty()) << "the choice went without a key";
        EXPECT_FALSE(app->appServices().settings().isSpecialtySuccess());
        EXPECT_EQ(platform::PropertyList::read(NTDataService::specialtyFilePath()).value_or(nullptr),
                  platform::Json::array({309}))
            << "the choice is not kept while it waits";
        EXPECT_TRUE(findTextContaining(NTDataService::kFailureMessage)) << dumpScreen();

        // The service answers again; the reader's pull registers at once, whatever pause the background's
        // tries are in.
        services.server->clearFailure(standin::paths::kUser, "DeviceRegister");
        const std::size_t before = registrations();
        pullDownFromTop(home->leftTable(), 150);
        advance(0.5);
        ASSERT_TRUE(runUntil([&] { return registrations() > before; })) << "the pull asked for no registration";
        ASSERT_TRUE(runUntil([&] { return !saves().empty(); }));
        // A refusal says the service's reason; a save says nothing.
        if (c.refused) {
            EXPECT_TRUE(showsWithin("系统繁忙", 3)) << "the refusal's reason is not told";
        } else {
            EXPECT_FALSE(showsWithin(ChoiceSave::kNotSaved, 3));
        }
        ASSERT_TRUE(waitIdle());
        advance(1);
        ASSERT_TRUE(waitIdle());
        const std::string key = storedKey();
        ASSERT_FALSE(key.empty());
        ASSERT_EQ(saves().size(), 1u);
        EXPECT_EQ(saves()[0].param("sessionKey"), key);
        EXPECT_EQ(saves()[0].param("idArr"), "309,");
        EXPECT_EQ(app->appServices().settings().isSpecialtySuccess(), !c.refused);
        // The feed the pull asked for went after the choice, with the same key, and fills the page.
        const auto feeds = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID");
        ASSERT_FALSE(feeds.empty());
        EXPECT_EQ(feeds.back().param("sessionKey"), key);
        EXPECT_FALSE(findTextContaining(NTDataService::kFailureMessage)) << dumpScreen();
        EXPECT_GT(home->leftTable()->numberOfRowsInSection(0), 0);
        if (c.refused) {
            EXPECT_TRUE(platform::PropertyList::read(NTDataService::specialtyFilePath()))
                << "a refused choice is not kept for the next try";
        } else {
            EXPECT_EQ(services.accounts->chosenOnDevice(services.accounts->deviceOf(key)), std::vector<long long>{309})
                << "the service did not file it for the device's key";
            // Another list later sends nothing more.
            ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(1)));
            ASSERT_TRUE(waitIdle());
            EXPECT_EQ(saves().size(), 1u);
        }
        EXPECT_EQ(mainThreadWaits, 0);
    }
}

// While the first start's choice is on its way with the device's key, only the feed that follows it waits
// for its answer: the banner, the editors' picks and 大家都在看 go at once.
TEST_F(DeviceKeyAppTest, WhileTheChoiceIsOnItsWayOnlyTheFeedWaitsForItsAnswer) {
    launchPastPicture();
    ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    ASSERT_TRUE(runUntil([&] { return !storedKey().empty(); })) << "the launch's registration brought no key";
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the choice did not go";
    const auto asked = [&](const char* m) {
        return !services.server->requestsFor(standin::paths::kLiterature, m).empty();
    };
    EXPECT_TRUE(runUntil([&] { return asked("GetAdpicBannerList") && asked("GetLiteratureListByElite"); }))
        << "a list that does not follow the choice waited for it";
    ASSERT_TRUE(tapText("大家都在看"));
    EXPECT_TRUE(runUntil([&] { return asked("getEveryOneFocusListData"); })) << "大家都在看 waited for the choice";
    EXPECT_FALSE(asked("GetLiteratureByUserOrDeviceID")) << "the feed went before the choice was answered";

    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return asked("GetLiteratureByUserOrDeviceID"); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
    EXPECT_EQ(saves().size(), 1u);
}

// A first start whose choice never reached the service, the service back, then a log-in that retires the
// device's key the choice went with: the choice goes again with the user's key and is saved for the
// device, and nothing says it was not.
TEST_F(DeviceKeyAppTest, AChoiceThatWaitedIsSavedByTheFirstLogInOnceTheServiceAnswersAndNothingSaysOtherwise) {
    services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
    launchPastPicture();
    ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    ASSERT_TRUE(tapText("妇产科"));
    ASSERT_TRUE(tapText("开始使用"));
    ASSERT_TRUE(app->TabBar());
    passTime(static_cast<int>(QDVDeviceSync::kTimeoutSeconds) + 1);
    ASSERT_TRUE(saves().empty());
    services.server->clearFailure(standin::paths::kUser, "DeviceRegister");
    // The choice, sent with the device's key the log-in's registration brings, reaches the service only
    // after the log-in has retired that key.
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
    ASSERT_NO_FATAL_FAILURE(submitLogIn("13800000001"));
    ASSERT_TRUE(runUntil([&] { return NewShare::isLogin() && services.server->hungCount() == 1; }));
    advance(2);
    services.server->clearFailures();
    services.server->releaseHung();
    EXPECT_FALSE(showsWithin(ChoiceSave::kNotSaved, 8)) << "a false failure was told";
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(NewShare::isLogin());
    ASSERT_FALSE(saves().empty());
    EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
    EXPECT_EQ(services.accounts->chosenOnDevice(services.accounts->deviceOf(storedKey())), std::vector<long long>{309})
        << "the service did not file the choice for the device";
    EXPECT_EQ(mainThreadWaits, 0);
}

// A banner's report on a device without a key (its registration failed after a log-out) goes without one.
TEST_F(DeviceKeyAppTest, ABannersReportOnADeviceWithoutAKeyLeavesTheKeyOut) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    auto nav = homeTab();
    auto home = std::dynamic_pointer_cast<NTHomeViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(tapText("退出登录"));
    services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
    ASSERT_TRUE(tapAlertButton("退出"));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(storedKey().empty()) << "the log-out's registration brought a key";
    ASSERT_TRUE(tap(drawnBarButton()));
    advance(1);
    ASSERT_EQ(nav->topViewController(), home);
    ASSERT_TRUE(runUntil([&] { return home->cycleScrollView() != nullptr; })) << "no banner on the home page";
    const auto reports = [&] { return services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner"); };
    const std::size_t before = reports().size();
    ASSERT_TRUE(tap(home->cycleScrollView()));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(reports().size(), before + 1) << "the banner's tap was not reported";
    EXPECT_FALSE(reports().back().param("idArr").empty());
    EXPECT_EQ(reports().back().param("sessionKey", "(none)"), "(none)") << "the report carried a key it has not";
}

// The wallpapers a device kept are shown at once while the device waits for its key (a log-out's
// registration held); the list is asked for once the key came.
TEST_F(DeviceKeyAppTest, TheWallpapersShowTheListKeptWhileTheDeviceWaitsForItsKey) {
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    auto nav = homeTab();
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    openWallpapers();
    ASSERT_TRUE(waitIdle());
    const std::size_t shown = wallpaperSlots();
    ASSERT_GT(shown, 0u) << "the wallpapers never came";
    ASSERT_TRUE(tap(drawnBarButton()));  // the more page
    advance(1);
    ASSERT_TRUE(tap(drawnBarButton()));  // the me page
    advance(1);

    ASSERT_TRUE(tapText("退出登录"));
    holdRegistrations();
    ASSERT_TRUE(tapAlertButton("退出"));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the registration went out";
    const auto asked = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "GetAdpicPaperSetUpList").size();
    };
    const std::size_t before = asked();
    openWallpapers();
    EXPECT_EQ(asked(), before) << "the list went before the key came";
    EXPECT_EQ(wallpaperSlots(), shown) << "the kept wallpapers are not shown while the key is awaited";

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(asked(), before + 1);
    EXPECT_EQ(
        services.server->requestsFor(standin::paths::kLiterature, "GetAdpicPaperSetUpList").back().param("sessionKey"),
        storedKey());
    EXPECT_EQ(wallpaperSlots(), shown);
    EXPECT_EQ(mainThreadWaits, 0);
}

// At a logged-in launch, whatever carries the key (the home list, the start's requests, a tab opened
// meanwhile) waits for the renewal under way and goes with the renewed key, not with the key it retires.
TEST_F(DeviceKeyAppTest, WhatCarriesTheKeyWaitsForTheRenewalUnderWayAndGoesWithTheRenewedKey) {
    struct Entry {
        const char* name;
        int tab;  // opened during the renewal (0: there from the start)
        const char* m;
    };
    const Entry entries[] = {
        {"the home list", 0, "GetLiteratureByUserOrDeviceID"},
        {"the update notice", 0, "updateAlert"},
        {"the launch pictures' list", 0, "GetAdpicPaperList"},
        {"the collections tab", 2, "getLiteraturegroupByLoginStatus"},
        {"the journals tab", 1, "getJournalByDefineSpecialty2"},
    };
    const std::string retired = services.accounts->issueKey(UserAccounts::kDoctorId);
    ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
    NewShare::saveSessionKey(retired);
    holdRegistrations();
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the renewal went out";
    for (const auto& entry : entries)
        if (entry.tab != 0) {
            ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(entry.tab)));
            advance(1);
        }
    for (const auto& entry : entries)
        EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, entry.m).empty())
            << entry.name << " went beside the renewal";

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    advance(1);
    const std::string renewed = storedKey();
    ASSERT_NE(renewed, retired);
    EXPECT_TRUE(NewShare::isLogin());
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const auto sent = services.server->requestsFor(standin::paths::kLiterature, entry.m);
        ASSERT_FALSE(sent.empty());
        for (const auto& request : sent) EXPECT_EQ(request.param("sessionKey"), renewed);
    }
    EXPECT_FALSE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(mainThreadWaits, 0);
}

// A logged-in launch whose renewal the service answers only after the waits for it ended (well within
// the request's own time): the service renewed the user's key and retired the old one, so the answer is
// applied whenever it comes; the next list goes with the renewed key and the reader stays logged in.
TEST_F(DeviceKeyAppTest, ARenewalAnsweredAfterItsWaitEndedIsAppliedAndTheNextListGoesWithTheRenewedKey) {
    const std::string old = services.accounts->issueKey(UserAccounts::kDoctorId);
    ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
    NewShare::saveSessionKey(old);
    holdRegistrations();
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the renewal went out";
    // The waits for it end; the renewal itself is still out.
    advance(QDVDeviceSync::kTimeoutSeconds + 1);
    advance(QDVDeviceSync::kLateAnswerSeconds / 2 - QDVDeviceSync::kTimeoutSeconds);
    EXPECT_EQ(services.server->hungCount(), 1);
    EXPECT_EQ(storedKey(), old);
    EXPECT_TRUE(NewShare::isLogin());

    // The service renews the key now: the old one is no longer known to it.
    answerRegistrations();
    ASSERT_TRUE(runUntil([&] { return storedKey() != old; })) << "the late answer was dropped";
    ASSERT_TRUE(waitIdle());
    const std::string renewed = storedKey();
    EXPECT_EQ(services.accounts->userOf(renewed), UserAccounts::kDoctorId);
    EXPECT_FALSE(services.accounts->userOf(old).has_value()) << "the service kept the old key";

    const auto journals = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "getJournalByDefineSpecialty2");
    };
    const std::size_t before = journals().size();
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(1)));
    ASSERT_TRUE(waitIdle());
    advance(1);
    ASSERT_GT(journals().size(), before) << "the Journals tab asked for nothing";
    EXPECT_EQ(journals().back().param("sessionKey"), renewed);
    EXPECT_TRUE(NewShare::isLogin()) << "the reader was logged out";
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_FALSE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(mainThreadWaits, 0);
}

// What the reader reaches on a device without a key, for each way the registration can fail: the wait
// ends in the screen's own failure within the registration's time, a stored copy stays on show, the
// reader's retry asks for a registration at once (whatever pause the background's tries are in), the
// screen fills once one answers, and nothing goes without a usable key.
class KeyFailureTest : public DeviceKeyAppTest {
public:
    enum class Mode { Unreachable, Refusing, Held };
    struct Entry {
        const char* name;
        // Opens the screen from the home page and makes what needs the key.
        std::function<void(KeyFailureTest&)> reach;
        // Whether the screen shows its failure (its words, the header ended, its spinner gone).
        std::function<bool(KeyFailureTest&)> failed;
        // The reader's own retry on the screen.
        std::function<void(KeyFailureTest&)> retry;
        // Whether the screen shows what the service gave.
        std::function<bool(KeyFailureTest&)> filled;
        // For a screen that keeps a copy: its first visit, with the device's key, from the home page and
        // back to it (the key is lost after it); and whether the copy it kept is on show.
        std::function<void(KeyFailureTest&)> visit = nullptr;
        std::function<bool(KeyFailureTest&)> kept = nullptr;
    };
    static std::vector<Entry> entries();

    void failRegistrations(Mode mode) {
        const auto failure = mode == Mode::Unreachable ? standin::Failure::drop()
                             : mode == Mode::Refusing  ? standin::Failure::refuse("系统繁忙")
                                                       : standin::Failure::hang();
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", failure);
    }
    // Where the reader starts: the fields chosen and saved; a true first start through the chooser (a
    // tile tapped, 开始使用); a later start whose first choice never reached the service.
    enum class Start { Chosen, ThroughTheChooser, ChoiceWaiting };
    // A start as start says, the launch's registration failing as mode says; for a held registration its
    // time passes.
    void launchWithoutAKey(Mode mode, Start start = Start::Chosen) {
        if (start == Start::Chosen) ApplicationConfig::set("isSprcialty", true, true);
        if (start == Start::ChoiceWaiting) {
            ASSERT_TRUE(
                platform::PropertyList::write(NTDataService::specialtyFilePath(), platform::Json::array({309})));
        }
        failRegistrations(mode);
        launchPastPicture();
        if (start == Start::ThroughTheChooser) {
            ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
            ASSERT_TRUE(tapText("妇产科"));
            ASSERT_TRUE(tapText(NTSpecialtiesViewController::kSaveTitle));
        }
        ASSERT_TRUE(app->TabBar());
        if (mode == Mode::Held)
            ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        else
            ASSERT_TRUE(waitIdle());
        advance(QDVDeviceSync::kTimeoutSeconds + 1);
        ASSERT_TRUE(storedKey().empty());
    }
    // A device that had its key: the fields chosen, a log-in, visit made with the user's key, then a log-out
    // whose registration fails as mode says (for a held one its time passes); back on the home page.
    void launchThenLoseTheKey(Mode mode, const std::function<void(KeyFailureTest&)>& visit) {
        ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(waitIdle());
        // Visited with the device's key and with the user's: what the home page shows once the key is
        // lost (the device's list or the user's) was read with a key.
        ASSERT_NO_FATAL_FAILURE(visit(*this));
        ASSERT_TRUE(logInFromMe(homeTab(), "13800000001"));
        ASSERT_TRUE(tap(drawnBarButton()));
        advance(1);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(homeTab()->topViewController(), home());
        ASSERT_NO_FATAL_FAILURE(visit(*this));
        ASSERT_TRUE(tapMeButton(homeTab()));
        ASSERT_TRUE(tapText("退出登录"));
        failRegistrations(mode);
        ASSERT_TRUE(tapAlertButton("退出"));
        if (mode == Mode::Held)
            ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        else
            ASSERT_TRUE(waitIdle());
        advance(QDVDeviceSync::kTimeoutSeconds + 1);
        ASSERT_TRUE(tap(drawnBarButton()));
        advance(1);
        ASSERT_EQ(homeTab()->topViewController(), home());
        ASSERT_TRUE(storedKey().empty());
        // What was said before the key was lost is not the screen's failure.
        MessageBridge::reset();
    }
    std::shared_ptr<NTJournalViewController> journalsTab() {
        if (!tap(app->TabBar()->tabBar()->buttonAtIndex(1))) return nullptr;
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
        return nav ? std::dynamic_pointer_cast<NTJournalViewController>(nav->viewControllers().front()) : nullptr;
    }
    std::shared_ptr<platform::NavigationController> selectedNav() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(app->TabBar()->selectedViewController());
    }
    template <class Screen>
    std::shared_ptr<Screen> onTop() const {
        auto nav = selectedNav();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }
    // From the home page: the first of the editors' picks, then its toolbar's comment button.
    void openTheComments() {
        const std::string title = "支气管哮喘患者生物靶向治疗的Meta分析";
        ASSERT_TRUE(runUntil([&] { return findText(title) != nullptr; })) << dumpScreen();
        ASSERT_TRUE(tap(findText(title)));
        advance(1);
        auto bar = findFirst<platform::Toolbar>();
        ASSERT_TRUE(bar);
        std::vector<std::shared_ptr<platform::Button>> buttons;
        collectButtons(bar, buttons);
        ASSERT_GE(buttons.size(), 3u);
        ASSERT_TRUE(tap(buttons[2]));
    }
    long commentRows() const {
        auto page = onTop<CommentViewController>();
        return page ? page->commentTableView()->numberOfRowsInSection(0) : 0;
    }
    void noRequestWithoutAKey() {
        for (const auto& request : services.server->requests()) {
            const std::string key = request.param("sessionKey", "(absent)");
            if (key == "(absent)") continue;
            EXPECT_FALSE(key.empty() || key == "null" || key == "(null)")
                << request.param("m") << " went without a key";
        }
    }
    std::shared_ptr<NTHomeViewController> home() const {
        return std::dynamic_pointer_cast<NTHomeViewController>(homeTab()->viewControllers().front());
    }
    bool shownSaying(const std::string& words) const { return findTextContaining(words) || said(words); }
    void runRow(const Entry& entry, Start start, Mode mode);
};

std::vector<KeyFailureTest::Entry> KeyFailureTest::entries() {
    using T = KeyFailureTest;
    return {
        {"the home page's feed", [](T&) {},
         [](T& t) {
             return t.findTextContaining(NTDataService::kFailureMessage) && !t.isShowing(pullparts::kLoadingText);
         },
         [](T& t) {
             t.pullDownFromTop(t.home()->leftTable(), 150);
             t.advance(0.5);
         },
         [](T& t) {
             return !t.findTextContaining(NTDataService::kFailureMessage) &&
                    !t.services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID")
                         .empty();
         }},
        {"a search",
         [](T& t) {
             std::shared_ptr<platform::Button> button;
             for (const auto& item : t.home()->navigationItem()->rightBarButtonItems())
                 if (!button) button = T::firstButton(item->customView());
             ASSERT_TRUE(t.tap(button));
             t.advance(1);
             auto search = std::dynamic_pointer_cast<NTSearchViewController>(t.homeTab()->topViewController());
             ASSERT_TRUE(search);
             ASSERT_TRUE(t.typeText(search->searchBar(), "心"));
             ASSERT_TRUE(t.pressKey(platform::HostKey::Return));
         },
         [](T& t) { return t.shownSaying(NTDataService::kFailureMessage) && !t.isShowing("正在搜索..."); },
         [](T& t) {
             auto search = std::dynamic_pointer_cast<NTSearchViewController>(t.homeTab()->topViewController());
             ASSERT_TRUE(search);
             ASSERT_TRUE(t.tap(search->searchBar()));
             ASSERT_TRUE(t.pressKey(platform::HostKey::Return));
         },
         [](T& t) {
             return !t.services.server->requestsFor(standin::paths::kLiterature, "Search").empty() &&
                    !t.isShowing("正在搜索...") && !t.shownSaying(NTDataService::kFailureMessage);
         }},
        {"the Journals tab", [](T& t) { ASSERT_TRUE(t.journalsTab()); },
         [](T& t) {
             return t.findTextContaining(NTDataService::kFailureMessage) && !t.isShowing(pullparts::kLoadingText);
         },
         [](T& t) {
             auto tab = t.onTop<NTJournalViewController>();
             ASSERT_TRUE(tab);
             t.pullDownFromTop(tab->JournalView(), 150);
             t.advance(0.5);
         },
         [](T& t) {
             return !t.findTextContaining(NTDataService::kFailureMessage) &&
                    !t.services.server->requestsFor(standin::paths::kLiterature, "getRemmendJournalByUserDeviceID")
                         .empty();
         }},
        {"the journal catalogue (期刊订阅)",
         [](T& t) {
             auto tab = t.journalsTab();
             ASSERT_TRUE(tab);
             // The grid lays its tiles out as it is drawn; the catalogue's tile is there without the list.
             ASSERT_TRUE(t.runUntil([&] {
                 t.app->window()->layoutIfNeeded();
                 return !tab->JournalView()->itemViews().empty();
             }));
             t.drag(tab->JournalView(), 200);
             t.advance(0.2);
             ASSERT_TRUE(t.tap(tab->JournalView()->itemViews().back()->Btn()));
             t.advance(0.2);
             ASSERT_TRUE(t.onTop<JournalAllViewController>());
         },
         [](T& t) {
             return t.onTop<JournalAllViewController>() && t.findTextContaining(NTDataService::kFailureMessage) &&
                    !t.isShowing(pullparts::kLoadingText);
         },
         [](T& t) {
             auto catalogue = t.onTop<JournalAllViewController>();
             ASSERT_TRUE(catalogue);
             t.pullDownFromTop(catalogue->table(), 150);
             t.advance(0.5);
         },
         [](T& t) {
             auto catalogue = t.onTop<JournalAllViewController>();
             return catalogue && catalogue->table()->numberOfRowsInSection(0) > 0 &&
                    !t.findTextContaining(NTDataService::kFailureMessage);
         }},
        {"the comment page", [](T& t) { ASSERT_NO_FATAL_FAILURE(t.openTheComments()); },
         [](T& t) {
             return t.onTop<CommentViewController>() && t.shownSaying(NTDataService::kFailureMessage) &&
                    !t.isShowing(pullparts::kLoadingText);
         },
         [](T& t) {
             auto page = t.onTop<CommentViewController>();
             ASSERT_TRUE(page);
             t.pullDownFromTop(page->commentTableView(), 150);
             t.advance(0.5);
         },
         [](T& t) {
             const auto asked = t.services.server->requestsFor(standin::paths::kReview, "GetReviewList");
             return t.commentRows() > 0 && !asked.empty() && asked.back().param("sessionKey") == t.storedKey() &&
                    !t.findTextContaining(NTDataService::kFailureMessage);
         },
         // The comments are read once with the key: the article keeps them.
         [](T& t) {
             ASSERT_NO_FATAL_FAILURE(t.openTheComments());
             ASSERT_TRUE(t.waitIdle());
             ASSERT_GT(t.commentRows(), 0);
             ASSERT_TRUE(t.tap(t.drawnBarButton()));  // the article
             t.advance(1);
             ASSERT_TRUE(t.tap(t.drawnBarButton()));  // the home page
             t.advance(1);
         },
         [](T& t) { return t.commentRows() > 0; }},
        {"主题壁纸 (me page > 更多)",
         [](T& t) {
             ASSERT_TRUE(t.tapMeButton(t.homeTab()));
             ASSERT_NO_FATAL_FAILURE(t.openWallpapers());
         },
         [](T& t) { return t.shownSaying(NTDataService::kFailureMessage); },
         [](T& t) {
             // Back on the more page, and 主题壁纸 again.
             ASSERT_TRUE(t.tap(t.drawnBarButton()));
             t.advance(1);
             ASSERT_TRUE(t.tapText("主题壁纸"));
             t.advance(0.5);
         },
         [](T& t) { return t.wallpaperSlots() > 0 && !t.findTextContaining(NTDataService::kFailureMessage); }},
        {"登录 (me page)", [](T& t) { ASSERT_NO_FATAL_FAILURE(t.submitLogIn("13800000001")); },
         [](T& t) { return t.shownSaying(NUserDataService::kNoNetworkMessage) && !t.isShowing("正在请求..."); },
         [](T& t) {
             if (t.findTextContaining(NUserDataService::kNoNetworkMessage)) {
                 ASSERT_TRUE(t.tapAlertButton("确定"));
             }
             auto login = t.onTop<ULoginViewController>();
             ASSERT_TRUE(login);
             ASSERT_TRUE(t.tap(t.findLabelIn<platform::Button>(login, "提交")));
         },
         [](T& t) { return NewShare::isLogin(); }},
    };
}

TEST_F(KeyFailureTest, AWaitForAKeyThatCannotBeHadEndsInTheScreensFailureAndTheReadersRetryRegistersAtOnce) {
    const std::pair<Mode, const char*> modes[] = {
        {Mode::Unreachable, "the service unreachable"},
        {Mode::Refusing, "DeviceRegister refusing"},
        {Mode::Held, "the registration held"},
    };
    const std::pair<Start, const char*> starts[] = {
        {Start::Chosen, "the fields chosen"},
        {Start::ThroughTheChooser, "a first start through the chooser"},
        {Start::ChoiceWaiting, "a later start whose choice still waits"},
    };
    for (const auto& entry : entries()) {
        for (const auto& [start, startName] : starts) {
            // A copy kept is read with a key first: a device that never had one has none.
            if (entry.visit && start != Start::Chosen) continue;
            for (const auto& [mode, modeName] : modes) {
                SCOPED_TRACE(std::string(entry.name) + ", " + startName + ", " + modeName);
                ASSERT_NO_FATAL_FAILURE(runRow(entry, start, mode));
            }
        }
    }
}

void KeyFailureTest::runRow(const Entry& entry, Start start, Mode mode) {
    {
        {
            TearDown();
            SetUp();
            MessageBridge::reset();
            if (entry.visit) {
                ASSERT_NO_FATAL_FAILURE(launchThenLoseTheKey(mode, entry.visit));
            } else {
                ASSERT_NO_FATAL_FAILURE(launchWithoutAKey(mode, start));
            }
            const std::size_t before = registrations();
            entry.reach(*this);
            // The home page's feed waited for the launch's registration, whose time is over by now.
            const bool atLaunch = std::string(entry.name) == "the home page's feed";
            if (mode == Mode::Held) {
                advance(0.5);
                if (!atLaunch) {
                    EXPECT_FALSE(entry.failed(*this)) << "it failed before the registration's time was over";
                }
            }
            // The failure may be a short message over a kept copy: the screen is watched a quarter of a
            // second at a time, at most the registration's time, each answer that came in (a refused or
            // unreachable registration's) taken first.
            const auto watch = [&] {
                if (mode != Mode::Held) runUntil([] { return platform::TransferThreads::running() == 0; });
                return entry.failed(*this);
            };
            bool failed = watch();
            constexpr int kQuarters = static_cast<int>(QDVDeviceSync::kTimeoutSeconds * 4);
            for (int quarter = 0; !failed && quarter < kQuarters; ++quarter) {
                advance(0.25);
                failed = watch();
            }
            EXPECT_TRUE(failed) << "no failure within the registration's time\n" << dumpScreen();
            if (entry.kept) {
                EXPECT_TRUE(entry.kept(*this)) << "the kept copy is not on show\n" << dumpScreen();
            }
            noRequestWithoutAKey();

            // The service answers again; the reader's retry registers at once and the screen fills.
            answerRegistrations();
            ASSERT_TRUE(waitIdle());
            const std::size_t beforeRetry = registrations();
            EXPECT_GE(beforeRetry, before);
            // A held registration's late answer is applied: its key is there, and nothing registers again.
            const bool keyCameLate = !storedKey().empty();
            EXPECT_EQ(keyCameLate, mode == Mode::Held);
            entry.retry(*this);
            if (!keyCameLate) {
                ASSERT_TRUE(runUntil([&] { return registrations() > beforeRetry; }))
                    << "the reader's retry asked for no registration";
            }
            ASSERT_TRUE(waitIdle());
            advance(1);
            ASSERT_TRUE(waitIdle());
            EXPECT_FALSE(storedKey().empty());
            EXPECT_TRUE(entry.filled(*this)) << "the screen did not fill once the key came";
            noRequestWithoutAKey();
            if (start != Start::Chosen) {
                // The waiting choice went once with the key that came, before any feed, and was saved.
                ASSERT_TRUE(waitIdle());
                // A log-in can retire the key the choice went with before the service reads it (a slow
                // machine): the choice then goes once more, with the log-in's key, and only that counts.
                const auto sent = saves();
                ASSERT_FALSE(sent.empty());
                ASSERT_LE(sent.size(), 2u);
                if (sent.size() == 2) {
                    EXPECT_NE(sent[0].param("sessionKey"), sent[1].param("sessionKey"));
                    EXPECT_EQ(sent[1].param("sessionKey"), storedKey());
                }
                EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
                EXPECT_FALSE(isShowing(ChoiceSave::kNotSaved));
                // Filed for the device when it went with the device's key; a row whose retry is a log-in
                // can send it with the user's key, and the service files that under the user.
                if (!NewShare::isLogin()) {
                    EXPECT_EQ(services.accounts->chosenOnDevice(services.accounts->deviceOf(storedKey())),
                              std::vector<long long>{309});
                }
                const auto log = services.server->requests();
                const auto isFeed = [](const standin::Request& r) {
                    return r.param("m") == "GetLiteratureByUserOrDeviceID";
                };
                const auto firstFeed = std::find_if(log.begin(), log.end(), isFeed);
                const auto firstSave = std::find_if(log.begin(), log.end(), [](const standin::Request& r) {
                    return r.param("m") == "SaveSpecialtyByDeviceID";
                });
                EXPECT_TRUE(firstFeed == log.end() || firstSave < firstFeed) << "a feed went before the choice";
            }
            EXPECT_EQ(mainThreadWaits, 0);
        }
    }
}

// A logged-in start whose key the service no longer knows: it refuses the start's renewal of the key as
// unknown while a search the reader typed waits for that renewal (the refusal heard at once, or late in the
// search's wait), and holds the registration that follows (the log-out's). The search never goes with the
// refused key: it shows its failure within one registration's time of being typed, however long the renewal
// took; once the registration answers, the reader's search again brings the results.
TEST_F(KeyFailureTest, ASearchWaitingOnARenewalFoundDeadThenAHeldRegistrationFailsWithinOneRegistrationsTime) {
    const auto all = entries();
    const auto search =
        std::find_if(all.begin(), all.end(), [](const Entry& e) { return std::string(e.name) == "a search"; });
    ASSERT_NE(search, all.end());
    struct Row {
        const char* name;
        // Refused just after the search was typed, or a second before the renewal's own time is over
        // (the search then waited for it most of its time).
        bool late;
    };
    const Row rows[] = {
        {"the renewal refused just after the search", false},
        {"the renewal refused late in the search's wait", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        MessageBridge::reset();
        // The doctor's key on the device is one the service has since replaced.
        const std::string dead = services.accounts->issueKey(UserAccounts::kDoctorId);
        services.accounts->issueKey(UserAccounts::kDoctorId, dead);
        ASSERT_FALSE(services.accounts->knows(dead));
        NewShare::saveSessionKey(dead);
        ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
        ApplicationConfig::set("isSprcialty", true, true);
        // The service refuses to renew a key it does not know; every registration waits until released.
        const auto registration = services.server->handler(standin::paths::kUser, "DeviceRegister");
        services.server->replace(standin::paths::kUser, "DeviceRegister",
                                 [registration](const standin::Request& request) {
                                     if (!request.param("sessionKey").empty())
                                         return standin::Reply::failure(NewShare::kUnknownKeyReason);
                                     return registration(request);
                                 });
        holdRegistrations();
        const double launched = platform::RunLoop::main().now();
        launchPastPicture();
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the renewal went out";
        ASSERT_TRUE(NewShare::isLogin());

        search->reach(*this);
        const double refusedAfter =
            row.late ? launched + QDVDeviceSync::kTimeoutSeconds - 1 - platform::RunLoop::main().now() : 0.5;
        ASSERT_GE(refusedAfter, 0.5);
        advance(refusedAfter);
        double waited = refusedAfter;
        EXPECT_FALSE(search->failed(*this)) << "it failed while the renewal was out";
        // The renewal is refused; the log-out that follows registers the device, and that registration is held.
        services.server->releaseHung();
        ASSERT_TRUE(runUntil([] { return !NewShare::isLogin(); })) << "the refused key did not log the doctor out";
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "no registration followed";
        bool failed = search->failed(*this);
        while (!failed && waited < QDVDeviceSync::kTimeoutSeconds) {
            advance(0.25);
            waited += 0.25;
            failed = search->failed(*this);
        }
        EXPECT_TRUE(failed) << "no failure within one registration's time of the search\n" << dumpScreen();
        for (const auto& sent : services.server->requestsFor(standin::paths::kLiterature, "Search"))
            EXPECT_NE(sent.param("sessionKey"), dead) << "the search went with the key the service refused";
        noRequestWithoutAKey();

        // The registration answers: the reader's search brings the results, with the key it brought.
        answerRegistrations();
        ASSERT_TRUE(waitIdle());
        ASSERT_FALSE(storedKey().empty());
        search->retry(*this);
        ASSERT_TRUE(waitIdle());
        advance(1);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(search->filled(*this)) << "the retried search brought nothing\n" << dumpScreen();
        const auto searches = services.server->requestsFor(standin::paths::kLiterature, "Search");
        ASSERT_FALSE(searches.empty());
        EXPECT_EQ(searches.back().param("sessionKey"), storedKey());
        EXPECT_EQ(mainThreadWaits, 0);
    }
}

// What a reader reaches on a device without a key, each through its screen: the screen waits for the one
// registration in the background, stays usable (Back leaves it), and what waited goes out with the key the
// registration brought once it answers.
class KeylessEntryTest;
struct KeylessEntry {
    using T = KeylessEntryTest;
    const char* name;
    // Opens the screen from the home tab and makes what needs the key (the registration is held by then).
    std::function<void(T&)> reach;
    // The request that waits for the key, at the stand-in, and the key it carried ("" while not sent).
    std::function<std::string(T&)> sentKey;
    // Whether what the reader reached is showing (the previous screen is not): Back, or a tab, leaves it.
    std::function<bool(T&)> reached;
    // Leaves what was reached during the wait, as the reader does, and tells whether the previous screen is
    // shown.
    std::function<bool(T&)> leave;
    // Once the key came, with the screen kept: whether what waited went on (a page opened, rows shown).
    std::function<bool(T&)> wentOn;
};

class KeylessEntryTest : public DeviceKeyAppTest {
public:
    std::shared_ptr<platform::NavigationController> tab() const { return homeTab(); }
    std::shared_ptr<platform::ViewController> home;
    std::string lastParam(const char* path, const char* m, const char* name) const {
        const auto asked = services.server->requestsFor(path, m);
        return asked.empty() ? std::string() : asked.back().param(name);
    }
    bool backOnTheTab() {
        if (!tap(drawnBarButton())) return false;
        advance(1);
        return tab()->topViewController() == home;
    }
    static std::vector<KeylessEntry> entries();
    // A device without a key: a reader logged in and out, and the log-out's registration is held. The
    // entry is reached from the home page meanwhile: nothing that needs the key has gone out yet. Gives
    // the registrations made until then (the held one included).
    std::size_t reachWhileTheRegistrationIsHeld(const KeylessEntry& entry) {
        TearDown();
        SetUp();
        mainThreadWaits = 0;
        heldFrames = 0;
        ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        EXPECT_TRUE(app->TabBar());
        EXPECT_TRUE(waitIdle());
        home = tab()->topViewController();
        EXPECT_TRUE(logInFromMe(tab(), "13800000001"));
        EXPECT_TRUE(tapText("退出登录"));
        holdRegistrations();
        EXPECT_TRUE(tapAlertButton("退出"));
        EXPECT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "no registration started";
        EXPECT_TRUE(tap(drawnBarButton()));
        advance(1);
        EXPECT_EQ(tab()->topViewController(), home);
        const std::size_t before = registrations();
        entry.reach(*this);
        advance(1);
        EXPECT_EQ(services.server->hungCount(), 1);
        EXPECT_EQ(entry.sentKey(*this), "") << "it went before the key came";
        return before;
    }
    // The same device whose every registration fails: the entry is reached while the next try is due.
    void reachWhileEveryRegistrationFails(const KeylessEntry& entry) {
        TearDown();
        SetUp();
        mainThreadWaits = 0;
        heldFrames = 0;
        ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        EXPECT_TRUE(app->TabBar());
        EXPECT_TRUE(waitIdle());
        home = tab()->topViewController();
        EXPECT_TRUE(logInFromMe(tab(), "13800000001"));
        EXPECT_TRUE(tapText("退出登录"));
        services.server->setFailure(standin::paths::kUser, "DeviceRegister", standin::Failure::drop());
        EXPECT_TRUE(tapAlertButton("退出"));
        EXPECT_TRUE(waitIdle());
        EXPECT_TRUE(storedKey().empty());
        EXPECT_TRUE(tap(drawnBarButton()));
        advance(1);
        EXPECT_EQ(tab()->topViewController(), home);
        entry.reach(*this);
    }
};

// The key the call-bridge page on top was opened with: empty while none is on top, "(none)" without one.
std::string servicePageKey(KeylessEntryTest& t) {
    auto page = std::dynamic_pointer_cast<SysWebViewController>(t.tab()->topViewController());
    if (!page) return std::string();
    const auto at = page->webUrl().find("sessionKey=");
    return at == std::string::npos ? std::string("(none)") : page->webUrl().substr(at + 11);
}

std::vector<KeylessEntry> KeylessEntryTest::entries() {
    using T = KeylessEntryTest;
    return {
        {"a search (Return on the search page)",
         [](T& t) {
             std::shared_ptr<platform::Button> button;
             for (const auto& item : t.home->navigationItem()->rightBarButtonItems())
                 if (!button) button = T::firstButton(item->customView());
             ASSERT_TRUE(t.tap(button));
             t.advance(1);
             auto search = std::dynamic_pointer_cast<NTSearchViewController>(t.tab()->topViewController());
             ASSERT_TRUE(search);
             ASSERT_TRUE(t.typeText(search->searchBar(), "心"));
             ASSERT_TRUE(t.pressKey(platform::HostKey::Return));
         },
         [](T& t) { return t.lastParam(standin::paths::kLiterature, "Search", "sessionKey"); },
         [](T& t) {
             return std::dynamic_pointer_cast<NTSearchViewController>(t.tab()->topViewController()) != nullptr;
         },
         [](T& t) {
             // The search page's 取消 leaves it.
             if (!t.tapText("取消")) return false;
             t.advance(1);
             return t.tab()->topViewController() == t.home;
         },
         [](T& t) {
             return std::dynamic_pointer_cast<NTSearchViewController>(t.tab()->topViewController()) != nullptr;
         }},
        {"the comment page (its list)",
         [](T& t) {
             ASSERT_TRUE(t.runUntil([&] { return t.findTextContaining("Meta分析") != nullptr; }));
             ASSERT_TRUE(t.tap(t.findTextContaining("Meta分析")));
             t.advance(1);
             t.home = t.tab()->topViewController();  // the article page: Back from the comments goes there
             auto bar = t.findFirst<platform::Toolbar>();
             ASSERT_TRUE(bar);
             std::vector<std::shared_ptr<platform::Button>> buttons;
             T::collectButtons(bar, buttons);
             ASSERT_GE(buttons.size(), 3u);
             ASSERT_TRUE(t.tap(buttons[2]));
         },
         [](T& t) { return t.lastParam(standin::paths::kReview, "GetReviewList", "sessionKey"); },
         [](T& t) { return t.isShowing("写评论..."); }, [](T& t) { return t.backOnTheTab(); },
         [](T& t) { return t.isShowing("写评论..."); }},
        {"the me page's 产品反馈",
         [](T& t) {
             ASSERT_TRUE(t.tapMeButton(t.tab()));
             t.home = t.tab()->topViewController();
             ASSERT_TRUE(t.tapText("产品反馈"));
         },
         servicePageKey,
         [](T& t) { return std::dynamic_pointer_cast<NewInfoViewController>(t.tab()->topViewController()) != nullptr; },
         [](T& t) {
             // Back on the me page: the home page again.
             if (!t.tap(t.drawnBarButton())) return false;
             t.advance(1);
             return std::dynamic_pointer_cast<NewInfoViewController>(t.tab()->topViewController()) == nullptr;
         },
         [](T& t) { return std::dynamic_pointer_cast<SysWebViewController>(t.tab()->topViewController()) != nullptr; }},
        {"the more page's 联系客服",
         [](T& t) {
             ASSERT_TRUE(t.tapMeButton(t.tab()));
             ASSERT_TRUE(t.tapText("更多"));
             t.advance(1);
             t.home = t.tab()->topViewController();  // the more page
             ASSERT_TRUE(t.tapText("联系客服"));
         },
         servicePageKey,
         [](T& t) { return std::dynamic_pointer_cast<NewMoreViewController>(t.tab()->topViewController()) != nullptr; },
         [](T& t) {
             // Back on the more page: the me page again.
             if (!t.tap(t.drawnBarButton())) return false;
             t.advance(1);
             return std::dynamic_pointer_cast<NewInfoViewController>(t.tab()->topViewController()) != nullptr;
         },
         [](T& t) { return std::dynamic_pointer_cast<SysWebViewController>(t.tab()->topViewController()) != nullptr; }},
    };
}

TEST_F(KeylessEntryTest, WithoutAKeyTheScreenWaitsForTheRegistrationAndBackLeavesIt) {
    for (const auto& entry : entries()) {
        SCOPED_TRACE(entry.name);
        const std::size_t before = reachWhileTheRegistrationIsHeld(entry);
        EXPECT_TRUE(entry.reached(*this));
        EXPECT_TRUE(entry.leave(*this)) << "the tap during the wait was not taken";

        answerRegistrations();
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_EQ(registrations(), before) << "one registration, shared";
        EXPECT_FALSE(storedKey().empty());
        EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the registration";
    }
}

TEST_F(KeylessEntryTest, WithoutAKeyWhatWaitedGoesOutWithTheKeyTheRegistrationBrought) {
    for (const auto& entry : entries()) {
        SCOPED_TRACE(entry.name);
        reachWhileTheRegistrationIsHeld(entry);

        answerRegistrations();
        ASSERT_TRUE(waitIdle());
        advance(1);
        const std::string key = storedKey();
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(entry.sentKey(*this), key) << "it went without the key the registration brought";
        EXPECT_TRUE(entry.wentOn(*this));
        EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the registration";
    }
}

TEST_F(KeylessEntryTest, WhileEveryRegistrationFailsTheScreenWaitsSendsNothingWithoutAKeyAndBackLeavesIt) {
    for (const auto& entry : entries()) {
        SCOPED_TRACE(entry.name);
        reachWhileEveryRegistrationFails(entry);
        passTime(30);
        EXPECT_EQ(entry.sentKey(*this), "") << "it went without a key";
        EXPECT_TRUE(entry.reached(*this));
        EXPECT_TRUE(entry.leave(*this)) << "the tap during the wait was not taken";
        passTime(30);
        for (const auto& request : services.server->requests())
            EXPECT_NE(request.param("sessionKey"), "null") << request.param("m") << " went without a key";
        EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the registration";
    }
}

// The first feed follows the choice: while the chooser's save waits for its answer the feed is not asked
// for; once the service has said yes it is, and lists the chosen field's rows. A start that sends a
// choice again (a save that failed before) orders it the same way.
TEST_F(DeviceKeyAppTest, TheFirstFeedAsksOnceTheChoiceIsAnsweredAndListsTheChosenRows) {
    const auto feeds = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").size();
    };
    for (const bool resent : {false, true}) {
        SCOPED_TRACE(resent ? "a start that sends the choice again" : "the first start");
        TearDown();
        SetUp();
        if (resent) {
            // A start before chose 妇产科 and its save failed: the choice waits on the device.
            ASSERT_TRUE(
                platform::PropertyList::write(NTDataService::specialtyFilePath(), platform::Json::array({309})));
            ApplicationConfig::set("isSprcialty", false, true);
        }
        services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
        launchPastPicture();
        if (!resent) {
            ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
            ASSERT_TRUE(tapText("妇产科"));
            ASSERT_TRUE(tapText("开始使用"));
        }
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(passTimeUntil([&] { return services.server->hungCount() == 1; }, 30)) << "the save went out";
        passTime(3);
        EXPECT_EQ(feeds(), 0u) << "the feed asked before the choice was answered";
        services.server->clearFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
        services.server->releaseHung();
        ASSERT_TRUE(passTimeUntil([&] { return feeds() > 0; }, 30));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(feeds(), 1u);
        EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
        // The stand-in lists a device's chosen field for the key the feed went with.
        const auto feed = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID");
        EXPECT_EQ(services.accounts->chosenOnDevice(services.accounts->deviceOf(feed.back().param("sessionKey"))),
                  std::vector<long long>{309});
        EXPECT_TRUE(isShowing("    专科文献"));
        EXPECT_EQ(mainThreadWaits, 0);
    }
}

// The device keeps its first start's choice: after the application is closed and started again, and after
// a log-in and a log-out, 专科文献 on the home page lists the chosen field's rows and 我的兴趣专科 shows the
// field chosen. The service knows the device by its stable identifier, whatever key it registers with.
TEST_F(DeviceKeyAppTest, TheDeviceKeepsItsFirstStartsChoiceAcrossARestartAndALogOut) {
    const platform::Json chosenRows =
        standin::SpecialtyServlet::followChoice(*services.catalog, {309}, services.catalog->articles());
    const platform::Json everyRow = services.catalog->articles();
    ASSERT_FALSE(chosenRows.empty());
    const std::string firstChosen = chosenRows[0].value("itemName", "");
    ASSERT_NE(firstChosen, everyRow[0].value("itemName", "")) << "the choice narrows nothing";
    // The title of the first row drawn under the heading 专科文献 on the home page, "" when none is.
    const auto firstSpecialtyRow = [&]() -> std::string {
        std::istringstream lines(dumpScreen());
        bool under = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("'    专科文献'") != std::string::npos) {
                under = true;
                continue;
            }
            const auto quote = line.find('\'');
            if (under && line.find("Label (20,") != std::string::npos && quote != std::string::npos)
                return line.substr(quote + 1, line.rfind('\'') - quote - 1);
        }
        return "";
    };
    // Back to the home tab's first screen, its rows answered.
    const auto homeShows = [&](const std::string& title, const char* when) {
        SCOPED_TRACE(when);
        auto nav = homeTab();
        ASSERT_TRUE(nav);
        while (nav->viewControllers().size() > 1) {
            ASSERT_TRUE(tap(drawnBarButton()));
            advance(1);
        }
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(firstSpecialtyRow(), title) << dumpScreen();
    };
    // The me page's 我的兴趣专科: 妇产科 is drawn chosen.
    const auto interestsShowTheChoice = [&](const char* when) {
        SCOPED_TRACE(when);
        auto nav = homeTab();
        if (std::dynamic_pointer_cast<NewInfoViewController>(nav->topViewController()) == nullptr) {
            ASSERT_TRUE(tapMeButton(nav));
        }
        ASSERT_TRUE(tapText("我的兴趣专科"));
        ASSERT_TRUE(waitIdle());
        auto chip = std::dynamic_pointer_cast<platform::Button>(findText("妇产科"));
        ASSERT_TRUE(chip) << dumpScreen();
        EXPECT_TRUE(chip->isSelected()) << "妇产科 is not shown chosen";
        ASSERT_TRUE(tap(drawnBarButton()));
        ASSERT_TRUE(waitIdle());
    };
    const auto firstStart = [&] {
        launchPastPicture();
        ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
        ASSERT_TRUE(tapText("妇产科"));
        ASSERT_TRUE(tapText("开始使用"));
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(waitIdle());
        ASSERT_NO_FATAL_FAILURE(homeShows(firstChosen, "the first start"));
    };

    {
        SCOPED_TRACE("closed and started again");
        ASSERT_NO_FATAL_FAILURE(firstStart());
        restartApplication();
        launchPastPicture();
        ASSERT_TRUE(app->TabBar()) << "a later start shows the chooser again";
        ASSERT_TRUE(waitIdle());
        // A later start may ask for a rating first: put off.
        if (isShowing("下次再说")) {
            ASSERT_TRUE(tapText("下次再说"));
            advance(1);
        }
        ASSERT_NO_FATAL_FAILURE(homeShows(firstChosen, "the later start"));
        ASSERT_NO_FATAL_FAILURE(interestsShowTheChoice("the later start"));
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("a log-in, then a log-out");
        ASSERT_NO_FATAL_FAILURE(firstStart());
        ASSERT_TRUE(logInFromMe(homeTab(), "13800000001"));
        ASSERT_TRUE(tapText("退出登录"));
        ASSERT_TRUE(tapAlertButton("退出"));
        ASSERT_TRUE(waitIdle());
        ASSERT_FALSE(NewShare::isLogin());
        ASSERT_NO_FATAL_FAILURE(interestsShowTheChoice("after the log-out"));
        ASSERT_NO_FATAL_FAILURE(homeShows(firstChosen, "after the log-out"));
    }
    EXPECT_EQ(mainThreadWaits, 0);
}

}  // namespace
}  // namespace paperlark::testing
