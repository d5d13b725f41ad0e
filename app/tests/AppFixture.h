#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "app/ScreenBridge.h"
#include "app/UserCentreBridge.h"
#include "core/data/ReadMarkDatabase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark::testing {

// A user centre that tests set up by hand.
class FakeUserCentre : public UserCentreBridge {
public:
    bool isLogin() override { return loggedIn; }
    std::optional<std::string> getSessionKey() override { return storedKey; }
    std::optional<std::string> storedSessionKey() override { return storedKey; }
    void setSessionKey(const std::string& key) override {
        if (!storedKey) storedKey = key;
    }
    void getLogoutSessionKey() override {
        ++logouts;
        loggedIn = false;
        userID.reset();
    }
    std::optional<std::string> getUserID() override { return userID; }

    bool loggedIn = false;
    std::optional<std::string> storedKey;
    std::optional<std::string> userID;
    int logouts = 0;
};

// A fresh sandbox, run loop, defaults, network state and application delegate per test.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        platform::NotificationCenter::reset();
        platform::UserDefaults::reset();
        platform::Reachability::shared().reset();
        ScreenBridge::reset();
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
