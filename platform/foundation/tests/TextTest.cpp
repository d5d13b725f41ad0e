/*
 * Pins down the edge behaviour of the text helpers in Text.h; the tests share no state. Percent
 * escaping runs from a table in both directions, and form encoding is fed back through the query
 * parser. The rest covers UTF-16 counting over UTF-8 strings, UTF-8 validation, trimming and small
 * helpers, mostly at empty, malformed or boundary input.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/foundation/Text.h"

namespace {

struct EscapeCase {
    std::string raw;
    std::string escaped;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EscapeCase's namespace.
// It prints the escaped form, which keeps raw control bytes out of failure messages.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.escaped;
}

class PercentEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PercentEscapeTest, EscapesAllButUnreservedAndRoundTrips) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::percentEscape(c.raw), c.escaped);
    EXPECT_EQ(platform::percentUnescape(c.escaped), c.raw);
}

// The NUL case passes its length, 2, because a plain literal would end at the first byte and test
// an empty string.
INSTANTIATE_TEST_SUITE_P(Table, PercentEscapeTest,
                         ::testing::Values(EscapeCase{"abcXYZ019-._~", "abcXYZ019-._~"},
                                           EscapeCase{"医学", "%E5%8C%BB%E5%AD%A6"}, EscapeCase{"a b", "a%20b"},
                                           EscapeCase{"a+b", "a%2Bb"}, EscapeCase{"a&b=c", "a%26b%3Dc"},
                                           EscapeCase{"http://x/y?z", "http%3A%2F%2Fx%2Fy%3Fz"}, EscapeCase{"%", "%25"},
                                           EscapeCase{std::string("\0\xff", 2), "%00%FF"}, EscapeCase{"", ""}));

TEST(TextTest, UnescapeKeepsMalformedEscapes) {
    EXPECT_EQ(platform::percentUnescape("100%"), "100%");
    EXPECT_EQ(platform::percentUnescape("%zz%4"), "%zz%4");
    // A plus stays a plus here; only parseQuery reads it as a space.
    EXPECT_EQ(platform::percentUnescape("a+b%2b"), "a+b+");
}

TEST(TextTest, FormEncodingAndQueryParsingAgree) {
    platform::QueryItems items{{"title", "心脏 病"}, {"q", "a+b&c=d"}, {"empty", ""}};
    std::string body = platform::formEncode(items);
    EXPECT_EQ(body, "title=%E5%BF%83%E8%84%8F%20%E7%97%85&q=a%2Bb%26c%3Dd&empty=");
    EXPECT_EQ(platform::parseQuery("?" + body), items);
    // The empty piece between the two ampersands yields no item, and only the first equals sign
    // splits, so b keeps "x=y".
    EXPECT_EQ(platform::parseQuery("a=1+2&&flag&b=x=y"),
              (platform::QueryItems{{"a", "1 2"}, {"flag", ""}, {"b", "x=y"}}));
}

TEST(TextTest, Utf16LengthsAndSubstrings) {
    const std::string text = "A医😀b";  // 1 + 1 + 2 + 1 units
    EXPECT_EQ(platform::utf16Length(text), 5u);
    EXPECT_EQ(platform::utf16Length(""), 0u);
    EXPECT_EQ(platform::utf16Length("\xff\xfe"), 2u);
    // Units 1 to 3 are 医 at 1 and the emoji's pair at 2 and 3.
    EXPECT_EQ(platform::utf16Substring(text, 1, 3), "医😀");
    EXPECT_EQ(platform::utf16Substring(text, 0, 3), "A医");  // cuts the pair: left out
    EXPECT_EQ(platform::utf16Substring(text, 3, 10), "b");
    EXPECT_EQ(platform::utf16Substring(text, 9, 1), "");
    // Start plus length would wrap around here, so the end has to be clamped to the text.
    EXPECT_EQ(platform::utf16Substring(text, 2, SIZE_MAX), "😀b");
}

TEST(TextTest, ValidatesUtf8Strictly) {
    for (std::string_view good : {"", "plain", "中文", "😀", "\xef\xbf\xbd"}) EXPECT_TRUE(platform::isValidUtf8(good));
    // Covers a stray byte, overlong forms, a surrogate, a value past U+10FFFF and a cut-off
    // sequence.
    for (std::string_view bad : {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe4\xb8"})
        EXPECT_FALSE(platform::isValidUtf8(bad)) << platform::percentEscape(bad);
}

TEST(TextTest, TrimsWhiteSpaceIncludingIdeographicSpace) {
    EXPECT_EQ(platform::trim(" \t\n 医学 文献\r\n"), "医学 文献");
    EXPECT_EQ(platform::trim("\xe3\x80\x80"
                             "标题"
                             "\xe3\x80\x80"),
              "标题");
    EXPECT_EQ(platform::trim("   "), "");
    EXPECT_EQ(platform::trim(""), "");
}

TEST(TextTest, SmallStringHelpers) {
    EXPECT_EQ(platform::toLower("AbC医"), "abc医");
    EXPECT_EQ(platform::toUpper("AbC医"), "ABC医");
    EXPECT_TRUE(platform::hasPrefix("http://a", "http://"));
    EXPECT_FALSE(platform::hasSuffix("a.pdf", ".PDF"));
    EXPECT_EQ(platform::split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(platform::split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(platform::split("a,b", ""), (std::vector<std::string>{"a,b"}));
    EXPECT_EQ(platform::join({"a", "", "b"}, "|"), "a||b");
    // Inserted text is not searched again, or this replacement would never finish.
    EXPECT_EQ(platform::replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(platform::replaceAll("abc", "", "x"), "abc");
}

}  // namespace
