#pragma once

#include <cstdint>

#include "app/AppDelegate.h"
#include "app/tests/StandinAppTest.h"
#include "core/data/NTStaBaseDao.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/HostPointer.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace paperlark::testing {

// StandinAppTest with a fresh application whose delegate is the app, and a fixed random source, so a
// test can launch it; start-up requests and background work end before the next test.
class LaunchingAppTest : public StandinAppTest {
protected:
    explicit LaunchingAppTest(std::uint32_t randomValue) : randomValue_(randomValue) {}

    void SetUp() override {
        StandinAppTest::SetUp();
        // The article statistics holder keeps the sandbox of the test that made it.
        NTStaBaseDao::resetShared();
        platform::Application::shared().reset();
        platform::PushClient::shared().reset();
        AppDelegate::setRandomSource([value = randomValue_] { return value; });
        platform::Application::shared().setDelegate(app);
    }
    void TearDown() override {
        app->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        AppDelegate::setRandomSource({});
        platform::Application::shared().reset();
        NTStaBaseDao::resetShared();
        StandinAppTest::TearDown();
    }
    void launch(const platform::Json& options = platform::Json::object()) {
        platform::Application::shared().launch(options);
        platform::RunLoop::main().runPending();
    }

    // A tap at the middle of view, pressed and let go through the host's pointer as a person's finger
    // would; false when view is in no window.
    bool tapOn(const std::shared_ptr<platform::View>& view) {
        auto window = view ? std::dynamic_pointer_cast<platform::Window>(view->window()) : nullptr;
        if (!window) return false;
        window->layoutIfNeeded();
        const platform::Point p = view->convertPointToView(view->bounds().center(), nullptr);
        platform::HostPointer pointer(window);
        const double now = platform::RunLoop::main().now();
        pointer.press(p, now);
        pointer.release(p, now);
        platform::RunLoop::main().runPending();
        return true;
    }

private:
    std::uint32_t randomValue_;
};

}  // namespace paperlark::testing
