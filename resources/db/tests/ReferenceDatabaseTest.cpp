/*
 * Checks the contents of the built reference database: its table layout, the links between rows,
 * and the searches run over it. The fixture opens the file read-only for each test, and its
 * helpers turn a name into the id stored in the file, so expected rows are built from names and
 * not from fixed numbers. Most link checks count the rows that break a rule and expect zero. The
 * search tests run queries with bound patterns and look for known names in the answers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "TestDatabase.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

// Ids pass between queries as text. SQLite converts a bound text when it is compared with a
// numeric column, so the result of cityId or provinceId can be bound straight into the next query.
class ReferenceDatabaseTest : public ::testing::Test {
protected:
    TestDatabase db{builtDatabasePath("userInfo.db")};

    // For queries that yield a single number. A failed query gives an empty text, on which
    // std::stoi throws, so it ends the test instead of passing as a count of zero.
    int count(const std::string& sql, const std::vector<std::string>& args = {}) {
        return std::stoi(db.value(sql, args));
    }
    // An unknown name gives an empty text, not an error, here and in provinceId.
    std::string cityId(const std::string& name) { return db.value("SELECT _id FROM city WHERE CityName = ?", {name}); }
    std::string provinceId(const std::string& name) {
        return db.value("SELECT _id FROM province WHERE provinceName = ?", {name});
    }
    // The pattern of the medical-school searches: each blank matches any run of characters.
    static std::string schoolPattern(std::string text) {
        std::string out;
        // Going byte by byte is fine for Chinese text, because no byte of a multi-byte UTF-8
        // character equals a blank. "复旦 医学" becomes "%复旦%%医学%", where the doubled sign matches
        // just what a single one would.
        for (char c : text) out += c == ' ' ? std::string("%%") : std::string(1, c);
        return "%" + out + "%";
    }
};

TEST_F(ReferenceDatabaseTest, EveryTableHasItsColumnsInOrder) {
    struct Case {
        std::string table;
        std::vector<std::string> columns;
    };
    const std::vector<Case> cases = {
        {"province", {"_id", "provinceName"}},
        {"city", {"_id", "CityName", "ProvinceId"}},
        {"hospital", {"_id", "HospitalName", "OtherHospitalName", "CityId"}},
        {"college", {"_id", "collegeName", "OtherCollegeName", "ProvinceId"}},
        {"mediacalspeciality", {"id", "tagName", "parentid", "orderno"}},
        {"position", {"id", "tagname", "orderno"}},
        {"universityspeciality", {"id", "tagname", "orderno"}},
        {"degree", {"id", "tagname", "orderno"}},
    };
    ASSERT_TRUE(db.isOpen());
    for (const auto& c : cases) {
        EXPECT_THAT(db.column("SELECT name FROM pragma_table_info(?) ORDER BY cid", {c.table}),
                    ElementsAreArray(c.columns))
            << c.table;
    }
    // The build's staging tables stay out of the shipped file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), static_cast<int>(cases.size()));
}

TEST_F(ReferenceDatabaseTest, ThirtyFourProvincialDivisionsEachWithCities) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM province"), 34);
    // Together with the row count this rules out repeated names, and null names too, since
    // COUNT(DISTINCT) skips nulls.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT provinceName) FROM province"), 34);
    for (const char* name :
         {"北京市", "上海市", "天津市", "重庆市", "河北省", "四川省", "广东省", "内蒙古自治区", "广西壮族自治区",
          "西藏自治区", "宁夏回族自治区", "新疆维吾尔自治区", "台湾省", "香港特别行政区", "澳门特别行政区"})
        EXPECT_FALSE(provinceId(name).empty()) << name;
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM province p WHERE NOT EXISTS (SELECT 1 FROM city c WHERE c.ProvinceId = p._id)"), 0);
}

TEST_F(ReferenceDatabaseTest, CitiesEachBelongToAProvince) {
    EXPECT_GE(count("SELECT COUNT(*) FROM city"), 150);
    // The left join keeps a city whose province is absent and fills p._id with null, so this
    // counts cities with a null or dangling ProvinceId.
    EXPECT_EQ(count("SELECT COUNT(*) FROM city c LEFT JOIN province p ON p._id = c.ProvinceId WHERE p._id IS NULL"), 0);
    // A municipality lists itself.
    EXPECT_EQ(db.value("SELECT ProvinceId FROM city WHERE CityName = '北京市'"), provinceId("北京市"));
}

TEST_F(ReferenceDatabaseTest, HospitalsEachInACityAndFoundByTheirFullName) {
    // A hospital has one row for each search name, so hospitals are counted by distinct full name
    // and not by row.
    EXPECT_GE(count("SELECT COUNT(DISTINCT HospitalName) FROM hospital"), 300);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hospital h LEFT JOIN city c ON c._id = h.CityId WHERE c._id IS NULL"), 0);
    // Opening the picker searches with the chosen full name, so every hospital carries it as a search name.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT HospitalName) FROM hospital h WHERE NOT EXISTS "
                    "(SELECT 1 FROM hospital o WHERE o.HospitalName = h.HospitalName AND o.OtherHospitalName = "
                    "h.HospitalName)"),
              0);
    // A name stands for one hospital in one city.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT HospitalName FROM hospital GROUP BY HospitalName "
                    "HAVING COUNT(DISTINCT CityId) > 1)"),
              0);
    // Trimming makes a name of blanks count as empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM hospital WHERE trim(HospitalName) = '' OR trim(OtherHospitalName) = ''"), 0);
}

TEST_F(ReferenceDatabaseTest, MedicalSchoolsEachInAProvince) {
    EXPECT_GE(count("SELECT COUNT(DISTINCT collegeName) FROM college"), 60);
    EXPECT_EQ(count("SELECT COUNT(*) FROM college c LEFT JOIN province p ON p._id = c.ProvinceId WHERE p._id IS NULL"),
              0);
    // The same rule as for hospitals: each school must have a row whose search name is its full
    // name, or searching by that name could miss it.
    EXPECT_EQ(
        count("SELECT COUNT(DISTINCT collegeName) FROM college c WHERE NOT EXISTS "
              "(SELECT 1 FROM college o WHERE o.collegeName = c.collegeName AND o.OtherCollegeName = c.collegeName)"),
        0);
}

TEST_F(ReferenceDatabaseTest, SpecialtyTreeHasTwoOrderedLevelsUnder1532) {
    auto top = db.rows("SELECT id, tagName FROM mediacalspeciality WHERE parentid = 1532 ORDER BY orderno");
    // Stops the test here when the list is too short, because top[0] is read next.
    ASSERT_GE(top.size(), 10u);
    EXPECT_EQ(top[0][1], "内科");
    int childless = 0;
    std::set<std::string> names;
    for (const auto& parent : top) {
        names.insert(parent[1]);
        auto orders =
            db.column("SELECT orderno FROM mediacalspeciality WHERE parentid = ? ORDER BY orderno", {parent[0]});
        // Some top-level specialties may have no children. They are counted, and at least one is
        // required below, so that case stays present in the data.
        if (orders.empty()) ++childless;
        // Sibling order numbers are distinct, so the wheel order is fixed.
        EXPECT_EQ(std::set<std::string>(orders.begin(), orders.end()).size(), orders.size()) << parent[1];
        // A child that is itself a parent would add a third level, so each child must have no rows
        // beneath it.
        for (const auto& child : db.column("SELECT id FROM mediacalspeciality WHERE parentid = ?", {parent[0]}))
            EXPECT_EQ(count("SELECT COUNT(*) FROM mediacalspeciality WHERE parentid = ?", {child}), 0)
                << "third level under " << parent[1];
    }
    // A name used twice at the top level would make the set smaller than the list.
    EXPECT_EQ(names.size(), top.size());
    EXPECT_GE(childless, 1);
    EXPECT_THAT(
        db.column("SELECT tagName FROM mediacalspeciality WHERE parentid = "
                  "(SELECT id FROM mediacalspeciality WHERE parentid = 1532 AND tagName = '内科') ORDER BY orderno"),
        Contains("心血管内科"));
    // Every row but the root hangs under the root or under a top-level row.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM mediacalspeciality s WHERE s.id <> 1532 AND s.parentid <> 1532 AND NOT EXISTS "
              "(SELECT 1 FROM mediacalspeciality p WHERE p.id = s.parentid AND p.parentid = 1532)"),
        0);
}

TEST_F(ReferenceDatabaseTest, FlatListsComeInOrderWithPositiveIds) {
    struct Case {
        std::string table;
        std::vector<std::string> leading;
    };
    const std::vector<Case> cases = {
        {"position", {"主任医师", "副主任医师", "主治医师", "住院医师", "医师"}},
        {"universityspeciality", {"临床医学", "基础医学", "口腔医学", "预防医学", "药学", "护理学", "中医学"}},
        {"degree", {"中专", "大专", "本科", "硕士", "博士"}},
    };
    for (const auto& c : cases) {
        // A table name cannot be bound as an argument, so it is joined into the text; it comes
        // from the fixed cases above.
        auto names = db.column("SELECT tagname FROM " + c.table + " ORDER BY orderno");
        // Must stop the test when the list is short, since the next step takes an iterator
        // leading.size() places in. Longer lists pass, as only their first entries are fixed.
        ASSERT_GE(names.size(), c.leading.size()) << c.table;
        EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + c.leading.size()),
                    ElementsAreArray(c.leading))
            << c.table;
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table + " WHERE id <= 0"), 0) << c.table;
    }
}

TEST_F(ReferenceDatabaseTest, ProvinceCitiesAndCityHospitals) {
    auto cities = db.rows(
        "SELECT c.CityName, c._id, p.provinceName, p._id FROM city c JOIN province p "
        "ON p._id = c.ProvinceId WHERE c.ProvinceId = ?",
        {provinceId("四川省")});
    ASSERT_FALSE(cities.empty());
    EXPECT_EQ(cities[0], (TestDatabase::Row{"成都市", cityId("成都市"), "四川省", provinceId("四川省")}));

    auto hospitals = db.rows(
        "SELECT DISTINCT h.HospitalName, c._id, c.CityName, c.ProvinceId FROM hospital h "
        "JOIN city c ON c._id = h.CityId WHERE h.CityId = ?",
        {cityId("成都市")});
    EXPECT_THAT(hospitals,
                Contains(TestDatabase::Row{"四川大学华西医院", cityId("成都市"), "成都市", provinceId("四川省")}));
    // One row per hospital although each has several search names.
    std::set<std::string> names;
    // The insert reports false for a name already in the set, so a repeated hospital fails and is
    // printed.
    for (const auto& row : hospitals) EXPECT_TRUE(names.insert(row[0]).second) << row[0];
}

TEST_F(ReferenceDatabaseTest, KeywordSearchesMatchShortNames) {
    struct Case {
        std::string keyword;
        std::string hospital;
        std::string city;
    };
    // A keyword need not be part of the full name: "301" does not occur in "中国人民解放军总医院", so that
    // case passes only through a separate search name.
    const std::vector<Case> cases = {
        {"协和", "北京协和医院", "北京市"},        {"华西", "四川大学华西医院", "成都市"},
        {"湘雅", "中南大学湘雅医院", "长沙市"},    {"瑞金医院", "上海交通大学医学院附属瑞金医院", "上海市"},
        {"301", "中国人民解放军总医院", "北京市"}, {"复旦大学附属中山医院", "复旦大学附属中山医院", "上海市"},
    };
    // The match is on the search name but the full name is returned. Several search names of one
    // hospital can match one keyword, and DISTINCT folds them into one row.
    const std::string sql = "SELECT DISTINCT HospitalName, CityId FROM hospital WHERE OtherHospitalName LIKE ?";
    for (const auto& c : cases) {
        auto found = db.rows(sql, {"%" + c.keyword + "%"});
        EXPECT_THAT(found, Contains(TestDatabase::Row{c.hospital, cityId(c.city)})) << c.keyword;
        std::set<TestDatabase::Row> distinct(found.begin(), found.end());
        EXPECT_EQ(distinct.size(), found.size()) << c.keyword;
    }
    EXPECT_TRUE(db.rows(sql, {"%不存在的医院名称%"}).empty());
    // A quotation mark is only text to the bound pattern.
    EXPECT_TRUE(db.rows(sql, {"%协和' OR '1'='1%"}).empty());
}

TEST_F(ReferenceDatabaseTest, HospitalSearchScopedToAProvince) {
    // Hospitals store only their city, so the province is reached through the join. "协和" also
    // matches "北京协和医院", which the province condition must drop to leave exactly one name.
    auto found = db.column(
        "SELECT DISTINCT HospitalName FROM hospital JOIN city ON hospital.CityId = city._id "
        "WHERE city.ProvinceId = ? AND OtherHospitalName LIKE ?",
        {provinceId("湖北省"), "%协和%"});
    EXPECT_THAT(found, ElementsAre("华中科技大学同济医学院附属协和医院"));
}

TEST_F(ReferenceDatabaseTest, SchoolSearchesTreatBlanksAsAnyRun) {
    const std::string all = "SELECT DISTINCT collegeName, ProvinceId FROM college WHERE OtherCollegeName LIKE ?";
    EXPECT_THAT(db.rows(all, {schoolPattern("复旦 医学")}),
                Contains(TestDatabase::Row{"复旦大学上海医学院", provinceId("上海市")}));
    // Without a blank the letters must stand together; "中山医" is found inside "中山大学中山医学院".
    EXPECT_THAT(db.rows(all, {schoolPattern("中山医")}),
                Contains(TestDatabase::Row{"中山大学中山医学院", provinceId("广东省")}));
    // Words only match in the order typed.
    EXPECT_THAT(db.rows(all, {schoolPattern("医学 复旦")}),
                Not(Contains(TestDatabase::Row{"复旦大学上海医学院", provinceId("上海市")})));

    // Only the pattern is bound here; the province id is read from the database and joined into
    // the text. An empty id would leave a statement that cannot be prepared, which TestDatabase
    // records as a failure.
    const std::string inProvince =
        "select distinct (collegeName),ProvinceId from college where college.ProvinceId=" + provinceId("北京市") +
        " and college.OtherCollegeName like ?";
    auto beijing = db.column(inProvince, {schoolPattern("北京")});
    EXPECT_THAT(beijing, Contains("北京大学医学部"));
    EXPECT_THAT(beijing, Not(Contains("天津医科大学")));
    // The two characters of "首医" are not adjacent in "首都医科大学", so this match needs a short search
    // name, and no other school in the province may share it.
    EXPECT_THAT(db.column(inProvince, {schoolPattern("首医")}), ElementsAre("首都医科大学"));

    auto sichuan = db.rows(
        "SELECT DISTINCT c.collegeName, p.provinceName, p._id FROM college c JOIN province p "
        "ON p._id = c.ProvinceId WHERE c.ProvinceId = ?",
        {provinceId("四川省")});
    EXPECT_THAT(sichuan, Contains(TestDatabase::Row{"四川大学华西医学中心", "四川省", provinceId("四川省")}));
}
