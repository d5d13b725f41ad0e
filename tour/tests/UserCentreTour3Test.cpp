/*
 * Plays the steps of addUserCentreTour3 in the test's own window and checks which pictures they
 * ask for, in order. The fixture is both the screen test and the driver handed to the steps, so a
 * step's taps, waits and pictures come back to the test's helpers.
 */
#include <cstdlib>
#include <filesystem>

#include "platform/render/Renderer.h"
#include "tour/TourSteps.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/tests/UserCentreScreenTest.h"

using namespace paperlark;
using namespace paperlark::screentest;

namespace {

// Runs the wheel and failure steps of the tour on the test's window; pictures go to
// PAPERLARK_SCREENSHOT_DIR when it is set.
class Tour3Test : public UserCentreScreenTest, public TourDriver {
protected:
    void SetUp() override {
        UserCentreScreenTest::SetUp();
        registerRegistrationScreens();
    }
    // The qualified names in these overrides matter: an unqualified call would find the override
    // itself and recurse without end.
    std::shared_ptr<platform::Window> window() override { return DriverTest::window(); }
    bool tapText(const std::string& text) override { return DriverTest::tapText(text); }
    void tap(const std::shared_ptr<platform::View>& view) override { DriverTest::tap(view); }
    void advance(double seconds) override { DriverTest::advance(seconds); }
    bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) override {
        return runUntil(condition, timeoutSeconds);
    }
    void snap(const std::string& name, const std::string&) override {
        // The name is recorded before the folder is looked up, so the check of the order works
        // without any picture being written.
        snaps.push_back(name);
        if (const char* folder = std::getenv("PAPERLARK_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(
                platform::Renderer::screenshot(DriverTest::window(), std::string(folder) + "/" + name + ".png"));
        }
    }
    std::vector<std::string> snaps;
};

TEST_F(Tour3Test, EveryStepReachesItsScreens) {
    ScreenTour tour;
    addUserCentreTour3(tour);
    for (const auto& step : tour.steps()) {
        SCOPED_TRACE(step.name);
        step.step(*this);
    }
    // A step that returns early leaves its names out, so the comparison also catches screens that
    // were never reached.
    EXPECT_EQ(snaps, (std::vector<std::string>{"uc3-wheel", "uc3-interests-failed", "uc3-interests-retry",
                                               "uc3-login-refused", "uc3-login-failed", "uc3-profile-load-failed"}));
    EXPECT_FALSE(topAlert());
}

}  // namespace
