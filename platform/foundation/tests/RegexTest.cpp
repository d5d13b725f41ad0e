/*
 * Tests searching and replacing in UTF-8 text, with ranges given as start and length in UTF-16
 * units. matches() wants the whole text to fit, while find(), firstMatch() and allMatches() look
 * for the pattern inside it. An invalid pattern yields an object that finds nothing and replaces
 * nothing.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Regex.h"

using platform::Regex;
using platform::TextRange;

namespace {

TEST(RegexTest, MatchesChineseTextWithUtf16Ranges) {
    Regex regex("期刊：(\\S+)");
    const std::string text = "😀 期刊：柳叶刀 2024";  // the emoji takes two units
    auto match = regex.firstMatch(text);
    ASSERT_TRUE(match);
    // The emoji's two units and the space put the match at 3, six units long; the group follows
    // the three units of "期刊：", so it starts at 6.
    EXPECT_EQ(match->range, (TextRange{3, 6}));
    EXPECT_EQ(match->text, "期刊：柳叶刀");
    ASSERT_EQ(match->groups.size(), 1u);
    EXPECT_EQ(match->groups[0], (TextRange{6, 3}));
    EXPECT_EQ(match->groupTexts[0], "柳叶刀");
    EXPECT_TRUE(regex.find(text));
    EXPECT_FALSE(regex.matches(text));
    EXPECT_TRUE(Regex("[\\u4e00-\\u9fa5]+").matches("医学文献"));
}

TEST(RegexTest, WholeTextCaseAndReplacement) {
    // The second argument makes matching ignore case: the pattern names capitals alone, yet
    // accepts lower-case letters.
    Regex email("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$", true);
    EXPECT_TRUE(email.matches("Doctor.Li@Example.cn"));
    EXPECT_FALSE(email.matches("doctor li@example.cn"));
    EXPECT_FALSE(Regex("^[A-Z]+$").matches("abc"));

    Regex tags("<[^>]+>");
    EXPECT_EQ(tags.replaceAll("<p>心<b>脏</b></p>", ""), "心脏");
    EXPECT_EQ(Regex("(\\d+)-(\\d+)").replaceAll("页 12-34", "$2-$1"), "页 34-12");
    EXPECT_EQ(Regex("a(x)?b").allMatches("ab axb").size(), 2u);
    // The optional group took no part in this match, so it has an entry without a range.
    EXPECT_FALSE(Regex("a(x)?b").firstMatch("ab")->groups[0].has_value());
}

TEST(RegexTest, InvalidPatternMatchesNothing) {
    for (const char* bad : {"(unclosed", "[z-a]", "*", "a{2,1}"}) {
        Regex regex(bad);
        EXPECT_FALSE(regex.isValid()) << bad;
        EXPECT_FALSE(regex.matches(bad));
        EXPECT_FALSE(regex.find(bad));
        EXPECT_FALSE(regex.firstMatch(bad));
        EXPECT_TRUE(regex.allMatches(bad).empty());
        EXPECT_EQ(regex.replaceAll("text", "x"), "text");
    }
    // A bad group reference in the replacement leaves the text as it was.
    EXPECT_EQ(Regex("a").replaceAll("abc", "$9"), "abc");
}

}  // namespace
