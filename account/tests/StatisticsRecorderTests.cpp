/*
 * Checks what the recorder stores for events, page stays, page moves and failed requests, and how
 * user, carrier and network type get into the rows. Reports do their work on other threads, so a
 * test calls waitForRecords() before it reads through the DAO or changes the state that a record
 * depends on. Reachability and the carrier provider are shared settings that the tests set
 * themselves. A table of cases covers how these two become text.
 */
#include "UserCentreTest.h"
#include "account/Statistics.h"
#include "account/UBaseQueueDao.h"

namespace paperlark::testing {
namespace {

using Json = platform::Json;

class StatisticsRecorderTest : public UserCentreTest {};

TEST_F(StatisticsRecorderTest, EventIsKeyedByUserCarrierAndNetwork) {
    Statistics::insertEventWithEventController("首页", "X");
    // Without this wait the first event could still be pending when the user and the carrier
    // change, and might be stored under the new values.
    waitForRecords();
    writeUserRecord({{"userID", "42"}});
    platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWWAN);
    CarrierInfo::setProvider(CarrierInfo::Provider{"中国移动"});
    Statistics::insertEventWithEventController("首页", "X");
    Statistics::insertEventWithEventController("首页", "X");
    waitForRecords();
    const auto rows = UBaseQueueDao::getStatisticsEvent();
    ASSERT_TRUE(rows);
    // The same event gives two rows because user, carrier and network type belong to its key. The
    // two equal reports after the change share one row with count 2.
    EXPECT_EQ(*rows, (std::vector<Json>{{{"userid", "0"},
                                         {"eventName", "首页"},
                                         {"eventRelatedId", "X"},
                                         {"netWorking", "NotNetWork"},
                                         {"netType", "WIFI"},
                                         {"count", "1"}},
                                        {{"userid", "42"},
                                         {"eventName", "首页"},
                                         {"eventRelatedId", "X"},
                                         {"netWorking", "中国移动"},
                                         {"netType", "WWAN"},
                                         {"count", "2"}}}));
}

TEST_F(StatisticsRecorderTest, EachReportRecordsOnItsOwnThread) {
    // Twenty reports of each kind may overlap, so two threads that read the same old count would
    // leave a total below 20.
    constexpr int kReports = 20;
    for (int i = 0; i < kReports; ++i) {
        Statistics::pageWithView("期刊", "2.000000");
        Statistics::pageWithCurrentView("期刊", "期刊列表");
    }
    waitForRecords();
    const auto stays = UBaseQueueDao::getStatisticsPageView();
    const auto moves = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(stays && moves);
    EXPECT_EQ((*stays)[0], (Json{{"averageTime", "2.000000"},
                                 {"userId", "0"},
                                 {"currentViewCode", "期刊"},
                                 {"count", std::to_string(kReports)}}));
    EXPECT_EQ((*moves)[0]["count"], std::to_string(kReports));
    // All 20 moves from 期刊 lead to 期刊列表, so this one target holds 20 of 20, written with six
    // decimals.
    EXPECT_EQ((*moves)[0]["probability"], "100.000000%");
}

TEST_F(StatisticsRecorderTest, ReportWithAMissingArgumentRecordsNothing) {
    Statistics::pageWithView("期刊", std::nullopt);
    Statistics::insertEventWithEventController(std::nullopt, "X");
    Statistics::pageWithCurrentView("期刊", std::nullopt);
    Statistics::errorWithRequrst("m=Search", std::nullopt, "list");
    waitForRecords();
    const Json data = Statistics::getDataFromTable();
    // A table without rows gives an empty string here, not an empty array, so a reader has to
    // check the type before iterating.
    EXPECT_EQ(data, (Json{{"staticEventList", ""},
                          {"staticErrorRequestList", ""},
                          {"staticPageViewList", ""},
                          {"staticPageViewSkipList", ""}}));
}

TEST_F(StatisticsRecorderTest, WorkersIgnoreListsOfTheWrongLength) {
    // The workers are called directly, so the length check is met without a report in front of it.
    // The event worker takes two values and is given one and three; the error worker is given two,
    // while a report carries three.
    Statistics::insertEventWithEvent({"首页"});
    Statistics::insertEventWithEvent({"首页", "X", "extra"});
    Statistics::errorWithRequrstWith({"a", "b"});
    EXPECT_FALSE(UBaseQueueDao::getStatisticsEvent());
    EXPECT_FALSE(UBaseQueueDao::getStatisticsError());
}

TEST_F(StatisticsRecorderTest, FailedRequestRecordCarriesTheTime) {
    // The provider exists but has no name, which is recorded as "(null)". Having no provider at
    // all gives "NotNetWork".
    CarrierInfo::setProvider(CarrierInfo::Provider{std::nullopt});
    Statistics::errorWithRequrst("m=Search", "-1001", "list");
    waitForRecords();
    const auto rows = UBaseQueueDao::getStatisticsError();
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0]["errorReponseCode"], "-1001");
    EXPECT_EQ((*rows)[0]["requestUrl"], "m=Search");
    EXPECT_EQ((*rows)[0]["netWorking"], "(null)");
    // The time differs on each run, so only the length is compared: 10 for the date, 1 for the
    // underscore and 12 for the time with milliseconds, 23 in all.
    EXPECT_EQ((*rows)[0]["occurTime"].get<std::string>().size(), std::string("2024-01-02_03:04:05:006").size());
}

struct NetworkCase {
    const char* name;
    platform::NetworkStatus status;
    // There are two levels of absence: an empty outer optional means no provider, and a provider
    // built from nullopt is one without a name.
    std::optional<CarrierInfo::Provider> provider;
    const char* netType;
    const char* recorderCarrier;
    // Kept apart from recorderCarrier because the two texts part for an unnamed provider: the
    // recorder writes "(null)", the upload "NotNetWork".
    const char* uploadCarrier;
};

void PrintTo(const NetworkCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkTextTest : public StatisticsRecorderTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkTextTest, FollowsReachabilityAndTheProvider) {
    const auto& c = GetParam();
    // Both inputs are set for each case, so no case depends on what an earlier one left in the
    // shared state.
    platform::Reachability::shared().setStatus(c.status);
    CarrierInfo::setProvider(c.provider);
    EXPECT_EQ(Statistics::netType(), c.netType);
    EXPECT_EQ(Statistics::netWorking(), c.recorderCarrier);
    EXPECT_EQ(CarrierInfo::uploadText(), c.uploadCarrier);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkTextTest,
    ::testing::Values(NetworkCase{"WiFiNoProvider", platform::NetworkStatus::ViaWiFi, std::nullopt, "WIFI",
                                  "NotNetWork", "NotNetWork"},
                      NetworkCase{"MobileNamed", platform::NetworkStatus::ViaWWAN, CarrierInfo::Provider{"中国联通"},
                                  "WWAN", "中国联通", "中国联通"},
                      NetworkCase{"OfflineUnnamed", platform::NetworkStatus::NotReachable,
                                  CarrierInfo::Provider{std::nullopt}, "NOTConnect", "(null)", "NotNetWork"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paperlark::testing
