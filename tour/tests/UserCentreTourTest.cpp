#include <cstdlib>
#include <filesystem>

#include "article/ArticleScreens.h"
#include "browse/NTHomeViewController.h"
#include "core/data/testing/DeviceSession.h"
#include "library/LibraryScreens.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TabBarController.h"
#include "tour/TourSteps.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/tests/UserCentreScreenTest.h"

using namespace paperlark;
using namespace paperlark::screentest;

namespace {

// The user centre's session of the screen tests, whose log-out is the application's own: the me page's
// 退出登录 drops the user record and registers the device for a fresh key, as in the application, so that
// the steps after a log-in find the me page's 登录 and 注册 again.
class LoggingOutSession : public paperlark::testing::DeviceSession {
public:
    LoggingOutSession() : DeviceSession(Fields::UserCentre) {}
    // The application's own log-out, past the screen tests' one that only answers.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    void logout(std::function<void()> loggedOut) override { Session::logout(std::move(loggedOut)); }
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    void renewDeviceKey() override { Session::renewDeviceKey(); }
};

// Runs the user centre's parts of the tour on the test's window; pictures go to
// PAPERLARK_SCREENSHOT_DIR when it is set.
class UserCentreTourTest : public UserCentreScreenTest, public TourDriver {
protected:
    // The home page stands where the tab frame's first page does, as in the application: its bar's me
    // button opens the me page, from which the steps tap their way to the log-in, the profile and the
    // disciplines of interest, and its rows open the articles whose star asks a reader logged out to log in.
    void SetUp() override {
        UserCentreScreenTest::SetUp();
        Session::install(std::make_shared<LoggingOutSession>());
        registerMeScreens(*context);
        registerArticleScreens(*context);
        auto home = NTHomeViewController::init(*context);
        home->setTitle("首页");
        auto homeTab = platform::NavigationController::initWithRootViewController(home);
        homeTab->tabBarItem()->setTitle("首页");
        auto tabs = platform::TabBarController::create();
        tabs->setViewControllers({homeTab});
        show(tabs);
        DriverTest::settle();
    }
    std::shared_ptr<platform::Window> window() override { return DriverTest::window(); }
    bool tapText(const std::string& text) override { return DriverTest::tapText(text); }
    void tap(const std::shared_ptr<platform::View>& view) override { DriverTest::tap(view); }
    void advance(double seconds) override { DriverTest::advance(seconds); }
    bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) override {
        return runUntil(condition, timeoutSeconds);
    }
    void snap(const std::string& name, const std::string&) override {
        snaps.push_back(name);
        if (const char* folder = std::getenv("PAPERLARK_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(
                platform::Renderer::screenshot(DriverTest::window(), std::string(folder) + "/" + name + ".png"));
        }
    }
    void run(void (*add)(ScreenTour&)) {
        ScreenTour tour;
        add(tour);
        for (const auto& step : tour.steps()) {
            SCOPED_TRACE(step.name);
            step.step(*this);
        }
    }
    std::vector<std::string> snaps;
};

// The log-in, activation, identity and single-sign-on steps.
TEST_F(UserCentreTourTest, TheLogInStepsReachTheirScreens) {
    run(addUserCentreTour);
    EXPECT_EQ(snaps, (std::vector<std::string>{"uc-login-prompt", "uc-login", "uc-login-empty", "uc-login-password",
                                               "uc-activate-refused", "uc-activate", "uc-identity", "uc-doctor",
                                               "uc-hospital-provinces", "uc-hospital-city", "uc-hospital-chosen",
                                               "uc-doctor-specialty", "uc-doctor-done", "uc-student-name",
                                               "uc-school-search", "uc-student", "uc-email-activate", "uc-sso"}));
}

// The sign-up and password steps.
TEST_F(UserCentreTourTest, TheSignUpStepsReachTheirScreens) {
    registerRegistrationScreens(*context);
    run(addUserCentreTour2);
    EXPECT_EQ(snaps,
              (std::vector<std::string>{"uc2-register",          "uc2-register-number",  "uc2-register-countdown",
                                        "uc2-register-password", "uc2-register-done",    "uc2-terms",
                                        "uc2-activate-refused",  "uc2-activate",         "uc2-activate-done",
                                        "uc2-sms-unseen",        "uc2-sms-check-again",  "uc2-sms-check",
                                        "uc2-sms-composer",      "uc2-sms-sent",         "uc2-sms-terms",
                                        "uc2-sms-form",          "uc2-sms-done",         "uc2-password",
                                        "uc2-password-same",     "uc2-password-refused", "uc2-forget-phone",
                                        "uc2-forget-phone-code", "uc2-forget-email",     "uc2-forget-email-sent",
                                        "uc2-forget-done"}));
}

// The wheel and failure steps, which leave no dialog open.
TEST_F(UserCentreTourTest, TheWheelAndFailureStepsReachTheirScreens) {
    registerRegistrationScreens(*context);
    run(addUserCentreTour3);
    EXPECT_EQ(snaps, (std::vector<std::string>{"uc3-wheel", "uc3-profile-lost-save", "uc3-interests-failed",
                                               "uc3-interests-retry", "uc3-interests-saving", "uc3-interests-left",
                                               "uc3-interests-saved-after-back", "uc3-login-refused",
                                               "uc3-login-failed", "uc3-profile-load-failed"}));
    EXPECT_FALSE(topAlert());
}

}  // namespace
