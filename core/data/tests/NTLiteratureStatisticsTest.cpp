/*
 * Checks the reading statistics end to end: events and page visits go in through
 * NTLiteratureStatistics, land in the database behind NTStaBaseDao, and come back as JSON from
 * getDataFromTable. An event is tied to a page by user, article and opening time, so the tests
 * pass one opened value to both calls. Events are inserted before the page they belong to. The
 * clock is the run loop's, which lets a test choose how long a page stayed open.
 */
#include "core/data/NTLiteratureStatistics.h"

#include <gtest/gtest.h>

#include "core/data/NTStaBaseDao.h"
#include "core/data/NTStaBaseQueueDao.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

using platform::Json;

class NTLiteratureStatisticsTest : public ::testing::Test {
protected:
    // Both resets are needed: the run loop gives the test its own clock, and the shared DAO would
    // otherwise keep the database of the preceding test's sandbox.
    void SetUp() override {
        platform::RunLoop::reset(true);
        NTStaBaseDao::resetShared();
    }
    // Runs before the sandbox member is destroyed, so the shared DAO is dropped while its folder
    // still exists.
    void TearDown() override { NTStaBaseDao::resetShared(); }

    TempSandbox sandbox;
};

TEST_F(NTLiteratureStatisticsTest, InstallsTheShippedFileOnceAndKeepsAnExistingOne) {
    EXPECT_FALSE(platform::Sandbox::fileExists(NTStaBaseDao::databasePath()));
    ASSERT_TRUE(NTStaBaseDao::sharedInstance()->fmdbQueue());
    EXPECT_TRUE(platform::Sandbox::fileExists(NTStaBaseDao::databasePath()));
    EXPECT_TRUE(NTLiteratureStatistics::getDataFromTable().is_null());  // empty table: nothing at all
}

// Article "112" ends in "12", so a loose match on the id would bring a third event into the page's
// list.
TEST_F(NTLiteratureStatisticsTest, PageTimeWithItsEventsAndNobodyLoggedIn) {
    const double opened = platform::DateFormat::now();
    NTLiteratureStatistics::insertEventWithEventID(std::nullopt, "12", "share", opened, std::nullopt);
    NTLiteratureStatistics::insertEventWithEventID(std::nullopt, "12", "favourite", opened, "收藏");
    NTLiteratureStatistics::insertEventWithEventID(std::nullopt, "112", "share", opened, "other article");
    // Advancing the run loop by 12.5 seconds moves the time the page call reads as its end, hence
    // "12.500000" for stateTime and opened + 12.5 for endTime.
    platform::RunLoop::main().advance(12.5);
    NTLiteratureStatistics::pageWithViewID(std::nullopt, "12", opened);

    const Json data = NTLiteratureStatistics::getDataFromTable();
    ASSERT_TRUE(data.is_array());
    ASSERT_EQ(data.size(), 1u);
    const Json& page = data[0];
    EXPECT_EQ(page["stateTime"], "12.500000");
    EXPECT_EQ(page["userId"], "0");
    EXPECT_EQ(page["literatureId"], "12");
    EXPECT_EQ(page["startTime"], NTLiteratureStatistics::changeTime(opened));
    EXPECT_EQ(page["endTime"], NTLiteratureStatistics::changeTime(opened + 12.5));
    ASSERT_EQ(page["eventList"].size(), 2u);
    // An event without a relation is stored as the text "(null)", not left out or empty. Its time
    // equals startTime because both are formatted from opened.
    EXPECT_EQ(page["eventList"][0],
              (Json{{"eventCode", "share"}, {"occurTime", page["startTime"]}, {"eventRelation", "(null)"}}));
    EXPECT_EQ(page["eventList"][1]["eventRelation"], "收藏");
}

// Each record is for the user the page names, "0" for none (or an empty id).
TEST_F(NTLiteratureStatisticsTest, RecordsAreForTheUserThePageNames) {
    const double opened = platform::DateFormat::now();
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::string("u7"), "u7"}, {std::nullopt, "0"}, {std::string(), "0"}};
    for (const auto& [user, recorded] : cases) {
        NTLiteratureStatistics::insertEventWithEventID(user, "12", "share", opened, std::nullopt);
        NTLiteratureStatistics::pageWithViewID(user, "12", opened);
        const Json data = NTLiteratureStatistics::getDataFromTable();
        ASSERT_TRUE(data.is_array());
        // Records pile up across the loop, so back() is the one just written. The last two cases
        // share user "0", article and start time, so only the presence of a list is checked.
        EXPECT_EQ(data.back()["userId"], recorded);
        EXPECT_TRUE(data.back().contains("eventList")) << recorded;
    }
}

TEST_F(NTLiteratureStatisticsTest, RecordsKeepTheirOrderAndPagesWithoutEventsHaveNoList) {
    const double opened = platform::DateFormat::now();
    // The quote in "it's" would end an SQL string literal early if the id were pasted into a
    // statement; here it must come back unchanged.
    for (const char* id : {"1", "2", "it's"}) NTLiteratureStatistics::pageWithViewID(std::nullopt, id, opened);
    const Json data = NTLiteratureStatistics::getDataFromTable();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0]["literatureId"], "1");
    EXPECT_EQ(data[1]["literatureId"], "2");
    EXPECT_EQ(data[2]["literatureId"], "it's");
    EXPECT_FALSE(data[0].contains("eventList"));
    // No matching events gives null rather than an empty array, which is why the page has no
    // eventList key at all.
    EXPECT_TRUE(NTStaBaseQueueDao::getStatisticsEventWithBeginTime(data[0]["startTime"], "0", "1").is_null());
}

TEST_F(NTLiteratureStatisticsTest, TimesUseTheSettingsPattern) {
    const auto text = NTLiteratureStatistics::changeTime(0);
    // Only the shape is checked: ten characters of date, a separator and eight of time make 19,
    // with a hyphen at index 4 and a colon at 13.
    EXPECT_EQ(text.size(), 19u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[13], ':');
}

TEST_F(NTLiteratureStatisticsTest, StoreWithoutTablesRecordsNothingQuietly) {
    // Written before anything opens the database, because an existing file is kept instead of the
    // shipped one. SQLite takes a zero-byte file as an empty database, so it opens but has no
    // table to insert into.
    ASSERT_TRUE(platform::Sandbox::writeFileAtomic(NTStaBaseDao::databasePath(), ""));  // no tables
    NTLiteratureStatistics::pageWithViewID(std::nullopt, "1", platform::DateFormat::now());
    EXPECT_TRUE(NTLiteratureStatistics::getDataFromTable().is_null());
}

}  // namespace
}  // namespace paperlark
