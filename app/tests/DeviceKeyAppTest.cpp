// Whose key the device holds, in the launched application with the user centre itself: a registration
// answered after a log-in keeps the user's key, what needs the device key waits for the one registration
// without holding the window, a key the service no longer knows logs the device out, and the log-out's
// registration holds nothing either. The service's answers are held where the order matters.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "account/NewShare.h"
#include "account/UserRecord.h"
#include "app/Bexo_UITabBar.h"
#include "app/MessageBridge.h"
#include "app/tests/AppScreenTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/screens/FormScreen.h"
#include "core/screens/LoginFlows.h"
#include "core/views/PullViewParts.h"
#include "library/NewInfoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/SyncWaitDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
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
    void launchLoggedInWithTheRenewalHeld(const std::string& key) {
        ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
        NewShare::saveSessionKey(key);
        holdRegistrations();
        launchPastPicture();
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the renewal went out";
        EXPECT_EQ(sent("getUserInfo"), 0u);
        EXPECT_TRUE(NewShare::isLogin());
        answerRegistrations();
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_EQ(sent("getUserInfo"), 1u);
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
    static bool said(const std::string& text) {
        const auto shown = MessageBridge::shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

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
    // The reader logs in with the key there is while the registration is still out.
    submitLogIn("13800000001");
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
    EXPECT_EQ(registrations(), 1u);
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
    launchLoggedInWithTheRenewalHeld(key);
    EXPECT_FALSE(NewShare::isLogin()) << "a user shown who is not logged in at the service";
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_TRUE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ownerOfStoredKey(), 0) << "a device key of its own after the log-out";
    EXPECT_EQ(mainThreadWaits, 0);
}

TEST_F(DeviceKeyAppTest, ALaunchWhoseKeyTheServiceKnowsStaysLoggedIn) {
    launchLoggedInWithTheRenewalHeld(services.accounts->issueKey(UserAccounts::kDoctorId));
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_FALSE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
}

TEST_F(DeviceKeyAppTest, ALogOutWaitsForItsRegistrationWithoutHoldingTheWindowAndBackLeavesThePage) {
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
    EXPECT_TRUE(isShowing(LoginFlows::kLoggingOut)) << "the page shows that it waits";
    EXPECT_EQ(announced, 0);

    // Back leaves the me page while the registration is out.
    ASSERT_TRUE(tap(drawnBarButton()));
    advance(1);
    EXPECT_EQ(nav->topViewController(), home);

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(registrations(), before + 1);
    EXPECT_EQ(announced, 1) << "the log-out is announced once it is done";
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_EQ(ownerOfStoredKey(), 0);
    const auto favourites = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav");
    ASSERT_GT(favourites.size(), favouritesBefore);
    EXPECT_EQ(favourites.back().param("sessionKey"), UserRecord::usableKey(UserRecord::readKey()).value_or(""))
        << "the favourites reload with the new device key";
    EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the service";
}

TEST_F(DeviceKeyAppTest, TheHomeListsWaitingForTheKeyShowTheirLoadingState) {
    launchWithTheRegistrationHeld();
    advance(1);
    EXPECT_TRUE(isShowing(pullparts::kLoadingText)) << "a blank table while the lists wait for the key";
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").empty());

    answerRegistrations();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(isShowing(pullparts::kLoadingText));
    EXPECT_TRUE(isShowing("    专科文献")) << "the lists came with the key";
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
        EXPECT_EQ(registrations(), 1u);
        EXPECT_EQ(mainThreadWaits, 0) << "the main thread waited on the service";
    }
}

TEST_F(DeviceKeyAppTest, ALoggedInLaunchAsksForTheFavouritesWithTheRenewedKey) {
    const std::string key = services.accounts->issueKey(UserAccounts::kDoctorId);
    ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(UserAccounts::kDoctorId)));
    NewShare::saveSessionKey(key);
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

}  // namespace
}  // namespace paperlark::testing
