/*
 * Writes events, page stays, page-to-page moves and failed requests through the static writers of
 * UBaseQueueDao and checks what the matching readers give back. Counts, means and shares come back
 * as text, so the expected rows are JSON objects of strings. Rows are compared by position too, in
 * the order in which their identities were first written. Where the readers cannot show or produce
 * a state, a test opens iStatics.db in Documents itself, to look at AllCount, refuse an insertion
 * or seed odd rows.
 */
#include <thread>
#include <vector>

#include "UserCentreTest.h"
#include "account/UBaseQueueDao.h"
#include "platform/sql/Database.h"

namespace paperlark::testing {
namespace {

using Json = platform::Json;

class StatisticsStoreTest : public UserCentreTest {};

struct EventCase {
    const char* name;
    std::vector<StaticEventKey> records;
    std::vector<std::pair<StaticEventKey, const char*>> expected;  // row identity -> count
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class EventCountTest : public StatisticsStoreTest, public ::testing::WithParamInterface<EventCase> {};

Json eventRow(const StaticEventKey& key, const std::string& count) {
    return {{"userid", key.userid},         {"eventName", key.eventName}, {"eventRelatedId", key.eventRelatedId},
            {"netWorking", key.netWorking}, {"netType", key.netType},     {"count", count}};
}

// Comparing the full vector also catches a surplus row, as when a repeated key is inserted again
// instead of counted.
TEST_P(EventCountTest, CountsOneRowPerIdentity) {
    for (const auto& key : GetParam().records) EXPECT_TRUE(UBaseQueueDao::handleWriteOperationalForStatistics(key));
    const auto rows = UBaseQueueDao::getStatisticsEvent();
    ASSERT_TRUE(rows);
    std::vector<Json> expected;
    for (const auto& [key, count] : GetParam().expected) expected.push_back(eventRow(key, count));
    EXPECT_EQ(*rows, expected);
}

const StaticEventKey kHome{"0", "首页", "banner", "NotNetWork", "WIFI"};
const StaticEventKey kHomeUser{"42", "首页", "banner", "NotNetWork", "WIFI"};
const StaticEventKey kHomeWwan{"0", "首页", "banner", "NotNetWork", "WWAN"};
// Either quote could end a string literal early if the values were pasted into the SQL text.
// Recording the key twice also tests the lookup: a failed match would give two rows of 1 instead
// of one of 2.
const StaticEventKey kQuoted{"0", "期刊\"列表'", "a&b+c", "中国\"移动", "WIFI"};

// In OtherUser the third record comes after another user's row and must still find the first one,
// which gives 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventCountTest,
    ::testing::Values(EventCase{"First", {kHome}, {{kHome, "1"}}},
                      EventCase{"Repeated", {kHome, kHome, kHome}, {{kHome, "3"}}},
                      EventCase{"OtherUser", {kHome, kHomeUser, kHome}, {{kHome, "2"}, {kHomeUser, "1"}}},
                      EventCase{"OtherNetType", {kHome, kHomeWwan}, {{kHome, "1"}, {kHomeWwan, "1"}}},
                      EventCase{"QuotesStoredAndMatched", {kQuoted, kQuoted}, {{kQuoted, "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step follows from the previous row: (12.5 * 1 + 7.5) / 2 = 10, then (10 * 2 + 1) / 3 = 7.
// Averaging the last mean with the new stay, without the count, would give 5.5 at the third step.
TEST_F(StatisticsStoreTest, StayKeepsARunningMeanInSeconds) {
    const StaticPageViewKey page{"0", "期刊"};
    struct Step {
        const char* stay;
        const char* count;
        const char* average;
    };
    for (const Step& step :
         {Step{"12.500000", "1", "12.500000"}, Step{"7.500000", "2", "10.000000"}, Step{"1.000000", "3", "7.000000"}}) {
        ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsPageView(page, step.stay));
        const auto rows = UBaseQueueDao::getStatisticsPageView();
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(
            (*rows)[0],
            (Json{{"averageTime", step.average}, {"userId", "0"}, {"currentViewCode", "期刊"}, {"count", step.count}}));
    }
}

// One page name is the beginning of the other, so a lookup by prefix would mix them. The stays of
// 2 and 4 seconds average to 3 on the second row only.
TEST_F(StatisticsStoreTest, StayCountsOnlyOnItsOwnPage) {
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsPageView({"0", "期刊列表"}, "4.000000"));
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsPageView({"0", "期刊"}, "2.000000"));
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsPageView({"0", "期刊"}, "4.000000"));
    const auto rows = UBaseQueueDao::getStatisticsPageView();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0]["averageTime"], "4.000000");
    EXPECT_EQ((*rows)[0]["count"], "1");
    EXPECT_EQ((*rows)[1]["averageTime"], "3.000000");
    EXPECT_EQ((*rows)[1]["count"], "2");
}

struct MoveCase {
    const char* name;
    std::vector<StaticJumpKey> moves;
    std::vector<Json> expected;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveCountTest : public StatisticsStoreTest, public ::testing::WithParamInterface<MoveCase> {};

Json moveRow(const char* from, const char* to, const char* count, const char* probability) {
    return {{"currentViewCode", from}, {"nextViewCode", to}, {"count", count}, {"probability", probability}};
}

TEST_P(MoveCountTest, KeepsEachPairAndThePagesShare) {
    for (const auto& move : GetParam().moves) {
        EXPECT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView(move));
    }
    const auto rows = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, GetParam().expected);
}

