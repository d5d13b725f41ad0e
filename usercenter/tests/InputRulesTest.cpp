/*
 * Checks the text rules for sign-in and profile input against tables of accepted and refused
 * texts. The rules for passwords, phone numbers and codes judge the whole text, the email check
 * accepts a match inside a longer one, and names are judged by characters rather than bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "usercenter/InputRules.h"

using namespace paperlark;

TEST(InputRulesTest, PasswordsPhoneNumbersAndCodesCoverTheWholeText) {
    struct Case {
        // The rules share one signature, so a single table and a single loop serve them.
        bool (*rule)(std::string_view);
        std::string text;
        bool ok;
    };
    // The password lengths sit on the limits: 6 and 32 characters pass, 5 and 33 do not. The
    // trailing line break is there because a pattern's end mark can match just before one, which
    // would let it through. Digits must be ASCII, so full-width ones fail.
    const Case cases[] = {
        {InputRules::isPassword, "abc123", true},
        {InputRules::isPassword, std::string(32, 'a'), true},
        {InputRules::isPassword, std::string(33, 'a'), false},
        {InputRules::isPassword, "abc12", false},
        {InputRules::isPassword, "abc_123", false},
        {InputRules::isPassword, "abc123\n", false},
        {InputRules::isPassword, "密码密码密码", false},
        {InputRules::isPhoneNumber, "13800000001", true},
        {InputRules::isPhoneNumber, "138000000012", false},
        {InputRules::isPhoneNumber, "1380000000a", false},
        {InputRules::isPhoneNumber, "13800000001a", false},
        {InputRules::isPhoneNumber, "", false},
        {InputRules::isPhoneNumber, "１３８０００００００１", false},
        {InputRules::isSMSCode, "123456", true},
        {InputRules::isSMSCode, "12345", false},
        {InputRules::isSMSCode, "1234567", false},
        {InputRules::isSMSCode, "12345a", false},
    };
    // Printing the text names the failing row, as the loop has no trace of its own.
    for (const auto& c : cases) EXPECT_EQ(c.rule(c.text), c.ok) << c.text;
}

TEST(InputRulesTest, EmailRecognitionAndChineseNames) {
    EXPECT_TRUE(InputRules::looksLikeEmail("a@b.c"));
    EXPECT_TRUE(InputRules::looksLikeEmail("x a@bxc y"));  // any character between the words
    EXPECT_FALSE(InputRules::looksLikeEmail("13800000001"));
    EXPECT_FALSE(InputRules::looksLikeEmail("a@b"));
    EXPECT_FALSE(InputRules::looksLikeEmail(""));

    EXPECT_EQ(InputRules::trimmed("  张三 \t"), "张三");
    // U+3000 is the wide space of Chinese input methods, which a trim limited to ASCII blanks
    // would leave in place.
    EXPECT_EQ(InputRules::trimmed("\u3000张三\u3000"), "张三");
    EXPECT_EQ(InputRules::trimmed("   "), "");
    EXPECT_EQ(InputRules::trimmed("张 三"), "张 三");

    struct Case {
        const char* name;
        bool ok;
    };
    // The last name is a cut-off UTF-8 sequence: its first byte announces three bytes and two are
    // there. It must be refused without reading on.
    const Case names[] = {{"张三", true}, {"欧阳小明", true}, {"张", false}, {"张 三", false},   {"张三a", false},
                          {"Tom", false}, {"张三1", false},   {"", false},   {"\xE5\xBC", false}};
    for (const auto& c : names) EXPECT_EQ(InputRules::isChineseName(c.name), c.ok) << c.name;
    // Eight bytes, since each Chinese character takes three in UTF-8, but four characters.
    EXPECT_EQ(InputRules::characterCount("张三ab"), 4u);
}
