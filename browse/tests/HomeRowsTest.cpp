/*
 * Checks the home page's row rules as plain functions of a JSON item, a width or a count, without
 * building a screen. Titles are grown character by character with the same text measuring the
 * platform offers, so the height checks sit exactly on the edges between one line and the next.
 * The remaining tests cover how many pick rows are shown and which attachments count as pictures,
 * including malformed items.
 */
#include <gtest/gtest.h>

#include "browse/HomeRows.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {
namespace {

using namespace platform;

constexpr float kScreen = 320;
constexpr float kLine = 16 * 1.193f;  // one line of the 16-point system font

// The longest run of one character that still fits `lines` lines at width, and one more.
std::pair<std::string, std::string> aroundLines(int lines, float width) {
    // Starts from the empty text and appends one whole character at a time, so the first result is
    // the last that fits and the second is the first that overflows. Both differ by a single
    // character, which places the test right on the wrapping edge.
    std::string text;
    const Font font = Font::systemFontOfSize(16);
    while (TextMetrics::numberOfLines(text + "心", font, width) <= lines) text += "心";
    return {text, text + "心"};
}

// The pdf is always there and comes first, so a row is not taken to have a picture merely because
// its attachment list is not empty.
Json article(const std::string& title, bool picture) {
    Json attachList = Json::array();
    attachList.push_back({{"attachtype", "pdf"}, {"attachpath", "http://127.0.0.1/a.pdf"}});
    if (picture) attachList.push_back({{"attachtype", "image"}, {"attachpath", "http://127.0.0.1/b.jpg"}});
    return {{"itemID", "1"}, {"itemName", title}, {"attachList", attachList}};
}

TEST(HomeRows, HeightsFollowTheTitleUpToThreeLines) {
    struct Case {
        const char* name;
        float width;   // the title's width in the row
        bool picture;  // left rows: a picture narrows the title
        bool left;
    };
    // The widths here must agree with those the rows use: 290, 210 and 280 points on a 320-point
    // screen. If a row's margins change, the edge texts no longer wrap where expected.
    const Case cases[] = {
        {"left, no picture", kScreen - 30, false, true},
        {"left, picture", kScreen - 110, true, true},
        {"right", kScreen - 40, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto height = [&](const std::string& title) {
            const Json item = article(title, c.picture);
            return c.left ? HomeRows::leftArticleRowHeight(item, kScreen)
                          : HomeRows::rightArticleRowHeight(item, kScreen);
        };
        const auto [oneLine, twoLines] = aroundLines(1, c.width);
        // A row is 50 points plus its title lines: 50 + 19.088 = 69.088 for one line.
        EXPECT_NEAR(height(oneLine), 50 + kLine, 0.01);
        EXPECT_NEAR(height(twoLines), 50 + 2 * kLine, 0.01);
        const auto [threeLines, fourLines] = aroundLines(3, c.width);
        // Three lines give 107.264, still under the limit; a fourth would pass it, and the height
        // stays at 110 however long the title grows.
        EXPECT_NEAR(height(threeLines), 50 + 3 * kLine, 0.01);
        EXPECT_FLOAT_EQ(height(fourLines), 110);
        EXPECT_FLOAT_EQ(height(fourLines + fourLines), 110);
        EXPECT_FLOAT_EQ(height(""), 50);
    }
}

TEST(HomeRows, PickRowsNeverReadPastTheList) {
    struct Case {
        long showNum, count, rows;
        bool more;
    };
    // The rows shown are never more than the list holds: asking for 10 of 7 gives 7. The "more"
    // row appears only while a further step would add rows, and 20 is the last step, so 20 of 30
    // shows no such row.
    const Case cases[] = {
        {2, 20, 2, true},    {10, 20, 10, true}, {20, 20, 20, false},  // the usual 2 -> 10 -> 20
        {2, 1, 1, false},    {10, 7, 7, false},  {10, 10, 10, false},  // short lists
        {20, 30, 20, false}, {2, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.showNum) + " of " + std::to_string(c.count));
        EXPECT_EQ(HomeRows::pickRowCount(c.showNum, c.count), c.rows);
        EXPECT_EQ(HomeRows::showsMoreRow(c.showNum, c.count), c.more);
    }
}

TEST(HomeRows, PicturesAndTheirSmallCopies) {
    Json item = {{"attachList",
                  {{{"attachtype", "pdf"}, {"attachpath", "http://h/f.pdf"}},
                   {{"attachtype", "image"}, {"attachpath", "http://h/p/b.jpg"}},
                   {{"attachtype", "sound"}, {"attachpath", "http://h/s.mp3"}},
                   {{"attachtype", "image"}, {"attachpath", "http://h/c.png"}}}}};
    // The pictures keep their order in the list; the pdf and the sound are passed over.
    EXPECT_EQ(HomeRows::pictureAddresses(item), (std::vector<std::string>{"http://h/p/b.jpg", "http://h/c.png"}));
    // The suffix is added to the whole address, so the first extension stays: "b.jpg" becomes
    // "b.jpg.m.jpg".
    EXPECT_EQ(HomeRows::thumbnailAddress("http://h/p/b.jpg"), "http://h/p/b.jpg.m.jpg");
    // Text in place of the list, or a null item, gives no pictures instead of an exception.
    EXPECT_TRUE(HomeRows::pictureAddresses(Json{{"attachList", "broken"}}).empty());
    EXPECT_TRUE(HomeRows::pictureAddresses(Json()).empty());
}

}  // namespace
}  // namespace paperlark