// The share is the pair's count over all moves from the same page. In TwoTargets three moves leave
// 首页, two of them to 期刊: 2 / 3 is 66.666667%. In TwoPages each page has one move of its own, so
// both rows show 100%.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveCountTest,
    ::testing::Values(
        MoveCase{"FirstMove", {{"详情页", "查看图片"}}, {moveRow("详情页", "查看图片", "1", "100.000000%")}},
        MoveCase{"TwoTargets",
                 {{"首页", "期刊"}, {"首页", "期刊"}, {"首页", "文献集"}},
                 {moveRow("首页", "期刊", "2", "66.666667%"), moveRow("首页", "文献集", "1", "33.333333%")}},
        MoveCase{"TwoPages",
                 {{"期刊", "期刊列表"}, {"期刊列表", "详情页"}},
                 {moveRow("期刊", "期刊列表", "1", "100.000000%"), moveRow("期刊列表", "详情页", "1", "100.000000%")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three moves to 期刊 and one each to the others make 5. Each row repeats the page's total, so a
// move must raise AllCount in the rows of the other targets too.
TEST_F(StatisticsStoreTest, AllCountEqualsTheSumOfThePagesMoves) {
    for (const char* to : {"期刊", "文献集", "期刊", "我的文献", "期刊"}) {
        ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"首页", to}));
    }
    platform::Database db;
    ASSERT_TRUE(db.open(documents() + "/iStatics.db"));
    for (const auto& row : db.query("SELECT AllCount FROM staticJumpPageView")) EXPECT_EQ(row["AllCount"], "5");
}

