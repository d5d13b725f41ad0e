/*
 * Gives each test its own temporary folder with a sandbox and a resource bundle holding the
 * reference database, and removes it afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "resources/ResourcePaths.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/core/UBaseDao.h"

namespace paperlark::screentest {

// A fresh sandbox with the shipped reference database installed, as the pickers find it.
class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/paperlark-ucs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        platform::RunLoop::reset(true);
        platform::Sandbox::setRoot(folder + "/sandbox");
        const std::string bundle = folder + "/resources/QDVUserResource.bundle";
        std::filesystem::create_directories(bundle);
        std::filesystem::copy_file(std::filesystem::path(PAPERLARK_RESOURCES_DIR) / "userInfo.db",
                                   std::filesystem::path(bundle) / "userInfo.db");
        platform::Bundle::setResourceRoot(folder + "/resources");
        platform::Bundle::main().reload();
        // The data layer is reset once the new paths are set and before the database is copied, so
        // nothing from an earlier test is reused.
        UBaseDao::resetForTesting();
        NewShare::copyUserDB();
    }
    void TearDown() override {
        // Reset before the folder is deleted, while its database still exists.
        UBaseDao::resetForTesting();
        platform::Bundle::setResourceRoot("");
        std::error_code error;
        // With an error code, a failed removal doesn't throw out of the teardown.
        std::filesystem::remove_all(folder, error);
    }
    std::string folder;
};

}  // namespace paperlark::screentest
