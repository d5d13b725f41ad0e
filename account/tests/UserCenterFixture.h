#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "account/NewShare.h"
#include "account/ProtectedKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/TempFolder.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/UserServlet.h"

namespace paperlark::uctest {

// A fresh sandbox, the virtual clock and the user service stand-in on a free loopback port.
class UserCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        ASSERT_TRUE(temp);
        folder = temp.path();
        platform::Sandbox::setRoot(folder + "/sandbox");
        platform::Settings::shared().reset();
        platform::Reachability::shared().reset();
        platform::Device::current().reset();
        platform::UserDefaults::reset();
        platform::Log::reset();
        platform::Log::setEchoToStderr(false);
        platform::Log::setCapturing(true);
        server = standin::Server::create(folder + "/data");
        ASSERT_GT(server->start(0), 0);
        accounts = standin::UserServlet::install(*server);
        platform::Settings::shared().setServiceBase(server->baseUrl());
    }

    void TearDown() override {
        // Stops a background refresh that a test may have left running.
        NewShare::dropTheUserInfo();
        platform::RunLoop::main().runPending();
        // A request nobody waits for (a withdrawn offer) ends here: its transfer thread posts to this
        // test's loop, which the next test's reset destroys.
        platform::TransferThreads::waitUntilIdle(20);
        if (server) server->stop();
        platform::Log::reset();
        platform::Settings::shared().reset();
        platform::Reachability::shared().reset();
        // Files still queued for the writer thread land before the folder is removed.
        platform::CacheFiles::settleForTesting();
    }

    static void setOnline(bool online) {
        platform::Reachability::shared().setStatus(online ? platform::NetworkStatus::ViaWiFi
                                                          : platform::NetworkStatus::NotReachable);
    }
    static std::optional<std::string> storedKey() { return ProtectedKeys::get(ProtectedKeys::kSessionKey); }

    std::size_t requestCount(const std::string& path, const std::string& m = {}) const {
        return server->requestsFor(path, m).size();
    }
    bool waitFor(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20.0); }

    platform::TempFolder temp{"paperlark-usercenter"};
    std::string folder;
    std::shared_ptr<standin::Server> server;
    std::shared_ptr<standin::UserAccounts> accounts;
    const std::string userServlet = standin::paths::kUserNew;
    const std::string deviceServlet = standin::paths::kUser;
};

}  // namespace paperlark::uctest
