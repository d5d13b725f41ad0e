/*
 * Checks text measuring and line breaking: line height, widths, wrapping, truncation, font names
 * and very long input. The wrapping cases use a 16-point font, where an ideograph is 16 points
 * wide and a line about 19.09 high, so a width of 100 holds six ideographs. A zero in a size
 * constraint leaves that dimension unlimited. Texts of a megabyte check that the results stay
 * right while the amount laid out stays bounded.
 */
#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

using namespace platform;

TEST(TextMetricsTest, LineHeightIsSizeTimes1193) {
    Font f = Font::systemFontOfSize(16);
    // 16 × 1.193 = 19.088, so the tolerance of 0.005 would catch a height rounded to a whole
    // point.
    EXPECT_NEAR(f.lineHeight(), 19.09f, 0.005f);
    EXPECT_NEAR(TextMetrics::sizeWithFont("心血管", f).height, 19.09f, 0.005f);
    EXPECT_NEAR(TextMetrics::sizeWithFont("心血管", f, {300, 0}).height, 19.09f, 0.005f);
}

TEST(TextMetricsTest, WidthsComeFromTheFontAndAreAdditiveForCjk) {
    Font f = Font::systemFontOfSize(16);
    float one = TextMetrics::widthOfLine("医", f);
    EXPECT_NEAR(one, 16.f, 0.01f);  // CJK ideographs are one em wide
    // Four ideographs come to 64 points, with nothing added or taken away between them.
    EXPECT_NEAR(TextMetrics::widthOfLine("医学文献", f), 4 * one, 0.01f);
    EXPECT_LT(TextMetrics::widthOfLine("il", f), TextMetrics::widthOfLine("WM", f));
    EXPECT_EQ(TextMetrics::widthOfLine("", f), 0.f);
}

TEST(TextMetricsTest, TextNeedsOneThreeOrFourLinesAtAWidth) {
    Font f = Font::systemFontOfSize(16);
    // The ideograph cases sit on both sides of a break: 18 fill three lines of six, and a 19th
    // opens a fourth.
    struct Case {
        const char* text;
        float width;
        int lines;
    } cases[] = {
        {"医学文献", 100, 1},
        {"医学文献阅读医学文献阅读医学文献阅读", 100, 3},  // 18 ideographs, 6 per line
        {"医学文献阅读医学文献阅读医学文献阅读医", 100, 4},
        {"The quick brown fox jumps over the lazy dog again", 120, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextMetrics::numberOfLines(c.text, f, c.width), c.lines) << c.text;
        Size s = TextMetrics::sizeWithFont(c.text, f, {c.width, 0});
        EXPECT_NEAR(s.height, c.lines * f.lineHeight(), 0.01f) << c.text;
        EXPECT_LE(s.width, c.width);
    }
}

TEST(TextMetricsTest, LineLimitsAndTailTruncation) {
    Font f = Font::systemFontOfSize(16);
    std::string text = "医学文献阅读医学文献阅读医学文献阅读医";
    // The text needs four lines and gets two, so the last line kept has to show that more follows.
    auto two = TextMetrics::lines(text, f, 100, LineBreakMode::TruncateTail, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].text, "医学文献阅读");
    // Six ideographs take 96 of the 100 points, which leaves too little for the ellipsis, so the
    // sixth gives way to it.
    EXPECT_EQ(two[1].text, "医学文献阅\xE2\x80\xA6");
    EXPECT_LE(two[1].width, 100.f);
    // Clipping keeps the line as it is.
    EXPECT_EQ(TextMetrics::lines(text, f, 100, LineBreakMode::Clip, 2)[1].text, "医学文献阅读");
    // A height constraint limits lines too.
    EXPECT_NEAR(TextMetrics::sizeWithFont(text, f, {100, 40}).height, 2 * f.lineHeight(), 0.01f);
    EXPECT_NEAR(TextMetrics::sizeWithFont(text, f, {100, 0}, LineBreakMode::TruncateTail, 1).height, f.lineHeight(),
                0.01f);
}

