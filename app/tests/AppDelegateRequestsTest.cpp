#include <gtest/gtest.h>

#include <atomic>

#include "app/CrashHandler.h"
#include "app/MessageBridge.h"
#include "app/tests/StandinAppTest.h"
#include "core/data/ApplicationConfig.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace paperlark {
namespace {

using platform::Json;
using platform::NetworkStatus;
using testing::StandinAppTest;

class AppDelegateRequestsTest : public StandinAppTest {
protected:
    void SetUp() override {
        StandinAppTest::SetUp();
        // The shown messages are static state, and tests compare the whole list, so one left by an
        // earlier test would fail them.
        MessageBridge::reset();
        platform::NotificationCenter::defaultCenter()->addObserver(
            "favoriteFinish", [this](const platform::Notification&) { ++finished; });
    }
    // The handler keeps its own copy of reply, so a temporary may be passed. It answers each
    // favourites request until another call puts a new answer in its place.
    void serveFavourites(const standin::Reply& reply) {
        server->handle(ServletAddress::kLiterature, "GetLiteratureListByUserFav",
                       [reply](const standin::Request&) { return reply; });
    }
    // Counts what reached the server, so 0 means that the application held the request back.
    std::size_t favouriteRequests() {
        return server->requestsFor(ServletAddress::kLiterature, "GetLiteratureListByUserFav").size();
    }

    // Rises after a refusal as well as after a success, but not after a reply that is not JSON or
    // when the connection fails.
    int finished = 0;
    // itemID and itemUID differ in each row, which shows which of them the store goes by: U5001 is
    // found, 5001 is not.
    const Json items = Json::array({Json{{"itemID", "5001"}, {"itemUID", "U5001"}, {"itemName", "甲"}},
                                    Json{{"itemID", "5002"}, {"itemUID", "U5002"}, {"itemName", "乙"}}});
};

TEST_F(AppDelegateRequestsTest, FavouritesArriveWithTheStoredKeyAndAnnounceThemselves) {
    userCentre->storedKey = std::string(32, 'K');
    services.accounts->holdKey(*userCentre->storedKey, 0);  // a key the service holds
    serveFavourites(standin::Reply::success(items));
    app->appServices().favorites().loadFavoriteData();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("U5001"));
    EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("U5002"));
    EXPECT_FALSE(app->appServices().favorites().hasFavoriteID("5001"));
    EXPECT_EQ(app->appServices().favorites().favoriteListArray(), items);
    const auto sent = server->requestsFor(ServletAddress::kLiterature, "GetLiteratureListByUserFav");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("sessionKey"), std::string(32, 'K'));
}

TEST_F(AppDelegateRequestsTest, NonJsonReplyKeepsTheFavouritesAndARefusalEmptiesThem) {
    // Fills the store by hand, so that the two replies below have something to keep or to empty.
    app->appServices().favorites().favoriteListArray(items);
    serveFavourites(standin::Reply::text("<html>busy</html>"));
    app->appServices().favorites().NeedReloadFav();
    // The flag is already up when NeedReloadFav returns. The wait below has to use it, because the
    // HTML reply ends the load without a favoriteFinish.
    EXPECT_TRUE(app->appServices().favorites().isLoadingFavorites());
    ASSERT_TRUE(waitFor([&] { return !app->appServices().favorites().isLoadingFavorites(); }));
    EXPECT_EQ(favouriteRequests(), 1u);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("U5001"));

    // A refusal is a readable answer, unlike the HTML above: the store is emptied and
    // favoriteFinish is posted.
    serveFavourites(standin::Reply::failure("请先登录"));
    app->appServices().favorites().NeedReloadFav();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_FALSE(app->appServices().favorites().hasFavoriteID("U5001"));
    EXPECT_TRUE(app->appServices().favorites().favoriteListArray().empty());
}

