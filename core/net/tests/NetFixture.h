#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/net/tests/ServicesFixture.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/TransferThreads.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {

// The application's services of ServicesTest plus one stand-in service for the whole test program
// (drawing its sample files once); failures and the request log are cleared before each test.
class NetTest : public ServicesTest {
protected:
    static void SetUpTestSuite() {
        if (services().server) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-core-net-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder() = pattern;
        services() = standin::Services::start(pattern);
        if (!services().accounts) return;
        // The fixed keys these tests send: the service holds them as it holds every key it issued.
        for (const char* key : {"DEVICE-KEY-0001", "DEVICE-KEY-0003", "DEVICE-KEY-99"})
            services().accounts->holdKey(key, 0);
        for (const char* key : {"K", "K1", "K9", "K1234567890", "K-installed-123456", "K-next-123456", "K-one-123456",
                                "K-other-1234567", "K-two-123456", "K-user-123456", "USER-KEY-777777", "CALLER-KEY-1"})
            services().accounts->holdKey(key, standin::UserAccounts::kDoctorId);
    }
    static void TearDownTestSuite() {
        if (services().server) services().server->stop();
        services() = {};
        std::error_code ignored;
        if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
        folder().clear();
    }
    static std::string& folder() {
        static std::string path;
        return path;
    }

    static standin::Services& services() {
        static standin::Services instance;
        return instance;
    }

    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_TRUE(services().server);
        server = services().server;
        server->clearFailures();
        server->clearLog();
        platform::Settings::shared().reset();
        platform::Settings::shared().setServiceBase(server->baseUrl());
    }

    void TearDown() override {
        server->releaseHung();
        // Fire-and-forget requests end (and let go of themselves) before the next test.
        platform::TransferThreads::waitUntilIdle();
        platform::RunLoop::main().runPending();
        platform::Settings::shared().reset();
        ServicesTest::TearDown();
    }

    void setOffline(bool offline) {
        platform::Reachability::shared().setStatus(offline ? platform::NetworkStatus::NotReachable
                                                           : platform::NetworkStatus::ViaWiFi);
    }
    // Runs the main loop until condition holds (replies arrive from the transfer threads).
    static bool waitFor(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(condition, 20.0);
    }
    std::vector<standin::Request> requestsFor(const std::string& path, const std::string& m) const {
        return server->requestsFor(path, m);
    }
    const nlohmann::json& articles() const { return services().catalog->articles(); }

    std::shared_ptr<standin::Server> server;
    const std::string literature = standin::paths::kLiterature;
};

}  // namespace paperlark::testing