TEST(TextMetricsTest, NamedFontsMapToInstalledFamilies) {
    // Named fonts keep their weight and draw in the one sans family, Latin and Chinese alike.
    EXPECT_EQ(Font::fontWithName("TimesNewRomanPS-BoldMT", 14).familyName(), "Noto Sans CJK SC");
    EXPECT_TRUE(Font::fontWithName("TimesNewRomanPS-BoldMT", 14).isBold());
    EXPECT_EQ(Font::fontWithName("TimesNewRomanPSMT", 14).familyName(), "Noto Sans CJK SC");
    EXPECT_FALSE(Font::fontWithName("TimesNewRomanPSMT", 14).isBold());
    EXPECT_EQ(Font::fontWithName("BanglaSangamMN", 14).familyName(), "Noto Sans CJK SC");
    EXPECT_EQ(Font::systemFontOfSize(14).familyName(), "Noto Sans CJK SC");
    EXPECT_TRUE(Font::boldSystemFontOfSize(14).isBold());
    // Invalid UTF-8 is measured, not crashed on.
    EXPECT_GT(TextMetrics::widthOfLine(std::string("ab\xFF\xFE", 4), Font::systemFontOfSize(14)), 0.f);
}

TEST(TextMetricsTest, AHugeTextIsLaidOutOnlyAsFarAsItsLinesCanShow) {
    Font f = Font::systemFontOfSize(16);
    std::string title;
    while (title.size() < (1u << 20)) title += "医学文献 Heart failure and its treatment ";
    // 4000 bytes are far more than three lines of 300 points can hold, so they give a reference
    // for how the full text must start. A cut inside a character does no harm, as the compared
    // lines end long before it.
    const auto start = title.substr(0, 4000);
    struct Case {
        float width;
        LineBreakMode mode;
        int lines;
    } cases[] = {
        {300, LineBreakMode::TruncateTail, 2},
        {300, LineBreakMode::WordWrap, 3},
        {0, LineBreakMode::TruncateTail, 1},
    };
    for (const auto& c : cases) {
        auto shown = TextMetrics::lines(title, f, c.width, c.mode, c.lines);
        ASSERT_EQ(shown.size(), std::size_t(c.lines)) << c.width;
        auto fromStart = TextMetrics::lines(start, f, c.width, c.mode, c.lines);
        // The last line is left out of the comparison; with a limit of one line nothing is
        // compared here.
        for (int i = 0; i + 1 < c.lines; ++i) EXPECT_EQ(shown[i].text, fromStart[i].text) << c.width;
        if (c.mode == LineBreakMode::TruncateTail) {
            // The ellipsis takes three bytes in UTF-8.
            EXPECT_EQ(shown.back().text.substr(shown.back().text.size() - 3), "\xE2\x80\xA6");
        }
        if (c.width > 0) {
            EXPECT_LE(shown.back().width, c.width);
        }
    }
    // Two lines take about 38.18 of the 40 points; a third would need 57.27.
    EXPECT_NEAR(TextMetrics::sizeWithFont(title, f, {300, 40}).height, 2 * f.lineHeight(), 0.01f);
    // One unbroken line is measured as far as any screen could show, far beyond its width.
    EXPECT_GT(TextMetrics::widthOfLine(title, f), 10000.f);
}

TEST(TextMetricsTest, AHugeTextWithoutALineLimitIsMeasuredAndShownAFewHundredLinesDeep) {
    Font f = Font::systemFontOfSize(15);
    std::string text;
    while (text.size() < (1u << 20)) text += "评论内容 a comment that goes on and on ";
    // The longest layout is recorded outside this test, so it is cleared first; otherwise layouts
    // made earlier could count in the last check.
    TextMetrics::resetLongestLaidOut();
    const float lineHeight = f.lineHeight();
    const Size measured = TextMetrics::sizeWithFont(text, f, {260, 0}, LineBreakMode::WordWrap);
    EXPECT_GT(measured.height, 100 * lineHeight) << "a long text still takes many lines";
    // The half point absorbs float rounding over 500 lines of about 17.9 points.
    EXPECT_LE(measured.height, 500 * lineHeight + 0.5f);
    EXPECT_LE(TextMetrics::numberOfLines(text, f, 260), 500);

    // A label as tall as the measure asks shows the same bounded lines.
    auto label = Label::create({0, 0, 260, measured.height});
    label->setFont(f);
    label->setNumberOfLines(0);
    label->setText(text);
    EXPECT_EQ(label->sizeThatFits({260, 0}).height, measured.height);
    // Adding 0.5 before the cast rounds to the nearest line, so a quotient such as 499.9999 counts
    // as 500.
    EXPECT_EQ(label->displayedLines().size(), std::size_t(measured.height / lineHeight + 0.5f));
    // However tall the frame, a label shows a bounded part of the text.
    label->setFrame({0, 0, 260, 1e7f});
    // The frame has room for over half a million lines, so the cap decides and not the frame.
    EXPECT_LE(label->displayedLines().size(), 500u);
    // No layout took in more than a bounded start of the megabyte.
    EXPECT_LE(TextMetrics::longestLaidOut(), std::size_t(4) << 16);
}