// The page's total and the new row have to change together. Had the total stayed at 2 after the
// refused insertion, the remaining row would read 1 / 2, or 50%, instead of 100%.
TEST_F(StatisticsStoreTest, AFailedMoveInsertionLeavesThePagesAllCount) {
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"首页", "期刊"}));
    {
        platform::Database db;
        ASSERT_TRUE(db.open(documents() + "/iStatics.db"));
        // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open, so
        // an earlier update of AllCount is taken back only if the writer rolls back.
        ASSERT_TRUE(
            db.executeScript("CREATE TRIGGER refuse BEFORE INSERT ON staticJumpPageView "
                             "WHEN NEW.NextView = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    EXPECT_FALSE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"首页", "bad"}));
    const auto rows = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["probability"], "100.000000%");
}

// The last two columns are the count and AllCount, and the share is a floating-point division: 1 /
// 0 gives inf and 0 / 0 gives nan, which reach the text as they are.
TEST_F(StatisticsStoreTest, ZeroAllCountGivesInfinityOrNotANumber) {
    UBaseDao::sharedInstanceForStatics();
    {
        platform::Database db;
        ASSERT_TRUE(db.open(documents() + "/iStatics.db"));
        ASSERT_TRUE(
            db.executeScript("INSERT INTO staticJumpPageView VALUES ('a', 'b', '1', '0');"
                             "INSERT INTO staticJumpPageView VALUES ('c', 'd', '0', '0');"));
    }
    const auto rows = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0]["probability"], "inf%");
    EXPECT_EQ((*rows)[1]["probability"], "nan%");
}

// The count 'many' is taken as 0, so recording that key once gives 1. Two rows afterwards show
// that the row was found and updated in place.
TEST_F(StatisticsStoreTest, NullColumnsReadAsEmptyTextAndNonNumbersCountAsZero) {
    UBaseDao::sharedInstanceForStatics();
    {
        platform::Database db;
        ASSERT_TRUE(db.open(documents() + "/iStatics.db"));
        ASSERT_TRUE(
            db.executeScript("INSERT INTO staticEvent VALUES ('0', '首页', 'x', NULL, 'WIFI', '3');"
                             "INSERT INTO staticEvent VALUES ('0', '首页', 'y', 'n', 'WIFI', 'many');"));
    }
    auto rows = UBaseQueueDao::getStatisticsEvent();
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0]["netWorking"], "");
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatistics({"0", "首页", "y", "n", "WIFI"}));
    rows = UBaseQueueDao::getStatisticsEvent();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1]["count"], "1");
}

// The readers return an empty optional for a table without rows, not an empty list, so callers
// must test the result before they dereference it.
TEST_F(StatisticsStoreTest, EmptyTablesReadAsNothing) {
    EXPECT_FALSE(UBaseQueueDao::getStatisticsEvent());
    EXPECT_FALSE(UBaseQueueDao::getStatisticsError());
    EXPECT_FALSE(UBaseQueueDao::getStatisticsPageView());
    EXPECT_FALSE(UBaseQueueDao::getStatisticsJumpPageView());
}

TEST_F(StatisticsStoreTest, FailedRequestRowsAreReadUnderTheirColumnNames) {
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsError(
        {"-1001", "m=Search", "中国移动", "WWAN", "2024-01-02_03:04:05:006", "list"}));
    const auto rows = UBaseQueueDao::getStatisticsError();
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0], (Json{{"errorReponseCode", "-1001"},
                                {"requestUrl", "m=Search"},
                                {"netWorking", "中国移动"},
                                {"netType", "WWAN"},
                                {"occurTime", "2024-01-02_03:04:05:006"},
                                {"requestType", "list"}}));
}

// Recording has to read a row, add to it and write it back; if two threads interleaved these
// steps, an addition would be lost. With 8 threads of 10 rounds each, both tables must end at
// exactly 80.
TEST_F(StatisticsStoreTest, ConcurrentRecordsOfOneRowAreAllCounted) {
    constexpr int kThreads = 8;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([] {
            for (int n = 0; n < kEach; ++n) {
                UBaseQueueDao::handleWriteOperationalForStatisticsPageView({"0", "首页"}, "1.000000");
                UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"首页", "期刊"});
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const auto stays = UBaseQueueDao::getStatisticsPageView();
    const auto moves = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(stays && moves);
    EXPECT_EQ((*stays)[0]["count"], std::to_string(kThreads * kEach));
    EXPECT_EQ((*moves)[0]["count"], std::to_string(kThreads * kEach));
}

}  // namespace
}  // namespace paperlark::testing
