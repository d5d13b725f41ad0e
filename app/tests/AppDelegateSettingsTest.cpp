/*
 * Checks the answers of the settings and device services: flags and brightness kept in the
 * settings file, values held by the settings object, and questions about the screen and the
 * network. Tests set a value through the service and read it back through its getter, in places
 * also straight from ApplicationConfig to see the stored form. Screen and network state are set on
 * the platform's shared objects, which the device service consults. A missing settings file is a
 * case of its own: setting a flag creates it, storing the brightness does not.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/tests/AppFixture.h"
#include "core/data/ApplicationConfig.h"

namespace paperlark {
namespace {

using platform::Json;
using platform::NetworkStatus;
using testing::AppTest;

using AppDelegateSettingsTest = AppTest;

TEST_F(AppDelegateSettingsTest, FlagsAnswerNoUntilSetAndCreateTheFile) {
    // Ties a key in the settings file to its setter and getter, so that the loop below puts each
    // flag through the same steps.
    struct Flag {
        const char* key;
        std::function<void(bool)> set;
        std::function<bool()> get;
    };
    const Flag flags[] = {
        {"isHasNewVer", [&](bool v) { app->appServices().settings().writeVersionWith(v); },
         [&] { return app->appServices().settings().isHaveNewVersion(); }},
        {"isLoadImgOn3G", [&](bool v) { app->appServices().settings().setLoadImageOn3GWith(v); },
         [&] { return app->appServices().settings().isLoadImageOn3G(); }},
        {"isGetMessage", [&](bool v) { app->appServices().settings().setGetMessageWith(v); },
         [&] { return app->appServices().settings().isGetMessage(); }},
    };
    for (const auto& flag : flags) {
        // Without this the second and third flags would find the file made by the one before, and
        // creating it would go untested.
        platform::Sandbox::removePath(ApplicationConfig::path());
        EXPECT_FALSE(flag.get()) << flag.key;
        flag.set(true);
        EXPECT_TRUE(flag.get()) << flag.key;
        // Reads around the getter, to show that the flag reached the file under this key.
        EXPECT_EQ(ApplicationConfig::value(flag.key), true) << flag.key;
        flag.set(false);
        EXPECT_FALSE(flag.get()) << flag.key;
    }
}

TEST_F(AppDelegateSettingsTest, BrightnessStore) {
    // -1 stands for no settings file at all; further down, 0 stands for a file that lacks this
    // key.
    EXPECT_EQ(app->appServices().settings().getBrightness("SysBrightness"), -1);
    app->appServices().settings().setBrightness("SysBrightness");  // no file: nothing
    EXPECT_FALSE(ApplicationConfig::exists());
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    EXPECT_EQ(app->appServices().settings().getBrightness("SysBrightness"), 0);
    platform::Screen::main().setBrightness(0.75f);
    // The argument is only the key; the value stored is the screen's current brightness. 0.75 is
    // exact in binary, so going from float to double does not change it.
    app->appServices().settings().setBrightness("SysBrightness");
    EXPECT_DOUBLE_EQ(app->appServices().settings().getBrightness("SysBrightness"), 0.75);
}

TEST_F(AppDelegateSettingsTest, DeviceBoundsByScreenMode) {
    using Mode = std::optional<std::pair<int, int>>;
    // A missing mode answers yes like the three accepted sizes; 320x640 shows that an unlisted
    // size can answer no.
    const std::pair<Mode, bool> cases[] = {
        {Mode({640, 960}), true},  {Mode({640, 1136}), true}, {Mode({320, 480}), true},
        {Mode({320, 640}), false}, {std::nullopt, true},
    };
    for (const auto& [mode, expected] : cases) {
        // For the missing mode a failure prints 0x0.
        EXPECT_EQ(DeviceState::deviceBoundsForMode(mode), expected)
            << (mode ? mode->first : 0) << "x" << (mode ? mode->second : 0);
    }
    // The same question through the device service, which takes the mode from the platform's
    // screen.
    for (auto mode :
         {platform::ScreenMode::Pixels640x960, platform::ScreenMode::Pixels640x1136, platform::ScreenMode::None}) {
        platform::Screen::main().setCurrentMode(mode);
        EXPECT_TRUE(app->appServices().device().deviceBounds());
    }
}

TEST_F(AppDelegateSettingsTest, WiFiTestFollowsThePictureSetting) {
    // isWiFiConnect is not a plain test for WiFi. Over the mobile network it answers yes while
    // pictures on 3G are off, and no once they are turned on. On WiFi it answers yes with the
    // setting still on, and with no network it answers no.
    platform::Reachability::shared().setStatus(NetworkStatus::ViaWWAN);
    EXPECT_TRUE(app->appServices().device().isConnect());
    EXPECT_TRUE(app->appServices().device().isWiFiConnect());
    app->appServices().settings().setLoadImageOn3GWith(true);
    EXPECT_FALSE(app->appServices().device().isWiFiConnect());
    platform::Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    EXPECT_TRUE(app->appServices().device().isWiFiConnect());
    platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
    EXPECT_FALSE(app->appServices().device().isConnect());
    EXPECT_FALSE(app->appServices().device().isWiFiConnect());
}

TEST_F(AppDelegateSettingsTest, MemoryFlagsAndValues) {
    // 2 is the answer before anything has been set.
    EXPECT_EQ(app->appServices().settings().journalCurrentSeg(), 2);
    app->appServices().settings().setJournalCurrentSeg(1);
    EXPECT_EQ(app->appServices().settings().journalCurrentSeg(), 1);
    EXPECT_FALSE(app->appServices().settings().warnIsNotConnected());
    app->appServices().settings().setWarnIsNotConnected(true);
    EXPECT_TRUE(app->appServices().settings().warnIsNotConnected());
    EXPECT_FALSE(app->appServices().settings().isSKNULL());
    app->appServices().settings().setLiteratureIdArray(Json::array({"1"}));
    EXPECT_EQ(app->appServices().settings().literatureIdArray(), Json::array({"1"}));
}

TEST_F(AppDelegateSettingsTest, SpecialtyStateAndMessageToggle) {
    EXPECT_FALSE(app->appServices().settings().isSpecialtySuccess());
    // The file spells this key isSprcialty, and the getter depends on that exact spelling.
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isSprcialty", true}}));
    EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
    EXPECT_FALSE(app->appServices().settings().getMessage());
    // setgetMessage takes no value but flips the stored one: unset becomes "1", then "0". These
    // are strings, unlike the booleans above, and the key isgetMessage differs from isGetMessage
    // in one capital, so the two must not be mixed up.
    app->appServices().settings().setgetMessage();
    EXPECT_EQ(ApplicationConfig::value("isgetMessage"), "1");
    EXPECT_TRUE(app->appServices().settings().getMessage());
    app->appServices().settings().setgetMessage();
    EXPECT_EQ(ApplicationConfig::value("isgetMessage"), "0");
    EXPECT_FALSE(app->appServices().settings().getMessage());
}

}  // namespace
}  // namespace paperlark
