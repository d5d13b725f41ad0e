/*
 * Test fixture that points the process-wide sandbox and bundle roots into a per-test temporary
 * folder, so tests derived from it share no files; the DAO is reset on both sides of each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "account/NewShare.h"
#include "account/UBaseDao.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/TempFolder.h"
#include "resources/ResourcePaths.h"

namespace paperlark::screentest {

// A fresh sandbox with the shipped reference database installed, as the pickers find it.
class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here leaves SetUp and skips the test body, but TearDown still runs, so it must
        // cope with a half-finished setup.
        ASSERT_TRUE(temp);
        folder = temp.path();
        platform::RunLoop::reset(true);
        platform::Sandbox::setRoot(folder + "/sandbox");
        const std::string bundle = folder + "/resources/QDVUserResource.bundle";
        // copy_file creates no directories, so the bundle folder has to exist first.
        std::filesystem::create_directories(bundle);
        std::filesystem::copy_file(std::filesystem::path(PAPERLARK_RESOURCES_DIR) / "userInfo.db",
                                   std::filesystem::path(bundle) / "userInfo.db");
        platform::Bundle::setResourceRoot(folder + "/resources");
        platform::Bundle::main().reload();
        UBaseDao::resetForTesting();
        // Comes last because the sandbox and resource roots must already point into the temporary
        // folder.
        NewShare::copyUserDB();
    }
    void TearDown() override {
        UBaseDao::resetForTesting();
        platform::Bundle::setResourceRoot("");
    }
    platform::TempFolder temp{"paperlark-ucs"};
    std::string folder;
};

}  // namespace paperlark::screentest
