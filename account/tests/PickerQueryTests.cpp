/*
 * Queries the picker data for provinces, cities, hospitals, universities, specialties and wheel
 * lists, and pins row contents, order and the difference between an empty list and no result. A
 * test asks the fixture's DAO for optional rows, asserts that they exist before it indexes them,
 * and often reduces them to names for comparison. Hospital keywords run from a table of cases,
 * where a null hit stands for no result. The last test drops tables on disk and has the reference
 * connection reopened before it queries again.
 */
#include <set>

#include "UserCentreTest.h"
#include "account/UBaseQueueDao.h"

namespace paperlark::testing {
namespace {

using Json = platform::Json;

class PickerQueryTest : public UserCentreTest {
protected:
    std::shared_ptr<UBaseQueueDao> dao = UBaseQueueDao::init();

    // Keeps row order and duplicates, so callers can compare sequences or detect repeats. A
    // missing result also gives an empty list, so a test that must tell the two apart asserts the
    // optional first.
    static std::vector<std::string> names(const std::optional<UBaseQueueDao::Rows>& rows) {
        std::vector<std::string> result;
        if (rows) {
            for (const auto& row : *rows) result.push_back(row["name"].get<std::string>());
        }
        return result;
    }
    static bool contains(const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
};

// Ids go into the queries as numbers but come back as text, 1901 as "1901", so the expected rows
// below hold strings.
constexpr long long kGuangdong = 19;
constexpr long long kGuangzhou = 1901;

TEST_F(PickerQueryTest, ProvincesAreTheThirtyFourDivisions) {
    const auto rows = dao->getHospitalProvince();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 34u);
    // Comparing the whole object also fails on an extra column or on an id returned as a number,
    // because JSON 1 and "1" are not equal.
    EXPECT_EQ((*rows)[0], (Json{{"name", "北京市"}, {"Pid", "1"}}));
}

TEST_F(PickerQueryTest, AProvincesCitiesCarryTheProvince) {
    const auto rows = dao->getHospitalCityByKeyword(kGuangdong);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 21u);
    EXPECT_EQ((*rows)[0], (Json{{"name", "广州市"}, {"Cid", "1901"}, {"PCName", "广东省"}, {"ProvinceId", "19"}}));
    // An id without cities gives a false optional, not an engaged empty list.
    EXPECT_FALSE(dao->getHospitalCityByKeyword(9999));
}

TEST_F(PickerQueryTest, ACitysHospitalsComeOnceEach) {
    const auto rows = dao->getHospital(kGuangzhou);
    ASSERT_TRUE(rows);
    const auto list = names(rows);
    // A set drops repeats, so equal sizes prove that no hospital is listed twice. A query that
    // returned one row per alias would make the list longer than the set.
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
    EXPECT_TRUE(contains(list, "中山大学附属第一医院"));
    EXPECT_EQ((*rows)[0]["CityId"], "1901");
    EXPECT_EQ((*rows)[0]["PCName"], "广州市");
    EXPECT_EQ((*rows)[0]["ProvinceId"], "19");
    EXPECT_FALSE(dao->getHospital(0));
}

// The name becomes the suffix of the generated test, so it has to be unique and made of plain
// letters or digits.
struct KeywordCase {
    const char* name;
    const char* keyword;
    const char* expectedHit;  // nullptr: nothing
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the bytes of the struct.
void PrintTo(const KeywordCase& c, std::ostream* os) {
    *os << c.name;
}

class HospitalKeywordTest : public PickerQueryTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(HospitalKeywordTest, MatchesTheSearchableNames) {
    const auto rows = dao->getHospitalByKeyword(GetParam().keyword);
    // The early return also keeps the null pointer out of contains(), which would build a
    // std::string from it.
    if (!GetParam().expectedHit) {
        EXPECT_FALSE(rows);
        return;
    }
    ASSERT_TRUE(rows);
    const auto list = names(rows);
    EXPECT_TRUE(contains(list, GetParam().expectedHit));
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
    for (const auto& row : *rows) EXPECT_FALSE(row["id"].get<std::string>().empty());
}

// Alias expects a hospital whose returned name does not contain the keyword, so the match has to
// come from another searchable name. Quote would match every row if its text were pasted into the
// SQL; taken as a plain value it matches nothing.
INSTANTIATE_TEST_SUITE_P(Cases, HospitalKeywordTest,
                         ::testing::Values(KeywordCase{"Alias", "中山一院", "中山大学附属第一医院"},
                                           KeywordCase{"Part", "协和", "北京协和医院"},
                                           KeywordCase{"Empty", "", nullptr},
                                           KeywordCase{"NoMatch", "不存在的医院", nullptr},
                                           KeywordCase{"Quote", "协和' OR '1'='1", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerQueryTest, UniversitiesOfAProvinceComeOnceEach) {
    const auto rows = dao->getUniversity(kGuangdong);
    ASSERT_TRUE(rows);
    const auto list = names(rows);
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
    EXPECT_TRUE(contains(list, "南方医科大学"));
    EXPECT_EQ((*rows)[0]["PCName"], "广东省");
    EXPECT_EQ((*rows)[0]["PCid"], "19");
}

TEST_F(PickerQueryTest, UniversityKeywordBlankMatchesAnythingBetween) {
    // An empty keyword has to be turned away before the LIKE match, since a pattern of percent
    // signs alone would fit every name.
    EXPECT_FALSE(dao->getUniversityByKeyword(""));
    // The blank turns into two percent signs, which let any text or none stand between the parts.
    // 首都医科大学 fits with 医科 in the gap, while the reversed keyword below finds nothing because the
    // order of the parts counts.
    EXPECT_EQ(UBaseQueueDao::searchPattern("首都 大学"), "%首都%%大学%");
    const auto rows = dao->getUniversityByKeyword("首都 大学");
    ASSERT_TRUE(rows);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"首都医科大学"}));
    EXPECT_EQ((*rows)[0]["id"], "1");
    EXPECT_FALSE(dao->getUniversityByKeyword("大学 首都"));
}

TEST_F(PickerQueryTest, ScopedHospitalSearchAttachesTheScopeValues) {
    // After the keyword come pairs of value and key, value first, which are attached to the rows
    // found. For the city call, "1901" with "CityId", "19" with "ProvinceId" and "1" with "search"
    // give the object compared below.
    const auto all =
        dao->searchHospitalOnHosList(PickerScope::all(), "中山", "", "Pid", "", "ProvinceId", "1", "search");
    const auto province = dao->searchHospitalOnHosList(PickerScope::province(kGuangdong), "中山", "19", "Pid", "19",
                                                       "ProvinceId", "1", "search");
    const auto city = dao->searchHospitalOnHosList(PickerScope::city(kGuangzhou), "中山一院", "1901", "CityId", "19",
                                                   "ProvinceId", "1", "search");
    ASSERT_TRUE(all && province && city);
    EXPECT_GE(all->size(), province->size());
    EXPECT_EQ(names(city), (std::vector<std::string>{"中山大学附属第一医院"}));
    EXPECT_EQ((*city)[0],
              (Json{{"name", "中山大学附属第一医院"}, {"CityId", "1901"}, {"ProvinceId", "19"}, {"search", "1"}}));
    // The unscoped keyword search does find 协和, so here it is the city scope that leaves no row.
    EXPECT_FALSE(dao->searchHospitalOnHosList(PickerScope::city(kGuangzhou), "协和", "", "a", "", "b", "", "c"));
}

TEST_F(PickerQueryTest, ScopedUniversitySearch) {
    const auto rows = dao->SearchUniversity(PickerScope::province(kGuangdong), "南方 医科");
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0], (Json{{"name", "南方医科大学"}, {"PCid", "19"}}));
    // Universities carry a province id, so a city scope has to lead to its province: 1901 must
    // give the same rows as 19.
    const auto viaCity = dao->SearchUniversity(PickerScope::city(kGuangzhou), "南方 医科");
    ASSERT_TRUE(viaCity);
    EXPECT_EQ(*viaCity, *rows);
    EXPECT_FALSE(dao->SearchUniversity(PickerScope::province(1), "南方 医科"));
    EXPECT_TRUE(dao->SearchUniversity(PickerScope::all(), "南方 医科"));
}

