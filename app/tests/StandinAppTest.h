#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "app/tests/AppFixture.h"
#include "platform/foundation/Settings.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/TempFolder.h"
#include "stand-in/Services.h"

namespace paperlark::testing {

// AppTest with the service stand-in on a free loopback port; every host points at it.
class StandinAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(temp);
        folder = temp.path();
        services = standin::Services::start(folder);
        ASSERT_TRUE(services.server);
        server = services.server;
        platform::Settings::shared().setServiceBase("http://127.0.0.1:" + std::to_string(server->port()));
    }
    void TearDown() override {
        // Requests still under way end (and let go of themselves) before the next test.
        platform::TransferThreads::waitUntilIdle();
        platform::RunLoop::main().runPending();
        if (server) server->stop();
        platform::Settings::shared().reset();
        AppTest::TearDown();
    }

    std::string url(const std::string& path) const { return platform::Settings::shared().baseUrl() + path; }
    bool waitFor(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20.0); }

    platform::TempFolder temp{"paperlark-app-standin"};
    std::filesystem::path folder;
    standin::Services services;
    std::shared_ptr<standin::Server> server;
};

}  // namespace paperlark::testing
