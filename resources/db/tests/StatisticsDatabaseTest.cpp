/*
 * Checks that the statistics database is built as an empty shell: exactly the listed tables, with
 * their columns in order, all of type TEXT and without rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestDatabase.h"

using ::testing::ElementsAreArray;

TEST(StatisticsDatabaseTest, FourEmptyTablesWithTheirColumnsInOrder) {
    struct Case {
        std::string table;
        std::vector<std::string> columns;
    };
    const std::vector<Case> cases = {
        {"staticEvent", {"userid", "eventName", "eventRelatedId", "netWorking", "netType", "count"}},
        {"staticPageView", {"averageTime", "userId", "currentViewCode", "count"}},
        {"staticJumpPageView", {"currentView", "NextView", "count", "AllCount"}},
        {"staticErrorRequest", {"errorReponseCode", "requestUrl", "netWorking", "netType", "occurTime", "requestType"}},
    };
    TestDatabase db(builtDatabasePath("iStatics.db"));
    // Stops early, since on a closed database each later query would return nothing and add a
    // misleading failure.
    ASSERT_TRUE(db.isOpen());
    // Query results are text, so the expected number is turned into text as well. An extra table
    // fails here even if the listed ones are right.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), std::to_string(cases.size()));
    for (const auto& c : cases) {
        EXPECT_THAT(db.column("SELECT name FROM pragma_table_info(?) ORDER BY cid", {c.table}),
                    ElementsAreArray(c.columns))
            << c.table;
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM " + c.table), "0") << c.table;
        // Values are kept as text, counts included.
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM pragma_table_info(?) WHERE type <> 'TEXT'", {c.table}), "0")
            << c.table;
    }
}