TEST_F(AppDelegateRequestsTest, LogoutOfflineStillAsksForFavouritesAndShowsTheOfflineMessage) {
    userCentre->loggedIn = true;
    platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
    // The logout goes on to load the favourites. Without a network that load ends in the message,
    // before anything reaches the server.
    logOutOfSession(context->session());
    ASSERT_TRUE(waitFor([] { return !MessageBridge::shown().empty(); }));
    EXPECT_EQ(MessageBridge::shown(), std::vector<std::string>{"亲，好像未连接网络哦"});
    EXPECT_EQ(favouriteRequests(), 0u);
    EXPECT_EQ(finished, 0);
}

TEST_F(AppDelegateRequestsTest, ServerErrorShowsThePoorConnectionMessage) {
    // The network counts as reachable here and the connection is dropped by the server, which
    // gives a different message from the offline one.
    server->setFailure(ServletAddress::kLiterature, "GetLiteratureListByUserFav", standin::Failure::drop());
    app->appServices().favorites().loadFavoriteData();
    ASSERT_TRUE(waitFor([] { return !MessageBridge::shown().empty(); }));
    EXPECT_EQ(MessageBridge::shown(), std::vector<std::string>{"亲，网络连接不畅"});
}

TEST_F(AppDelegateRequestsTest, ThrottledReloadWithinAWeek) {
    serveFavourites(standin::Reply::success(items));
    app->appServices().favorites().adPicArray(Json::array({"ad.png"}));
    app->appServices().favorites().reloadAllData();
    // The second call follows at once and is held back, so the two calls make one request.
    app->appServices().favorites().reloadAllData();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_EQ(favouriteRequests(), 1u);

    // With a title picture in the store the next reload goes through, although the week is not
    // over.
    app->appServices().favorites().titlePicArray(Json::array({"t.png"}));
    app->appServices().favorites().reloadAllData();
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));

    // With the title pictures empty again, it is the passing of time that lets the third reload
    // through: 8 * 86400 is 691200 seconds, against 604800 in a week.
    app->appServices().favorites().titlePicArray(Json::array());
    platform::RunLoop::main().advance(8 * 86400.0);
    app->appServices().favorites().reloadAllData();
    ASSERT_TRUE(waitFor([&] { return finished == 3; }));
}

