/*
 * Checks that the services and the shared accessors lead to one application delegate, and that the
 * session moves a log-in correctly between the settings file and the user centre. The log-in tests
 * write a dictionary through ApplicationConfig, call the session, then look at the file and at the
 * fake user centre's fields, which tests also set by hand beforehand. Where the whole dictionary
 * is compared, a key lost by accident fails the test just as a key left behind does.
 */
#include <gtest/gtest.h>

#include "app/tests/AppFixture.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/tests/InstalledServices.h"
#include "core/screens/Navigator.h"

namespace paperlark {
namespace {

using platform::Json;
using testing::AppTest;

using AppDelegateLoginTest = AppTest;

TEST_F(AppDelegateLoginTest, OneDelegateInEverySlot) {
    EXPECT_EQ(sharedAppDelegate(), app);
    EXPECT_EQ(appDelegateInstance(), app);
    // The stores the services answer are the delegate's own.
    EXPECT_EQ(services::favorites().get(), &app->appServices().favorites());
    EXPECT_EQ(services::replyCache().get(), &app->appServices().replies());
    EXPECT_EQ(services::settings().get(), &app->appServices().settings());
    EXPECT_EQ(services::device().get(), &app->appServices().device());
}

TEST_F(AppDelegateLoginTest, TheDelegateKeepsTheContextItIsGivenAndSetsItsPartsInIt) {
    // A context nobody installed: the delegate takes the one handed to it, not the installed one.
    auto given = AppContext::create();
    // init also makes this delegate the shared one, in place of the fixture's, which app still
    // keeps alive.
    auto delegate = AppDelegate::init(given);
    EXPECT_EQ(&delegate->context(), given.get());
    EXPECT_EQ(&AppServices::of(*given), &delegate->appServices());
    EXPECT_TRUE(ScreenTable::of(*given).has(ScreenKind::kJournal));
    EXPECT_EQ(sharedAppDelegate(), delegate);
}

TEST_F(AppDelegateLoginTest, OlderInstallLoginMovesItsKeyOutOfTheFile) {
    const std::string key(32, 'K');
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isLogin", 1}, {"sessionKey", key}, {"Version", "1.0"}}));
    session().takeOverOlderLogin();
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_EQ(userCentre->storedKey, key);
    // Only sessionKey leaves the file; the flag stays, so the log-in still holds.
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"isLogin", 1}, {"Version", "1.0"}}));
    EXPECT_EQ(session().getSessionKey(), key);
}

TEST_F(AppDelegateLoginTest, ShortOlderKeyIsNotTakenOverButLeavesTheFile) {
    // Ten characters, against the 32 taken over above. The flag alone keeps the user logged in,
    // and getSessionKey answers the text "null".
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isLogin", 1}, {"sessionKey", "0123456789"}}));
    session().takeOverOlderLogin();
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_FALSE(userCentre->storedKey);
    EXPECT_FALSE(ApplicationConfig::read().dictionary.contains("sessionKey"));
    EXPECT_EQ(session().getSessionKey(), "null");
}

TEST_F(AppDelegateLoginTest, BothFlagsDropTheOlderOne) {
    userCentre->loggedIn = true;
    // This key has the length that is taken over, yet it is not stored, because the user centre is
    // already logged in.
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isLogin", 1}, {"sessionKey", std::string(32, 'K')}, {"a", "b"}}));
    session().takeOverOlderLogin();
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"a", "b"}}));
    EXPECT_FALSE(userCentre->storedKey);
}

TEST_F(AppDelegateLoginTest, NeitherFlagAnswersNo) {
    // Asked first without a settings file, then with one whose flag is 0.
    EXPECT_FALSE(session().isLoggedIn());
    ASSERT_TRUE(ApplicationConfig::write(Json{{"isLogin", 0}}));
    EXPECT_FALSE(session().isLoggedIn());
}

TEST_F(AppDelegateLoginTest, SetLoginCreatesTheFileButNeverOverwritesAnUnreadableOne) {
    session().setLogin();
    EXPECT_EQ(ApplicationConfig::value("isLogin"), 1);
    // This text is no settings dictionary. Writing a new one over it would lose whatever the file
    // held.
    ASSERT_TRUE(platform::Sandbox::writeFileAtomic(ApplicationConfig::path(), "broken"));
    session().setLogin();
    EXPECT_EQ(*platform::Sandbox::readFile(ApplicationConfig::path()), "broken");
}

TEST_F(AppDelegateLoginTest, LogoutOfflineDropsTheKeysAndTheUser) {
    userCentre->loggedIn = true;
    userCentre->userID = "77";
    platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
    // Four of the five keys describe the user and go; Version stays.
    ASSERT_TRUE(ApplicationConfig::write(
        Json{{"isLogin", 1}, {"sessionKey", "k"}, {"UserStatus", 1}, {"userID", "77"}, {"Version", "2"}}));
    logOutOfSession(context->session());
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"Version", "2"}}));
    EXPECT_EQ(userCentre->logouts, 1);
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_FALSE(session().getUserID());
}

}  // namespace
}  // namespace paperlark
