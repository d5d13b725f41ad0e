/*
 * Drives the picker without a screen: a test opens it with a label's text, chooses rows, types and
 * goes back, then reads the rows, titles and button states that result. Hospital mode goes from
 * provinces to cities to hospitals, while university mode goes from provinces straight to schools.
 * A choice that leads one level down returns nullopt; a choice that ends the picking returns the
 * name. The tests tell the level by the keys of the first row: Pid for provinces, Cid for cities,
 * CityId for hospitals and PCid for schools. The picker keeps its level between calls, so the
 * order of the steps matters.
 */
#include "ReferenceFixture.h"
#include "usercenter/HospitalPicker.h"

using namespace paperlark;
using platform::Json;

class HospitalPickerTest : public screentest::ReferenceTest {};

TEST_F(HospitalPickerTest, ProvinceCityHospitalAndBackUp) {
    HospitalPicker picker(HospitalPicker::Mode::Hospital);
    picker.open("输入所在医院");
    // A lower bound is enough here, but the tests do rely on the order of the provinces, because
    // they choose them by index.
    ASSERT_GE(picker.rows().size(), 31u);
    EXPECT_EQ(picker.rowName(0), "北京市");
    EXPECT_FALSE(picker.leftButtonShown());
    EXPECT_EQ(picker.placeholder(), "搜索医院");

    const auto hebei = 2u;  // 河北省
    EXPECT_EQ(picker.choose(hebei), std::nullopt);
    EXPECT_TRUE(picker.rows().front().contains("Cid"));
    EXPECT_EQ(picker.leftButtonTitle(), "河北省");
    EXPECT_EQ(picker.placeholder(), "搜索河北省的医院");
    // Read before choosing, since choose() replaces the rows this name comes from.
    const std::string city = picker.rowName(0);
    EXPECT_EQ(picker.choose(0), std::nullopt);
    ASSERT_FALSE(picker.rows().empty());
    EXPECT_TRUE(picker.rows().front().contains("CityId"));
    EXPECT_EQ(picker.leftButtonTitle(), city);

    picker.back();  // the city's hospitals -> the province's cities
    EXPECT_TRUE(picker.rows().front().contains("Cid"));
    EXPECT_EQ(picker.leftButtonTitle(), "河北省");
    picker.back();  // the cities -> the provinces
    EXPECT_TRUE(picker.rows().front().contains("Pid"));
    EXPECT_FALSE(picker.leftButtonShown());

    EXPECT_EQ(picker.choose(0), std::nullopt);  // 北京市
    EXPECT_EQ(picker.choose(0), std::nullopt);  // the city 北京市
    // The third choice is a hospital, so choose() returns a name for the first time on this path.
    EXPECT_EQ(picker.choose(0), "北京协和医院");
    // Walking down through a city leaves cityName() empty; opening with a label that matches one
    // hospital is what fills it.
    EXPECT_EQ(picker.cityName(), "");
}

TEST_F(HospitalPickerTest, SearchesRunOnTheLevelShownAndClearingReturnsToIt) {
    HospitalPicker picker(HospitalPicker::Mode::Hospital);
    picker.open("");
    picker.textChanged("协和");  // all provinces
    ASSERT_EQ(picker.rows().size(), 3u);
    // Search results carry a search mark that tells them from the rows of a level.
    for (const auto& row : picker.rows()) EXPECT_EQ(row["search"], "1");
    EXPECT_FALSE(picker.rightButtonSelected());
    picker.textChanged("");
    EXPECT_EQ(picker.rowName(0), "北京市");

    picker.choose(16);  // 湖北省
    picker.textChanged("协和");
    // The same word found three hospitals over all provinces and finds one here, so the search is
    // limited to the chosen province.
    ASSERT_EQ(picker.rows().size(), 1u);
    EXPECT_EQ(picker.rowName(0), "华中科技大学同济医学院附属协和医院");
    // The index and the id differ: the province at row 16 has the id 17, and ids are compared as
    // strings.
    EXPECT_EQ(picker.rows()[0]["ProvinceId"], "17");
    picker.textChanged("协和x");
    EXPECT_TRUE(picker.rows().empty());
    // The right button is selected when a search found nothing, which is when the typed text may
    // be used as the name.
    EXPECT_TRUE(picker.rightButtonSelected());
    picker.textChanged("");  // back to the province's cities
    EXPECT_TRUE(picker.rows().front().contains("Cid"));
    EXPECT_FALSE(picker.rightButtonSelected());

    // A search result is chosen at once.
    picker.textChanged("协和");
    EXPECT_EQ(picker.choose(0), "华中科技大学同济医学院附属协和医院");

    // Nothing found: the typed text names the hospital; quotes are plain text.
    picker.open("");
    picker.textChanged("某'); DROP TABLE hospital;--");
    EXPECT_TRUE(picker.rightButtonSelected());
    EXPECT_EQ(picker.confirm("某'); DROP TABLE hospital;--"), "某'); DROP TABLE hospital;--");
    picker.open("");
    // The full list of provinces shows that the text typed before left the table as it was.
    EXPECT_GE(picker.rows().size(), 31u);
    picker.textChanged("协和");
    // This search has results, so the typed text is not taken as a name and a row must be chosen
    // instead.
    EXPECT_EQ(picker.confirm("协和"), std::nullopt);
}