TEST_F(AppDelegateRequestsTest, CrashReportsCarryTheWholeLogInOrder) {
    userCentre->storedKey = std::string(32, 'S');
    // Each exception adds to the same log and sends the log so far, so the reports grow from the
    // first crash to the third.
    for (const char* reason : {"first", "second", "third"})
        CrashHandler::handleUncaughtException({"E", reason, {"frame"}});
    ASSERT_TRUE(
        waitFor([&] { return server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog").size() == 3; }));
    const auto reports = server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog");
    // The three reports travel side by side; the last crash's one carries the longest log.
    std::string last;
    // Picks the report by length, since its place in the server's record says nothing about which
    // crash sent it.
    for (const auto& report : reports) {
        if (report.param("errorMsg").size() > last.size()) last = report.param("errorMsg");
    }
    EXPECT_EQ(last, CrashLog::read());
    const auto first = last.find("first");
    const auto third = last.find("third");
    EXPECT_LT(first, last.find("second"));
    EXPECT_LT(last.find("second"), third);
    // Any of the three would do here: the key, the application's name and the system version do
    // not depend on the crash.
    EXPECT_EQ(reports[0].param("sessionKey"), std::string(32, 'S'));
    EXPECT_EQ(reports[0].param("appName"), "literature" + platform::Bundle::main().shortVersion());
    EXPECT_EQ(reports[0].param("os"), platform::Device::current().systemVersion());
    // The replies are not kept: a stored reply's key would hold the whole log.
    platform::RunLoop::main().runPending();
    const auto stored = platform::UserDefaults::standard().dictionary();
    for (const auto& [key, value] : stored.items())
        EXPECT_EQ(key.find("UpdateErrorLog"), std::string::npos) << key.substr(0, 80);
}

TEST_F(AppDelegateRequestsTest, CrashOfflineOnlyLogs) {
    platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
    CrashHandler::handleUncaughtException({"E", "offline", {}});
    // There is no event to wait for when nothing should happen. The condition is never true, so
    // the loop runs its full 0.2 seconds and gives a wrongly sent report time to arrive.
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_NE(CrashLog::read().find("offline"), std::string::npos);
    EXPECT_TRUE(server->requestsFor(ServletAddress::kMessagePush).empty());
}

TEST_F(AppDelegateRequestsTest, CrashWithoutStoredKeyNeverRegisters) {
    CrashHandler::handleUncaughtException({"E", "no key", {}});
    ASSERT_TRUE(waitFor([&] { return !server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog").empty(); }));
    // Without a stored key the report carries the text "null". The single request in the server's
    // whole record shows that no key was asked for first.
    EXPECT_EQ(server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog")[0].param("sessionKey"), "null");
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(AppDelegateRequestsTest, DescribesTheExceptionInFlight) {
    const auto description = CrashHandler::describe(std::make_exception_ptr(std::runtime_error("坏了")));
    EXPECT_EQ(description.reason, "坏了");
    // The spelling of a type's name can differ between compilers, so only the part that matters is
    // looked for.
    EXPECT_NE(description.name.find("runtime_error"), std::string::npos);
    EXPECT_FALSE(description.callStackSymbols.empty());
    // Rethrowing a null exception_ptr is undefined, so describe has to answer this case without
    // doing so.
    EXPECT_EQ(CrashHandler::describe(nullptr).name, "unknown");
}

TEST_F(AppDelegateRequestsTest, InstalledHandlerHearsThePlatformsUncaughtExceptions) {
    // Offline, the handler only writes the log, which is all this test reads.
    platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
    CrashHandler::install();
    platform::Application::shared().raiseUncaught("NSRangeException", "index 3 beyond bounds");
    CrashHandler::uninstall();
    // Raised after uninstall, so it must leave no trace in the log.
    platform::Application::shared().raiseUncaught("Later", "not ours");
    const std::string log = CrashLog::read();
    // rfind with position 0 can match only at the very start, so a result of 0 means that the log
    // begins with this text.
    EXPECT_EQ(log.rfind("异常名称：NSRangeException\n异常原因：index 3 beyond bounds\n异常堆栈信息：(", 0), 0u);
    EXPECT_EQ(log.find("not ours"), std::string::npos);
}

TEST_F(AppDelegateRequestsTest, SpecialtyReSendSavesTheWaitingIds) {
    userCentre->storedKey = std::string(32, 'K');
    services.accounts->holdKey(*userCentre->storedKey, 0);  // a key the service holds
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    // The ids wait in this file as an array of strings; sendWaitingSpecialties reads them from
    // here.
    ASSERT_TRUE(platform::PropertyList::write(NTDataService::specialtyFilePath(), Json::array({"11", "12"})));
    server->handle(ServletAddress::kUserNew, "SaveSpecialtyByDeviceID",
                   [](const standin::Request&) { return standin::Reply::success(nullptr); });
    NTDataService::sendWaitingSpecialties();
    // Sent without waiting; a second call while it is under way sends nothing more.
    NTDataService::sendWaitingSpecialties();
    // Waits for the success flag rather than for the request, so that the reply has been handled
    // too; gives up after 20 seconds.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return app->appServices().settings().isSpecialtySuccess(); }, 20));
    const auto saves = server->requestsFor(ServletAddress::kUserNew, "SaveSpecialtyByDeviceID");
    ASSERT_EQ(saves.size(), 1u);
    // Each id is followed by a comma, the last one included: 11 and 12 become "11,12,".
    EXPECT_EQ(saves[0].param("idArr"), "11,12,");
    EXPECT_TRUE(app->appServices().settings().isSpecialtySuccess());
}

}  // namespace
}  // namespace paperlark
