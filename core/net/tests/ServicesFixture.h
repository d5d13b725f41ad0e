#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "account/UBaseDao.h"
#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/testing/FakeUserCentre.h"
#include "core/net/AppServices.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/ui/Screen.h"

namespace paperlark::testing {

// A fresh sandbox, run loop, defaults, network state and a hand-made user centre per test; the
// services are installed by the fixtures below.
class ProcessStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        platform::NotificationCenter::reset();
        platform::UserDefaults::reset();
        platform::Reachability::shared().reset();
        platform::Screen::main().reset();
        // The test's own application context, dropped with everything in it after the test.
        AppContext::install(context);
        context->setSession(userCentre);
        // The database holders keep the paths of the sandbox they were opened in.
        UBaseDao::resetForTesting();
    }
    void TearDown() override {
        // No background thread of this test outlives its sandbox.
        platform::BackgroundThreads::waitAll();
        AppContext::install(nullptr);
        platform::Reachability::shared().reset();
        platform::UserDefaults::reset();
        UBaseDao::resetForTesting();
    }

    TempSandbox sandbox;
    std::shared_ptr<AppContext> context = AppContext::create();
    std::shared_ptr<FakeUserCentre> userCentre = std::make_shared<FakeUserCentre>();
};

// The application's services (login state, favourites, stores, flags) installed as the shared ones.
class ServicesTest : public ProcessStateTest {
protected:
    void SetUp() override {
        ProcessStateTest::SetUp();
        share = std::make_shared<AppServices>();
        AppServices::attachTo(*context, share);
    }

    std::shared_ptr<AppServices> share;
};

}  // namespace paperlark::testing
