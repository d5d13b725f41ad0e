/*
 * Tests the shared settings: built-in defaults, a JSON file laid over them, and single values set
 * by key. Host addresses that are not set individually follow the base URL, which is built from
 * the port, so changing the port moves them too. Since the settings object is shared by the
 * process, the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/tests/TempSandbox.h"

using platform::Sandbox;
using platform::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::shared().reset(); }
    void TearDown() override { Settings::shared().reset(); }
    TempSandbox sandbox;
    Settings& settings() { return Settings::shared(); }
};

TEST_F(SettingsTest, DefaultsPointAtLoopbackAndCarryAPrintableCipherPassword) {
    EXPECT_EQ(settings().baseUrl(), "http://127.0.0.1:" + std::to_string(settings().port()));
    for (const auto& host : {settings().servicesHost(), settings().staticPageHost(), settings().sharePageHost(),
                             settings().statisticsHost(), settings().updateHost()}) {
        EXPECT_EQ(host, settings().baseUrl());
    }
    EXPECT_EQ(settings().storeLookupUrl(), settings().baseUrl() + "/lookup");
    std::string password = settings().cipherPassword();
    ASSERT_EQ(password.size(), 26u);
    // Accepts 0x21 to 0x7E: printable ASCII without the space.
    for (char c : password) EXPECT_TRUE(c > 0x20 && c < 0x7F);
    EXPECT_EQ(settings().pushApiKey().size(), 24u);
    EXPECT_FALSE(settings().weChatAppId().empty());
    EXPECT_FALSE(settings().analyticsAppKey().empty());
}

TEST_F(SettingsTest, ConfigFileOverridesKeyByKey) {
    std::string path = Sandbox::tmp() + "/config.json";
    ASSERT_TRUE(Sandbox::writeFileAtomic(path, R"({"port": 9123, "statisticsHost": "https://stats.example.test/",
        "cipherPassword": "abcdefghijklmnopqrstuvwxyz", "newThing": {"x": 1}})"));
    ASSERT_TRUE(settings().load(path));
    // The file names no services host, so this one follows the new port.
    EXPECT_EQ(settings().servicesHost(), "http://127.0.0.1:9123");
    // The slash at the end of the configured address is removed, so paths can be appended with
    // their own.
    EXPECT_EQ(settings().statisticsHost(), "https://stats.example.test");
    EXPECT_EQ(settings().cipherPassword(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(settings().value("newThing")["x"], 1);
    EXPECT_EQ(settings().pushApiKey().size(), 24u);  // untouched default
}

TEST_F(SettingsTest, BadConfigKeepsDefaults) {
    // Taken before the loads, to show that a refused file leaves the earlier value in place.
    std::string defaultPassword = settings().cipherPassword();
    std::string path = Sandbox::tmp() + "/config.json";
    // "[1,2]" and "\"text\"" are valid JSON but not objects, so they are refused like the broken
    // ones.
    for (const char* content : {"", "[1,2]", "{broken", "\"text\""}) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(Sandbox::writeFileAtomic(path, content));
        EXPECT_FALSE(settings().load(path));
        EXPECT_EQ(settings().cipherPassword(), defaultPassword);
    }
    EXPECT_FALSE(settings().load(Sandbox::tmp() + "/missing.json"));
}

TEST_F(SettingsTest, ServiceBaseRedirectsEveryHost) {
    // Set first to show that the service base replaces even a host given on its own.
    settings().set("servicesHost", "http://elsewhere.test");
    settings().setServiceBase("http://127.0.0.1:45678/");
    EXPECT_EQ(settings().servicesHost(), "http://127.0.0.1:45678");
    EXPECT_EQ(settings().sharePageHost(), "http://127.0.0.1:45678");
    EXPECT_EQ(settings().storeLookupUrl(), "http://127.0.0.1:45678/lookup");
}

TEST_F(SettingsTest, BadPortFallsBack) {
    // Covers a number below the range, one above 65535, text that is no number, and null; each
    // gives 8080.
    for (auto port : {nlohmann::json(-1), nlohmann::json(70000), nlohmann::json("x"), nlohmann::json(nullptr)}) {
        settings().set("port", port);
        EXPECT_EQ(settings().port(), 8080);
    }
    // A port written as a string of digits is accepted.
    settings().set("port", "8181");
    EXPECT_EQ(settings().port(), 8181);
}
