#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "account/CarrierInfo.h"
#include "account/UBaseDao.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/TempFolder.h"
#include "resources/ResourcePaths.h"
#include "stand-in/Services.h"

namespace paperlark::testing {

// A fresh sandbox and resource folder per test: the shipped databases sit in the user centre's
// resource bundle, and no holder survives from an earlier test.
class UserCentreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp);
        folder = temp.path();
        platform::RunLoop::reset(true);
        platform::Sandbox::setRoot(folder + "/sandbox");
        resources = folder + "/resources";
        bundle = resources + "/QDVUserResource.bundle";
        std::filesystem::create_directories(bundle);
        for (const char* name : {"userInfo.db", "iStatics.db"}) {
            std::filesystem::copy_file(std::filesystem::path(PAPERLARK_RESOURCES_DIR) / name,
                                       std::filesystem::path(bundle) / name);
        }
        if (const char* source = std::getenv("PAPERLARK_SOURCE_DIR")) {
            std::filesystem::copy_file(std::filesystem::path(source) / "resources/settings.default.json",
                                       std::filesystem::path(resources) / "settings.default.json");
        }
        platform::Bundle::setResourceRoot(resources);
        platform::Bundle::main().reload();
        platform::Device::current().reset();
        platform::Reachability::shared().reset();
        platform::OnlineStatus::setOnlineProvider({});
        platform::Settings::shared().reset();
        platform::Log::reset();
        platform::Log::setEchoToStderr(false);
        platform::Log::setCapturing(true);
        CarrierInfo::setProvider(std::nullopt);
        UBaseDao::resetForTesting();
    }

    void TearDown() override {
        platform::BackgroundThreads::waitAll();
        // What the disk writer still holds lands in this test's folder before the folder goes (a write
        // after it would make the folder again).
        platform::CacheFiles::settleForTesting();
        // Requests nobody waits for end here: their transfer threads post to this test's loop, which
        // the next test's reset destroys.
        platform::TransferThreads::waitUntilIdle(20);
        if (services.server) services.server->stop();
        UBaseDao::resetForTesting();
        platform::OnlineStatus::setOnlineProvider({});
        platform::Bundle::setResourceRoot("");
        platform::Log::reset();
    }

    // Starts the service stand-in and points every host at it.
    void startServices() {
        services = standin::Services::start(folder + "/standin");
        ASSERT_TRUE(services.server);
        platform::Settings::shared().setServiceBase(services.server->baseUrl());
    }

    std::string documents() const { return platform::Sandbox::documents(); }

    void writeUserRecord(const platform::Json& record) const {
        ASSERT_TRUE(platform::PropertyList::write(documents() + "/TheNewUser.plist", record));
    }

    void waitForRecords() const { ASSERT_TRUE(platform::BackgroundThreads::waitAll()); }

    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    platform::TempFolder temp{"paperlark-uc"};
    std::string folder;
    std::string resources;
    std::string bundle;
    standin::Services services;
};

}  // namespace paperlark::testing
