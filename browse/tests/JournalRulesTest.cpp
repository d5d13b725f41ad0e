// The journal screens' rules that need no screen: update badges, the opened-journal list, the row
// texts of the catalogue and the article rows' measures.
#include <gtest/gtest.h>

#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTJournalViewController.h"

using namespace paperlark;
using platform::Json;

namespace {

// Shortens the calls below. An empty optional means that no badge is shown, which is different
// from a badge reading "0".
std::optional<std::string> badge(const Json& item, const Json& read, std::optional<std::string> period) {
    return NTJournalViewController::badgeFor(item, read, period);
}

TEST(JournalBadgeTest, ANeverOpenedJournalShowsTheServersCount) {
    const Json none = nullptr;
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", "3"}}, none, "20131214"), "3");
    // An empty list counts as never opened, just as null does, and a numeric count gives the same
    // text as a string would.
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", 12}}, Json::array(), "20131214"), "12");
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", "0"}}, none, std::nullopt), "0");
    EXPECT_EQ(badge({{"itemID", "7"}}, none, "1"), std::nullopt) << "a missing count shows no badge";
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", nullptr}}, none, "1"), std::nullopt) << "nor does null";
}

TEST(JournalBadgeTest, OpenedInThisPeriodShowsOnlyWhatIsNew) {
    // Journal 8 comes first and has another count, so the entry must be found by its id. Journal 7
    // is stored with a numeric id while the item has it as text, and the two must still match.
    const Json read = Json::array({{{"itemID", "8"}, {"time", "20131214"}, {"updateNum", "1"}},
                                   {{"itemID", 7}, {"time", "20131214"}, {"updateNum", "5"}}});
    struct Case {
        Json count;
        std::string shown;
    };
    // The badge is the server's count less the recorded 5: "8" gives 3 and 5 gives 0. A count of 2
    // would give -3 and is held at 0.
    const Case cases[] = {{"8", "3"}, {5, "0"}, {"2", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", c.count}}, read, "20131214"), c.shown) << c.count.dump();
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", "8"}}, read, "20131215"), "8") << "another period: the whole count";
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", "8"}}, read, "20131214 08:00"), "3")
        << "texts starting with the same integer are one period";
    // Neither side has a date here. Both read as 0, so they fall in the same period and 8 - 5 = 3
    // is shown.
    const Json undated = Json::array({{{"itemID", "7"}, {"updateNum", "5"}}});
    EXPECT_EQ(badge({{"itemID", "7"}, {"updateNum", "8"}}, undated, std::nullopt), "3") << "no time reads as 0";
}

// An entry is the same only if id, time and count all agree; otherwise the old entry for that
// journal goes and the new one is added at the end. So the list holds one entry for each journal,
// the latest change last.
TEST(JournalBadgeTest, OpeningRecordsOncePerPeriodAndCount) {
    const Json a{{"itemID", "7"}, {"time", "1"}, {"updateNum", "5"}};
    const Json b{{"itemID", "8"}, {"time", "1"}, {"updateNum", "2"}};
    // A null list, as before anything was opened, starts a new array.
    Json list = NTJournalViewController::recordOpening(nullptr, a);
    ASSERT_EQ(list, Json::array({a}));
    list = NTJournalViewController::recordOpening(list, b);
    EXPECT_EQ(NTJournalViewController::recordOpening(list, a), Json::array({a, b})) << "unchanged: stays in place";
    const Json changed{{"itemID", 7}, {"time", "1"}, {"updateNum", "6"}};
    // The result is not assigned back, so this check and the next both start from the same two
    // entries. The numeric id 7 replaces the entry stored under the text "7".
    EXPECT_EQ(NTJournalViewController::recordOpening(list, changed), Json::array({b, changed}));
    const Json later{{"itemID", "7"}, {"time", "2"}, {"updateNum", "5"}};
    EXPECT_EQ(NTJournalViewController::recordOpening(list, later), Json::array({b, later}));
}

TEST(JournalCatalogueTextTest, CountsAndImpactFactors) {
    EXPECT_EQ(JournalAllViewController::subscribersText({{"subscibe", 12}}), "已有12人订阅");
    EXPECT_EQ(JournalAllViewController::subscribersText({{"subscibe", "88"}}), "已有88人订阅");
    // A null or absent count gives an empty text, not a claim of 0 subscribers.
    EXPECT_EQ(JournalAllViewController::subscribersText({{"subscibe", nullptr}}), "");
    EXPECT_EQ(JournalAllViewController::subscribersText(Json::object()), "");
    EXPECT_EQ(JournalAllViewController::impactText({{"impact_f_forIOS", "2.5"}}), "影响因子 2.5");
    // The service can send the word "null" as text; it must not be printed as a factor.
    EXPECT_EQ(JournalAllViewController::impactText({{"impact_f_forIOS", "null"}}), std::nullopt);
    EXPECT_EQ(JournalAllViewController::impactText(Json::object()), std::nullopt);
}

TEST(JournalArticleRowTest, ThumbnailAddressAndCrop) {
    const Json row{{"attachList", Json::array({{{"attachtype", "pdf"}, {"attachpath", "x.pdf"}},
                                               {{"attachtype", "image"}, {"attachpath", "a/b.jpg"}}})}};
    // The pdf in front is skipped, and the small copy's suffix is added to the picture's path.
    EXPECT_EQ(JournalListViewController::thumbnailAddress(row), "a/b.jpg.m.jpg");
    EXPECT_EQ(JournalListViewController::thumbnailAddress(Json::object()), "");
    using platform::Rect;
    // Each crop is centred in its picture and stays inside it. For 200 by 300 the middle is at 2.5
    // + 195 / 2 = 100 across and 75 + 150 / 2 = 150 down, half of each side.
    EXPECT_EQ(JournalListViewController::thumbnailCrop({200, 300}), Rect(2.5f, 75, 195, 150));
    EXPECT_EQ(JournalListViewController::thumbnailCrop({300, 100}), Rect(75, 0, 150, 100));
    EXPECT_EQ(JournalListViewController::thumbnailCrop({90, 120}), Rect(0, 30, 90, 60));
}

TEST(JournalArticleRowTest, RowHeightCapsTheTitleAtSixty) {
    const Json shortRow{{"itemName", "短标题"}};
    // Mixes long runs of letters without a space with Chinese text, so the title far exceeds the
    // limit whichever way it wraps. With 60 points for the title, 50 remain for the rest of the
    // row.
    const Json longRow{{"itemName", std::string(40, 'x') + " " + std::string(200, 'y') +
                                        " 很长的标题很长的标题很长的标题"
                                        "很长的标题很长的标题很长的标题"}};
    EXPECT_LT(JournalListViewController::rowHeightFor(shortRow, 320), 80);
    EXPECT_EQ(JournalListViewController::rowHeightFor(longRow, 320), 110);
}

}  // namespace