TEST_F(HospitalPickerTest, OpeningWithTheLabelsText) {
    HospitalPicker picker(HospitalPicker::Mode::Hospital);
    // The label is only part of the full name 中国医学科学院阜外医院, so the match is by part of the name.
    picker.open("阜外医院");  // exactly one hospital: the hospitals of its city
    EXPECT_EQ(picker.cityName(), "北京市");
    EXPECT_EQ(picker.placeholder(), "搜索北京市的医院");
    EXPECT_EQ(picker.initialSearchText(), "阜外医院");
    ASSERT_GT(picker.rows().size(), 1u);
    EXPECT_TRUE(picker.rows().front().contains("CityId"));
    // Without the search mark these are the rows of the city itself, not the result that led
    // there.
    EXPECT_FALSE(picker.rows().front().contains("search"));
    bool listed = false;
    for (std::size_t i = 0; i < picker.rows().size(); ++i)
        listed = listed || picker.rowName(i) == "中国医学科学院阜外医院";
    EXPECT_TRUE(listed);
    EXPECT_FALSE(picker.rightButtonSelected());
    // A copy, because the next call may refill the picker's own rows.
    const auto city = picker.rows();
    picker.textChanged("");  // cleared: the same city's hospitals
    EXPECT_EQ(picker.rows(), city);
    picker.open("协和");  // several
    EXPECT_EQ(picker.rows().size(), 3u);
    // Several matches point to no single city, so the results themselves are listed and there is
    // no level to go back to.
    EXPECT_TRUE(picker.rows().front().contains("id"));
    EXPECT_FALSE(picker.leftButtonShown());
    picker.open("没有这家医院");  // found nowhere: the provinces; closing keeps the label as it was
    EXPECT_EQ(picker.rowName(0), "北京市");
    EXPECT_FALSE(picker.leftButtonShown());
    // Text that comes from the label does not count as a search, so confirm() gives nothing here.
    // The same text passed to textChanged() below does count and is returned.
    EXPECT_FALSE(picker.rightButtonSelected());
    EXPECT_EQ(picker.confirm("没有这家医院"), std::nullopt);
    picker.open("没有这家医院");
    picker.textChanged("没有这家医院");  // searched for: nothing, so the name may be kept as typed
    EXPECT_TRUE(picker.rows().empty());
    EXPECT_TRUE(picker.rightButtonSelected());
    EXPECT_EQ(picker.confirm("没有这家医院"), "没有这家医院");
}

TEST_F(HospitalPickerTest, UniversityModeBrowsesProvincesAndSchools) {
    HospitalPicker picker(HospitalPicker::Mode::University);
    picker.open("输入就读医学院");
    EXPECT_EQ(picker.placeholder(), "搜索的医学院");
    // One step from a province already reaches the schools, as this mode has no city level.
    EXPECT_EQ(picker.choose(0), std::nullopt);  // 北京市
    EXPECT_EQ(picker.leftButtonTitle(), "北京市");
    EXPECT_EQ(picker.placeholder(), "搜索北京市的医学院");
    EXPECT_TRUE(picker.rows().front().contains("PCid"));
    picker.textChanged("协和");
    ASSERT_EQ(picker.rows().size(), 1u);
    EXPECT_EQ(picker.rowName(0), "北京协和医学院");
    picker.textChanged("");
    EXPECT_TRUE(picker.rows().front().contains("PCid"));
    picker.back();
    EXPECT_EQ(picker.rowName(0), "北京市");
    EXPECT_EQ(picker.placeholder(), "搜索医学院");
    picker.textChanged("北 医");  // a blank matches any run of characters, over every province
    ASSERT_FALSE(picker.rows().empty());
    EXPECT_EQ(picker.choose(0), "北京大学医学部");

    picker.open("北京大学医学部");  // the schools of its province
    EXPECT_EQ(picker.cityName(), "北京市");
    EXPECT_GT(picker.rows().size(), 1u);
    EXPECT_TRUE(picker.rows().front().contains("PCid"));
}
