/*
 * Runs the data access object against a real copy of the shipped literature database, filled with
 * a few known rows before each test. Reads go through its query methods and writes through bound
 * statements, and results are checked by reading back through the same object or from the file
 * itself. The order in the fixture matters: reset the shared state, copy, wait for the copy to be
 * written, then insert.
 */
#include "core/data/BaseQueueDao.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/BaseDao.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/sql/Database.h"

namespace paperlark {
namespace {

using platform::Json;

class BaseQueueDaoQueriesTest : public ::testing::Test {
protected:
    // Runs before each test. The reset comes first so that nothing the previous test left in the
    // shared object carries over into this sandbox.
    void SetUp() override {
        BaseDao::resetForTesting();
        BaseQueueDao::init()->copyUserDB();
        // The copy is the writer's; the test's own connection opens it once written.
        platform::CacheFiles::settleForTesting();
        // This connection is local to SetUp and gone before a test body starts, so the tests read
        // the rows through the object's own connection.
        platform::Database db;
        ASSERT_TRUE(db.open(BaseQueueDao::databasePath()));
        // The rows are chosen for their overlaps. Hospitals 1 and 2 share a short name and city,
        // which tests duplicate removal; each city belongs to one province; and the order numbers
        // run against the ids, so a list sorted by id would fail.
        ASSERT_TRUE(db.executeScript(
            "INSERT INTO province VALUES (1, '北京市'), (2, '河北省');"
            "INSERT INTO city VALUES (10, '北京市', 1), (20, '石家庄市', 2);"
            "INSERT INTO hospital_new VALUES (1, '协和医院', '北京协和医院', 10), (2, '协和医院', '协和', 10),"
            " (3, '省人民医院', '河北省人民医院', 20);"
            "INSERT INTO hospital_acdemic_new VALUES (1, '北京医学院', '北京 医学院', 1), (2, '河北医科大学', "
            "'河北医大', 2);"
            "INSERT INTO mediacalspeciality VALUES (100, '内科', 1532, 2), (101, '外科', 1532, 1), (102, '心内科', "
            "100, 1);"
            "INSERT INTO position VALUES (1, '主任医师', 2), (2, '住院医师', 1);"
            "INSERT INTO universityspeciality VALUES (1, '临床医学', 1);"
            "INSERT INTO degree VALUES (1, '博士', 2), (2, '硕士', 1);"));
    }
    void TearDown() override { BaseDao::resetForTesting(); }
    TempSandbox sandbox;
};

TEST_F(BaseQueueDaoQueriesTest, ReferenceQueriesReadTheLiteratureCopy) {
    auto dao = BaseQueueDao::init();
    EXPECT_EQ(dao->getHospitalProvince(),
              (BaseQueueDao::Rows{{{"name", "北京市"}, {"Pid", "1"}}, {{"name", "河北省"}, {"Pid", "2"}}}));
    // The argument is a province id: 2 finds only city 20. Numbers come back as text, and PCName
    // is the name of the province joined in.
    EXPECT_EQ(dao->getHospitalCityByKeyword(2),
              (BaseQueueDao::Rows{{{"name", "石家庄市"}, {"Cid", "20"}, {"PCName", "河北省"}, {"ProvinceId", "2"}}}));
    // Two hospitals in city 10 have the same short name, yet one row is expected: equal results
    // are merged.
    EXPECT_EQ(
        dao->getHospital(10),
        (BaseQueueDao::Rows{{{"name", "协和医院"}, {"CityId", "10"}, {"PCName", "北京市"}, {"ProvinceId", "1"}}}));
    // The id in a hospital keyword row is the city's, 10, and not the hospital's 1 or 2.
    EXPECT_EQ(dao->getHospitalByKeyword("协和"), (BaseQueueDao::Rows{{{"name", "协和医院"}, {"id", "10"}}}));
    EXPECT_EQ(dao->getUniversity(2),
              (BaseQueueDao::Rows{{{"name", "河北医科大学"}, {"PCName", "河北省"}, {"PCid", "2"}}}));
    // The keyword contains a space and matches only the second name column, "北京 医学院", while the
    // row returned shows the first.
    EXPECT_EQ(dao->getUniversityByKeyword("北京 医"), (BaseQueueDao::Rows{{{"name", "北京医学院"}, {"id", "1"}}}));
    // An empty keyword gives no result instead of matching everything. An unknown city, 99 below,
    // gives no result either.
    EXPECT_FALSE(dao->getHospitalByKeyword(""));
    EXPECT_FALSE(dao->getUniversityByKeyword(""));
    EXPECT_FALSE(dao->getHospital(99));
    // Text that looks like SQL is only ever a bound value.
    EXPECT_FALSE(dao->getHospitalByKeyword("' OR 1=1 --"));

    // The two rows whose third value is 1532 form the top level, sorted by order number: 101 has 1
    // and 100 has 2. Row 102 names 100 as its parent, so it appears under that row and not beside
    // it.
    const auto specials = dao->getSpecials();
    ASSERT_EQ(specials.size(), 2u);
    EXPECT_EQ(specials[0]->tagname(), "外科");
    EXPECT_EQ(specials[1]->tagname(), "内科");
    ASSERT_TRUE(specials[1]->childs());
    ASSERT_EQ(specials[1]->childs()->size(), 1u);
    EXPECT_EQ((*specials[1]->childs())[0]->tagname(), "心内科");
    ASSERT_EQ(dao->getTitles().size(), 2u);
    // Position 2 has order number 1, so it comes before position 1. The degrees below are ordered
    // the same way.
    EXPECT_EQ(dao->getTitles()[0]->tagname(), "住院医师");
    EXPECT_EQ(dao->getSubjects().size(), 1u);
    EXPECT_EQ(dao->getRecords()[0]->tagid(), 2);
}

TEST_F(BaseQueueDaoQueriesTest, PickerSearchesLookWithinTheirScope) {
    auto dao = BaseQueueDao::init();
    // One scope and keyword, with the names expected from the hospital search and from the
    // university search.
    struct Case {
        PickerScope scope;
        const char* keyword;
        std::vector<std::string> hospitals;
        std::vector<std::string> schools;
    };
    // A university row holds a province and no city, so a city scope reaches universities through
    // the city's province: city 20 lies in province 2 and finds "河北医科大学". "协和" matches no
    // university, so that list stays empty.
    const Case cases[] = {
        {PickerScope::all(), "医", {"协和医院", "省人民医院"}, {"北京医学院", "河北医科大学"}},
        {PickerScope::all(), "协和", {"协和医院"}, {}},
        {PickerScope::province(2), "医", {"省人民医院"}, {"河北医科大学"}},
        {PickerScope::city(10), "协和", {"协和医院"}, {}},
        {PickerScope::city(20), "医", {"省人民医院"}, {"河北医科大学"}},
        {PickerScope::all(), "' OR 1=1 --", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        std::vector<std::string> hospitals;
        // The text arguments after the keyword are pairs of value and column name, copied into
        // every row: "10" under cy, "1" under pe, "doctor" under type.
        if (auto rows = dao->searchHospitalOnHosList(c.scope, c.keyword, "10", "cy", "1", "pe", "doctor", "type")) {
            for (const auto& row : *rows) {
                hospitals.push_back(row["name"]);
                EXPECT_EQ(row, (Json{{"name", row["name"]}, {"cy", "10"}, {"pe", "1"}, {"type", "doctor"}}));
            }
        }
        // Sorting both lists makes the comparison independent of the order in which rows are
        // returned.
        std::sort(hospitals.begin(), hospitals.end());
        EXPECT_EQ(hospitals, c.hospitals);
        std::vector<std::string> schools;
        if (auto rows = dao->SearchUniversity(c.scope, c.keyword)) {
            for (const auto& row : *rows) schools.push_back(row["name"]);
        }
        std::sort(schools.begin(), schools.end());
        EXPECT_EQ(schools, c.schools);
    }
}

TEST_F(BaseQueueDaoQueriesTest, WritesRunBoundStatementsInOneTransaction) {
    auto dao = BaseQueueDao::init();
    const std::string hostile = "x'); DROP TABLE degree; --";
    // The empty text and the lone "\r" count as nothing to do: they are skipped without failing
    // the batch, and the update after them still runs.
    EXPECT_TRUE(dao->handleWriteOperationalWithArray({
        {"INSERT INTO degree VALUES (?, ?, ?)", {3, hostile, 3}},
        {"", {}},
        {"\r", {}},
        {"UPDATE degree SET orderno = ? WHERE id = ?", {9, 1}},
    }));
    EXPECT_EQ(dao->getRecords().size(), 3u);
    // The order numbers are now 1 for id 2, 3 for the new row and 9 for id 1, which fixes the
    // positions. The hostile text comes back unchanged, so it was stored as a value and not run.
    EXPECT_EQ(dao->getRecords()[1]->tagname(), hostile);
    EXPECT_EQ(dao->getRecords()[2]->tagid(), 1);

    // The first failing statement rolls back those before it and stops the rest.
    EXPECT_FALSE(dao->handleWriteOperationalWithArray({
        {"INSERT INTO degree VALUES (?, ?, ?)", {4, "学士", 0}},
        {"INSERT INTO nowhere VALUES (?)", {1}},
        {"DELETE FROM degree", {}},
    }));
    // Three rows remain: the insert of id 4 was undone and the delete after the failure never ran.
    EXPECT_EQ(dao->getRecords().size(), 3u);
    // A text of two statements is refused, as is a count of values that does not fit.
    EXPECT_FALSE(dao->handleWriteOperationalWithSql({"DELETE FROM degree WHERE id = ?; DELETE FROM position", {3}}));
    EXPECT_FALSE(dao->handleWriteOperationalWithSql({"DELETE FROM degree WHERE id = ?", {}}));
    // The positions are still there, so the second statement of the refused text did not run.
    EXPECT_EQ(dao->getTitles().size(), 2u);
    EXPECT_TRUE(dao->handleWriteOperationalWithSql({"", {}}));
    EXPECT_TRUE(dao->handleWriteOperationalWithSql({"\r", {}}));
    EXPECT_TRUE(dao->handleWriteOperationalWithSql({"DELETE FROM degree WHERE id = ?", {3}}));
    EXPECT_EQ(dao->getRecords().size(), 2u);
    // An empty batch succeeds, as an empty statement does.
    EXPECT_TRUE(dao->handleWriteOperationalWithArray({}));
}

TEST_F(BaseQueueDaoQueriesTest, TheCachedUserIsReplacedWholeAndKeepsNoPassword) {
    auto dao = BaseQueueDao::init();
    // With no user row stored, getUser() returns a default user: id 0 and unset optional fields,
    // not an error.
    EXPECT_EQ(dao->getUser().userId, 0);
    EXPECT_FALSE(dao->getUser().userName);

    User first;
    first.userId = 7;
    first.userName = "doctor07";
    first.userPassword = "secret-password";
    first.trueName = "王医生";
    first.position = 2;
    first.registerDate = 1400000000.0;
    first.userType = 200;
    first.status = 1;
    first.province = "北京市";
    first.allScore = 15;
    first.lastLoginTime = 1500000000.5;
    ASSERT_TRUE(dao->executeUpdateArguments(first));
    User read = dao->getUser();
    EXPECT_EQ(read.userId, 7);
    EXPECT_EQ(read.userName, "doctor07");
    // The password is set on the user handed in but reads back empty, while the other fields make
    // the round trip.
    EXPECT_EQ(read.userPassword, "");
    EXPECT_EQ(read.trueName, "王医生");
    EXPECT_EQ(read.position, 2);
    EXPECT_EQ(read.registerDate, 1400000000.0);
    EXPECT_EQ(read.userType, 200);
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.province, "北京市");
    // city was never set, and it comes back unset, not as empty text.
    EXPECT_FALSE(read.city);
    EXPECT_EQ(read.allScore, 15);
    EXPECT_EQ(read.lastLoginTime, 1500000000.5);
    // The file's raw bytes are searched because a query could hide text that had still reached the
    // disk.
    const auto bytes = platform::Sandbox::readFile(BaseQueueDao::databasePath());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.value_or("").find("secret-password"), std::string::npos);

