#pragma once

#include <cstdint>
#include <memory>

#include "app/AppDelegate.h"
#include "app/tests/AppFixture.h"
#include "core/data/ReadMarkDatabase.h"
#include "core/screens/testing/ScreenTest.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/ui/Application.h"

namespace paperlark::testing {

// ScreenTest with the whole application: a fresh application delegate (a hand-set user centre, a fixed
// random source) as the platform application's delegate. launch() starts it as the system would;
// its window then is the key window (the driver's own window is hidden).
class AppScreenTest : public ScreenTest {
protected:
    explicit AppScreenTest(std::uint32_t randomValue = 2) : randomValue_(randomValue) {}

    void SetUp() override {
        ScreenTest::SetUp();
        Session::install(userCentre);
        AppDelegate::resetShared();
        app = sharedAppDelegate();
        AppDelegate::setRandomSource([value = randomValue_] { return value; });
        platform::Application::shared().setDelegate(app);
    }
    void TearDown() override {
        if (app) app->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        AppDelegate::setRandomSource({});
        ReadMarkDatabase::shared().close();
        AppDelegate::resetShared();
        Session::install(nullptr);
        app.reset();
        ScreenTest::TearDown();
    }

    void launch(const platform::Json& options = platform::Json::object()) {
        window()->setHidden(true);
        platform::Application::shared().launch(options);
        settle();
    }
    // Launches and waits out the launch picture (3 s, fading in 0.5 s).
    void launchPastPicture() {
        launch();
        advance(4);
    }

    std::shared_ptr<FakeUserCentre> userCentre = std::make_shared<FakeUserCentre>();
    std::shared_ptr<AppDelegate> app;

private:
    std::uint32_t randomValue_;
};

}  // namespace paperlark::testing
