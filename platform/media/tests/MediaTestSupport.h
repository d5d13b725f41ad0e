/*
 * Runs one local media server per test suite and builds addresses on it for the tests. Suite setup
 * starts it on a temporary folder, each test's setup clears failures left by the test before, and
 * suite teardown stops it before deleting the folder.
 */
#pragma once

#include <filesystem>
#include <string>

#include "platform/testing/DriverTest.h"
#include "stand-in/SampleAV.h"
#include "stand-in/Services.h"

namespace platform {

// The driver fixture with one stand-in for the whole suite (its sample media are encoded once).
class MediaTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-media-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string; if it fails, folder()
        // keeps its old value.
        if (char* made = mkdtemp(pattern.data())) folder() = made;
        services() = standin::Services::start(folder());
    }
    static void TearDownTestSuite() {
        if (services().server) services().server->stop();
        services() = {};
        std::error_code error;
        std::filesystem::remove_all(folder(), error);
    }
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(services().server);
        services().server->clearFailures();
    }

    static standin::Services& services() {
        static standin::Services s;
        return s;
    }
    static std::string& folder() {
        static std::string f;
        return f;
    }
    static std::string address(const std::string& relative) { return services().server->baseUrl() + "/" + relative; }
};

}  // namespace platform
