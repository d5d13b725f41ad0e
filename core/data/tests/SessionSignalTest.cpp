#include "core/data/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/ApplicationConfig.h"
#include "core/data/Notifications.h"
#include "core/data/tests/FakeUserCentre.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

class SessionSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::NotificationCenter::reset();
        Session::install(userCentre);
    }
    void TearDown() override {
        Session::install(nullptr);
        platform::NotificationCenter::reset();
    }
    TempSandbox sandbox;
    std::shared_ptr<testing::FakeUserCentre> userCentre = std::make_shared<testing::FakeUserCentre>();
};

TEST_F(SessionSignalTest, TheTypedSignalAndTheNotificationNameHearEachAnnouncementInOrder) {
    std::vector<std::string> heard;
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    Session::onLoginChanged(first, [&] { heard.push_back("signal 1"); });
    platform::NotificationCenter::defaultCenter()->addObserver(
        second, notifications::kLoginChanged, [&](const platform::Notification&) { heard.push_back("name"); });
    Session::onLoginChanged(second, [&] { heard.push_back("signal 2"); });
    Session::announceLoginChanged();
    EXPECT_EQ(heard, (std::vector<std::string>{"signal 1", "name", "signal 2"}));
    first.reset();
    heard.clear();
    platform::NotificationCenter::defaultCenter()->post(notifications::kLoginChanged);
    EXPECT_EQ(heard, (std::vector<std::string>{"name", "signal 2"}));
}

TEST_F(SessionSignalTest, TheRecordedLoginReachesItsObserversWhileTheyLive) {
    int recorded = 0;
    auto owner = std::make_shared<int>(0);
    Session::onLoginRecorded(owner, [&] { ++recorded; });
    session().setLogin();
    EXPECT_EQ(recorded, 1);
    owner.reset();
    session().setLogin();
    EXPECT_EQ(recorded, 1);
}

TEST_F(SessionSignalTest, LogoutAndTheDeviceKeyRenewalGoToTheUserCentre) {
    userCentre->loggedIn = true;
    userCentre->userID = "77";
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_EQ(session().getUserID(), "77");
    session().logout();
    EXPECT_EQ(userCentre->logouts, 1);
    EXPECT_FALSE(session().isLoggedIn());
    session().renewDeviceKey();
    EXPECT_EQ(userCentre->logouts, 2);
}

TEST_F(SessionSignalTest, AskingWhoIsLoggedInOnlyReads) {
    const platform::Json older = {{"isLogin", 1}, {"sessionKey", std::string(32, 'K')}};
    for (const bool userRecord : {false, true}) {
        SCOPED_TRACE(userRecord);
        userCentre->loggedIn = userRecord;
        ASSERT_TRUE(ApplicationConfig::write(older));
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ApplicationConfig::read().dictionary, older);
        EXPECT_FALSE(userCentre->storedKey);
    }
}

TEST_F(SessionSignalTest, TheOlderFlagIsReadFromTheFileOnceAndFollowsEachWriteOfIt) {
    // Logged out by the user record: the settings file's older flag answers.
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"isLogin", 1}}));
    EXPECT_TRUE(session().isLoggedIn());
    // Asked again, the answer comes from memory: the file is not read again (here it was spoilt behind the
    // settings' back, which nothing in the application does).
    ASSERT_TRUE(platform::Sandbox::writeFileAtomic(ApplicationConfig::path(), "broken"));
    EXPECT_TRUE(session().isLoggedIn());
    // Each write of the settings file is seen: the log-out's, and any other.
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"isLogin", 1}}));
    EXPECT_TRUE(session().isLoggedIn());
    session().logout();
    EXPECT_FALSE(session().isLoggedIn());
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"isLogin", 1}, {"Version", "2"}}));
    EXPECT_TRUE(session().isLoggedIn());
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"Version", "3"}}));
    EXPECT_FALSE(session().isLoggedIn());
    session().setLogin();
    EXPECT_TRUE(session().isLoggedIn());
}

TEST_F(SessionSignalTest, RecordingALoginTheUserRecordHoldsKeepsNoOlderFlag) {
    userCentre->loggedIn = true;
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"sessionKey", std::string(32, 'K')}, {"a", "b"}}));
    session().setLogin();
    EXPECT_EQ(ApplicationConfig::read().dictionary, (platform::Json{{"a", "b"}}));
    EXPECT_FALSE(userCentre->storedKey);
    EXPECT_TRUE(session().isLoggedIn());
}

}  // namespace
}  // namespace paperlark