TEST_F(PickerQueryTest, SpecialtyTreeInOrder) {
    const auto tree = dao->getSpecials();
    ASSERT_GE(tree.size(), 20u);
    EXPECT_EQ(tree[0]->tagid(), 1533);
    EXPECT_EQ(tree[0]->tagname(), "内科");
    ASSERT_TRUE(tree[0]->childs());
    ASSERT_GE(tree[0]->childs()->size(), 5u);
    EXPECT_EQ((*tree[0]->childs())[0]->tagname(), "心血管内科");
    EXPECT_EQ((*tree[0]->childs())[1]->tagname(), "呼吸与危重症医学科");
    // A second-level node has no child list at all, while a top node without children has an empty
    // one. Code that walks the tree must test for both.
    EXPECT_FALSE((*tree[0]->childs())[0]->childs());
    // Makes sure the data holds at least one top node with an empty list, so the loop's assertion
    // covers that case too.
    bool sawChildless = false;
    for (const auto& node : tree) {
        ASSERT_TRUE(node->childs());
        if (node->childs()->empty()) sawChildless = true;
    }
    EXPECT_TRUE(sawChildless);
}

TEST_F(PickerQueryTest, WheelListsInOrder) {
    const auto titles = dao->getTitles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles[0]->tagname(), "主任医师");
    EXPECT_EQ(titles[1]->tagname(), "副主任医师");
    EXPECT_FALSE(titles[0]->childs());
    EXPECT_FALSE(dao->getSubjects().empty());
    EXPECT_FALSE(dao->getRecords().empty());
}

TEST_F(PickerQueryTest, MissingTablesGiveEmptyWheelsAndNothing) {
    UBaseDao::sharedInstance();
    {
        // The inner scope ends this second connection before the reference connection is reopened.
        platform::Database db;
        ASSERT_TRUE(db.open(documents() + "/userInfo.db"));
        ASSERT_TRUE(db.executeScript("DROP TABLE position; DROP TABLE province;"));
    }
    UBaseDao::reopenReference();
    // A missing table shows differently by kind of query: the wheel getter returns an empty list,
    // the row query a false optional.
    EXPECT_TRUE(dao->getTitles().empty());
    EXPECT_FALSE(dao->getHospitalProvince());
}

}  // namespace
}  // namespace paperlark::testing
