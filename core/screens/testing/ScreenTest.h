#pragma once

#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "core/net/AppServices.h"
#include "core/screens/testing/Golden.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/Services.h"

namespace paperlark::testing {

// The fixture screen tests derive from: the driver's (a fresh sandbox under TMPDIR removed afterwards,
// the virtual clock, a key window), process-wide state reset before and after, the service stand-in on
// a free loopback port with every host pointed at it, and the window as the widgets' first window.
// Tests act as a person would (tap, typeText, drag, advance) and compare the screen's text dump with a
// golden file beside the test:
//   showInNavigation(MyScreen::init());
//   ASSERT_TRUE(waitIdle());
//   EXPECT_SCREEN_GOLDEN("my-screen");
// app/tests/AppScreenTest adds the application delegate for tests of the whole application.
class ScreenTest : public platform::DriverTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void startServices() override;
    void stopServices() override;
    // Points the context's display at the platform's main screen (its size and mode), as the application
    // does at start: for screens laid out for the phone a test sets up there.
    void displayTheScreen();

    // Makes screen the root of a plain navigation controller on the window.
    std::shared_ptr<platform::NavigationController> showInNavigation(
        const std::shared_ptr<platform::ViewController>& screen);
    // Runs until no request is in flight, then lets animations and short messages settle (1 s).
    bool waitIdle(double timeoutSeconds = 20);
    // Holds every reply of servlet path until releaseReplies(), to see a screen while it loads.
    void holdReplies(const std::string& path);
    bool waitHeld(std::size_t count = 1);
    void releaseReplies();

    std::string baseUrl() const;
    standin::Services services;
    // The test's own application context, installed before the test and dropped after it, and the
    // services the fixture set in it (a test may set others in their place).
    std::shared_ptr<AppContext> context;
    std::shared_ptr<AppServices> appServices;
};

}  // namespace paperlark::testing

// Compares the visible screen with golden/<name>.txt beside the test.
#define EXPECT_SCREEN_GOLDEN(name) EXPECT_TRUE(::paperlark::testing::matchesGolden(__FILE__, name, dumpScreen()))
