#include <cstdlib>
#include <filesystem>

#include "platform/render/Renderer.h"
#include "tour/TourSteps.h"
#include "usercenter/tests/UserCentreScreenTest.h"

using namespace paperlark;
using namespace paperlark::screentest;

namespace {

// Runs the tour's steps on the test's window; pictures go to PAPERLARK_SCREENSHOT_DIR when it is set.
class TourTest : public UserCentreScreenTest, public TourDriver {
protected:
    std::shared_ptr<platform::Window> window() override { return DriverTest::window(); }
    bool tapText(const std::string& text) override { return DriverTest::tapText(text); }
    void tap(const std::shared_ptr<platform::View>& view) override { DriverTest::tap(view); }
    void advance(double seconds) override { DriverTest::advance(seconds); }
    bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) override {
        return runUntil(condition, timeoutSeconds);
    }
    void snap(const std::string& name, const std::string& caption) override {
        snaps.push_back(name);
        if (const char* folder = std::getenv("PAPERLARK_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(
                platform::Renderer::screenshot(DriverTest::window(), std::string(folder) + "/" + name + ".png"));
        }
    }
    std::vector<std::string> snaps;
};

TEST_F(TourTest, EveryStepReachesItsScreens) {
    ScreenTour tour;
    addUserCentreTour(tour);
    for (const auto& step : tour.steps()) {
        SCOPED_TRACE(step.name);
        step.step(*this);
    }
    EXPECT_EQ(snaps, (std::vector<std::string>{"uc-login-prompt", "uc-login", "uc-login-empty", "uc-login-password",
                                               "uc-activate-refused", "uc-activate", "uc-identity", "uc-doctor",
                                               "uc-hospital-provinces", "uc-hospital-city", "uc-doctor-specialty",
                                               "uc-doctor-done", "uc-student-name", "uc-school-search", "uc-student",
                                               "uc-email-activate", "uc-sso"}));
}

}  // namespace
