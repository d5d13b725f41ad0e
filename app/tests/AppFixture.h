#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/AppDelegate.h"
#include "core/data/ReadMarkDatabase.h"
#include "core/data/tests/FakeUserCentre.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/ui/Screen.h"

namespace paperlark::testing {

// A fresh sandbox, run loop, defaults, network state and application delegate per test.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        platform::NotificationCenter::reset();
        platform::UserDefaults::reset();
        platform::Reachability::shared().reset();
        platform::Screen::main().reset();
        UserCentreBridge::setShared(userCentre);
        AppDelegate::resetShared();
        app = sharedAppDelegate();
    }
    void TearDown() override {
        ReadMarkDatabase::shared().close();
        AppDelegate::resetShared();
        UserCentreBridge::setShared(nullptr);
        platform::Reachability::shared().reset();
        platform::UserDefaults::reset();
    }

    TempSandbox sandbox;
    std::shared_ptr<FakeUserCentre> userCentre = std::make_shared<FakeUserCentre>();
    std::shared_ptr<AppDelegate> app;
};

}  // namespace paperlark::testing