    User second;
    second.userId = 8;
    second.userName = "student08";
    ASSERT_TRUE(dao->executeUpdateArguments(second));
    EXPECT_EQ(dao->getUser().userId, 8);
    // The second user sets no trueName. Finding the first user's name here would mean the rows had
    // been merged instead of replaced.
    EXPECT_FALSE(dao->getUser().trueName);

    // An insertion that fails brings the row it replaced back.
    ASSERT_TRUE(dao->handleWriteOperationalWithSql(
        {"CREATE TRIGGER refuse BEFORE INSERT ON user WHEN NEW.username = 'refused' BEGIN SELECT RAISE(ABORT, 'no'); "
         "END",
         {}}));
    User refused;
    refused.userId = 9;
    refused.userName = "refused";
    EXPECT_FALSE(dao->executeUpdateArguments(refused));
    // The trigger aborts only the insert, after the old row has been removed, so seeing user 8
    // again shows that removal and insert share one transaction.
    EXPECT_EQ(dao->getUser().userId, 8);
    EXPECT_EQ(dao->getUser().userName, "student08");
}

TEST_F(BaseQueueDaoQueriesTest, StatisticsFileIsInstalledOnlyWhenMissing) {
    const std::string target = platform::Sandbox::documents() + "/iStatics.db";
    ASSERT_FALSE(platform::Sandbox::fileExists(target));
    BaseQueueDao::init()->copyStaticsDB();
    ASSERT_TRUE(platform::Sandbox::fileExists(target));
    {
        platform::Database db;
        ASSERT_TRUE(db.open(target));
        EXPECT_TRUE(db.tableExists("staticEvent"));
        // The added table marks this file as already in use; a second install that copied over it
        // would lose the table. The block closes the connection before that second call.
        ASSERT_TRUE(db.execute("CREATE TABLE mine (x INTEGER)"));
    }
    BaseQueueDao::init()->copyStaticsDB();
    platform::Database db;
    ASSERT_TRUE(db.open(target));
    EXPECT_TRUE(db.tableExists("mine"));
}

TEST_F(BaseQueueDaoQueriesTest, AMissingCopyAnswersNothingAndIsNotCreated) {
    BaseDao::resetForTesting();
    // SetUp has already made the copy, so it has to be removed to get the missing state.
    platform::Sandbox::removePath(BaseQueueDao::databasePath());
    auto dao = BaseQueueDao::init();
    EXPECT_FALSE(dao->getHospitalProvince());
    EXPECT_TRUE(dao->getTitles().empty());
    EXPECT_TRUE(dao->getSpecials().empty());
    // SQLite by default creates a file it is asked to open, so this checks that the reads above
    // did not leave an empty database in place of the copy.
    EXPECT_FALSE(platform::Sandbox::fileExists(BaseQueueDao::databasePath()));
}

}  // namespace
}  // namespace paperlark
