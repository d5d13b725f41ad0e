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
    struct Flag {
        const char* key;
        std::function<void(bool)> set;
        std::function<bool()> get;
    };
    const Flag flags[] = {
        {"isHasNewVer", [&](bool v) { app->writeVersionWith(v); }, [&] { return app->isHaveNewVersion(); }},
        {"isLoadImgOn3G", [&](bool v) { app->setLoadImageOn3GWith(v); }, [&] { return app->isLoadImageOn3G(); }},
        {"isGetMessage", [&](bool v) { app->setGetMessageWith(v); }, [&] { return app->isGetMessage(); }},
    };
    for (const auto& flag : flags) {
        platform::Sandbox::removePath(ApplicationConfig::path());
        EXPECT_FALSE(flag.get()) << flag.key;
        flag.set(true);
        EXPECT_TRUE(flag.get()) << flag.key;
        EXPECT_EQ(ApplicationConfig::value(flag.key), true) << flag.key;
        flag.set(false);
        EXPECT_FALSE(flag.get()) << flag.key;
    }
}

TEST_F(AppDelegateSettingsTest, BrightnessStore) {
    EXPECT_EQ(app->getBrightness("SysBrightness"), -1);
    app->setBrightness("SysBrightness");  // no file: nothing
    EXPECT_FALSE(ApplicationConfig::exists());
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    EXPECT_EQ(app->getBrightness("SysBrightness"), 0);
    platform::Screen::main().setBrightness(0.75f);
    app->setBrightness("SysBrightness");
    EXPECT_DOUBLE_EQ(app->getBrightness("SysBrightness"), 0.75);
}

TEST_F(AppDelegateSettingsTest, DeviceBoundsByScreenMode) {
    using Mode = std::optional<std::pair<int, int>>;
    const std::pair<Mode, bool> cases[] = {
        {Mode({640, 960}), true},  {Mode({640, 1136}), true}, {Mode({320, 480}), true},
        {Mode({320, 640}), false}, {std::nullopt, true},
    };
    for (const auto& [mode, expected] : cases) {
        EXPECT_EQ(AppDelegate::deviceBoundsForMode(mode), expected)
            << (mode ? mode->first : 0) << "x" << (mode ? mode->second : 0);
    }
    for (auto mode :
         {platform::ScreenMode::Pixels640x960, platform::ScreenMode::Pixels640x1136, platform::ScreenMode::None}) {
        platform::Screen::main().setCurrentMode(mode);
        EXPECT_TRUE(app->deviceBounds());
    }
}

TEST_F(AppDelegateSettingsTest, WiFiTestFollowsThePictureSetting) {
    platform::Reachability::shared().setStatus(NetworkStatus::ViaWWAN);
    EXPECT_TRUE(app->isConnect());
    EXPECT_TRUE(app->isWiFiConnect());
    app->setLoadImageOn3GWith(true);
    EXPECT_FALSE(app->isWiFiConnect());
    platform::Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    EXPECT_TRUE(app->isWiFiConnect());
    platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
    EXPECT_FALSE(app->isConnect());
    EXPECT_FALSE(app->isWiFiConnect());
}

TEST_F(AppDelegateSettingsTest, MemoryFlagsAndValues) {
    EXPECT_EQ(app->journalCurrentSeg(), 2);
    app->setJournalCurrentSeg(1);
    EXPECT_EQ(app->journalCurrentSeg(), 1);
    EXPECT_FALSE(app->warnIsNotConnected());
    app->setWarnIsNotConnected(true);
    EXPECT_TRUE(app->warnIsNotConnected());
    EXPECT_FALSE(app->isSKNULL());
    app->setLiteratureIdArray(Json::array({"1"}));
    EXPECT_EQ(app->literatureIdArray(), Json::array({"1"}));
}

TEST_F(AppDelegateSettingsTest, SpecialtyStateAndMessageToggle) {
    EXPECT_FALSE(app->isSpecialtySuccess());
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isSprcialty", true}}));
    EXPECT_TRUE(app->isSpecialtySuccess());
    EXPECT_FALSE(app->getMessage());
    app->setgetMessage();
    EXPECT_EQ(ApplicationConfig::value("isgetMessage"), "1");
    EXPECT_TRUE(app->getMessage());
    app->setgetMessage();
    EXPECT_EQ(ApplicationConfig::value("isgetMessage"), "0");
    EXPECT_FALSE(app->getMessage());
}

}  // namespace
}  // namespace paperlark
