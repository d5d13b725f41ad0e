/*
 * Checks Session as the meeting point of three things: the installed user centre, the older login
 * flag in the settings file, and the observers of login changes. Being logged in is answered by
 * the user centre first and by the older flag otherwise, so the tests set the two separately.
 * Observers are tied to an owner object and fall silent when it dies. Most tests use a fake user
 * centre and read the settings file back to see what a call did or did not write.
 */
#include "core/data/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NewShare.h"
#include "account/UserRecord.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Notifications.h"
#include "core/data/testing/FakeUserCentre.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

class SessionSignalTest : public ::testing::Test {
protected:
    // The notification centre and the installed user centre are process-wide, so they are set for
    // each test here and put back in TearDown; otherwise observers and the fake would carry over
    // into the next test.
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
    // The owners' values are never used. They exist so that releasing the pointer ends the
    // observation.
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    Session::onLoginChanged(first, [&] { heard.push_back("signal 1"); });
    platform::NotificationCenter::defaultCenter()->addObserver(
        second, notifications::kLoginChanged, [&](const platform::Notification&) { heard.push_back("name"); });
    Session::onLoginChanged(second, [&] { heard.push_back("signal 2"); });
    Session::announceLoginChanged();
    // The order is that of registration across both ways of observing, which holds only if the
    // typed signal and the notification name share one list.
    EXPECT_EQ(heard, (std::vector<std::string>{"signal 1", "name", "signal 2"}));
    first.reset();
    heard.clear();
    // Posting by name also reaches the typed observer, and "signal 1" is gone because its owner
    // was released.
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
    // The renewal is passed on as a second log-out call even though nobody is logged in by then.
    EXPECT_EQ(userCentre->logouts, 2);
}

TEST_F(SessionSignalTest, AskingWhoIsLoggedInOnlyReads) {
    const platform::Json older = {{"isLogin", 1}, {"sessionKey", std::string(32, 'K')}};
    // With false the older flag gives the answer, with true the user record does. In both cases
    // the settings file must come out exactly as it went in and the key in it must not be moved to
    // the user record.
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
    // The file was overwritten without going through ApplicationConfig::write, so the remembered
    // flag was not refreshed; reading the file again would find no flag and answer false.
    EXPECT_TRUE(session().isLoggedIn());
    // Each write of the settings file is seen: the log-out's, and any other.
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"isLogin", 1}}));
    EXPECT_TRUE(session().isLoggedIn());
    session().logout();
    EXPECT_FALSE(session().isLoggedIn());
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"isLogin", 1}, {"Version", "2"}}));
    EXPECT_TRUE(session().isLoggedIn());
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"Version", "3"}}));
    // A write that leaves out isLogin counts as logged out, so the remembered flag must be
    // replaced on each write, not merely added to.
    EXPECT_FALSE(session().isLoggedIn());
    // The fake user centre still says logged out, so setLogin has to record the older flag for the
    // next answer to be true.
    session().setLogin();
    EXPECT_TRUE(session().isLoggedIn());
}

TEST_F(SessionSignalTest, RecordingALoginTheUserRecordHoldsKeepsNoOlderFlag) {
    userCentre->loggedIn = true;
    ASSERT_TRUE(ApplicationConfig::write(platform::Json{{"sessionKey", std::string(32, 'K')}, {"a", "b"}}));
    // As the user record already holds the login, this removes the older key instead of adding a
    // flag. The key is dropped, not handed to the user centre, and the unrelated entry "a" stays.
    session().setLogin();
    EXPECT_EQ(ApplicationConfig::read().dictionary, (platform::Json{{"a", "b"}}));
    EXPECT_FALSE(userCentre->storedKey);
    EXPECT_TRUE(session().isLoggedIn());
}

TEST_F(SessionSignalTest, TheUserCentresLogInWritesTheUserRecordAlone) {
    // The forms' step: the user record's name, key and login flag; the settings file's older flag and the
    // observers of a recorded login stay the step of the screen that sent the reader to log in.
    int recorded = 0;
    auto owner = std::make_shared<int>(0);
    Session::onLoginRecorded(owner, [&] { ++recorded; });
    const platform::Json settings = {{"a", "b"}};
    ASSERT_TRUE(ApplicationConfig::write(settings));
    const std::string key(32, 'S');
    session().setAccountName("13800000001");
    session().saveSingleSignOnKey(key);
    // The name, key and flag are three separate writes to the user record, read back below through
    // NewShare and UserRecord. The settings file stays equal to what was written before, and no
    // recorded-login observer runs.
    session().recordLogIn();
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserName(), "13800000001");
    EXPECT_EQ(UserRecord::usableKey(UserRecord::readKey()), key);
    EXPECT_EQ(ApplicationConfig::read().dictionary, settings);
    EXPECT_EQ(recorded, 0);
    // Passing no name erases the stored one, so the reader gets nothing rather than an empty
    // string.
    session().setAccountName(std::nullopt);
    EXPECT_FALSE(NewShare::getUserName());
}

}  // namespace
}  // namespace paperlark
