/*
 * Brackets a screen test between two resets of process-wide state, with the driver's own set-up
 * and tear-down inside them. In between, the screens talk to a local server, and the context held
 * by the fixture supplies their display and session. The helpers either wait for transfers to end
 * or hold replies back so that a screen can be inspected halfway through loading.
 */
#include "core/screens/testing/ScreenTest.h"

#include <filesystem>

#include "core/data/testing/DeviceSession.h"
#include "core/net/AppServices.h"
#include "core/screens/testing/ProcessState.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/Screen.h"

namespace paperlark::testing {

void ScreenTest::SetUp() {
    // Comes before the install below, because the reset itself installs a null context and would
    // drop the new one.
    resetProcessState();
    // The test's context, there before the driver's set-up starts the services (which point its display
    // at the test's window).
    context = AppContext::create();
    AppContext::install(context);
    DriverTest::SetUp();
    // What the application installs at start: its services over this sandbox, and a session (a device
    // whose account nobody touches, unless the test installs its own).
    appServices = std::make_shared<AppServices>();
    AppServices::attachTo(*context, appServices);
    context->setSession(std::make_shared<DeviceSession>());
}

void ScreenTest::TearDown() {
    DriverTest::TearDown();
    resetProcessState();
}

void ScreenTest::startServices() {
    // The provider is stored in the context's display, so it holds the window weakly: it doesn't
    // prolong the window's life and yields null once the window is gone.
    std::weak_ptr<platform::View> weak = window();
    ViewDisplay::of(*context).setFirstWindowProvider([weak] { return weak.lock(); });
    services = standin::Services::start(std::filesystem::path(sandboxRoot()) / "www");
    // A failed assertion returns from this method only, before the server pointer is used; the
    // service base and image cache then stay as the reset left them.
    ASSERT_TRUE(services.server) << "the service stand-in did not start";
    platform::Settings::shared().setServiceBase(services.server->baseUrl());
    platform::ImageLoader::shared().setCacheDirectory(platform::Sandbox::caches() + "/images");
}

void ScreenTest::displayTheScreen() {
    auto& display = ViewDisplay::of(*context);
    // Both providers ask the main screen at each call, so a screen changed after this call still
    // counts.
    display.setScreenSizeProvider([] { return platform::Screen::main().bounds().size; });
    display.setScreenModeProvider([]() -> std::optional<platform::Size> {
        const auto& screen = platform::Screen::main();
        if (screen.currentMode() == platform::ScreenMode::None) return std::nullopt;
        return screen.currentModeSize();
    });
}

void ScreenTest::stopServices() {
    platform::ImageLoader::shared().cancelAll();
    if (window()) window()->setRootViewController(nullptr);
    // A held request keeps its transfer busy, so it's let go before the wait, which would
    // otherwise run to its limit of 20.
    if (services.server) services.server->releaseHung();
    platform::TransferThreads::waitUntilIdle(20);
    platform::RunLoop::main().runPending();
    if (services.server) services.server->stop();
    services = {};
    // No picture fetched later goes into this test's sandbox after it is gone.
    platform::ImageLoader::shared().setCacheDirectory("");
}

std::shared_ptr<platform::NavigationController> ScreenTest::showInNavigation(
    const std::shared_ptr<platform::ViewController>& screen) {
    auto nav = platform::NavigationController::initWithRootViewController(screen);
    show(nav);
    return nav;
}

bool ScreenTest::waitIdle(double timeoutSeconds) {
    // The result is taken before the clock moves on; after a timeout the settling still happens
    // and false is returned. A held reply counts as running, so waitHeld() is the wait to pair
    // with holdReplies().
    bool idle = runUntil([] { return platform::TransferThreads::running() == 0; }, timeoutSeconds);
    settle();
    advance(1);
    return idle;
}

void ScreenTest::holdReplies(const std::string& path) {
    services.server->setFailure(path, "", standin::Failure::hang());
}

bool ScreenTest::waitHeld(std::size_t count) {
    return runUntil([&] { return std::size_t(services.server->hungCount()) >= count; }, 20);
}

void ScreenTest::releaseReplies() {
    // Failures are cleared first, so a request arriving between the two calls isn't held again.
    // This drops failures set for other paths too.
    services.server->clearFailures();
    services.server->releaseHung();
}

std::string ScreenTest::baseUrl() const {
    return services.server ? services.server->baseUrl() : std::string();
}

}  // namespace paperlark::testing
