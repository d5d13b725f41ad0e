#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/AppDelegate.h"
#include "app/CrashHandler.h"
#include "core/net/tests/ServicesFixture.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/net/ImageLoader.h"

namespace paperlark::testing {

// A fresh sandbox, run loop, defaults, network state and application delegate per test.
class AppTest : public ProcessStateTest {
protected:
    void SetUp() override {
        ProcessStateTest::SetUp();
        AppDelegate::resetShared();
        // The application starts over the test's own context (installed by ProcessStateTest).
        app = AppDelegate::init(context);
    }
    void TearDown() override {
        // The delegate's own threads (the push binding after a login, uploads) end while it and the
        // sandbox are still there, never after the process has begun to exit.
        platform::BackgroundThreads::waitAll();
        // No picture fetched later goes into this test's sandbox after it is gone.
        platform::ImageLoader::shared().cancelAll();
        platform::ImageLoader::shared().setCacheDirectory("");
        // A launch installs the crash handler for the process; the next test's application starts
        // without it, as a new process would.
        CrashHandler::uninstall();
        AppDelegate::resetShared();
        ProcessStateTest::TearDown();
    }

    std::shared_ptr<AppDelegate> app;
};

}  // namespace paperlark::testing
