/*
 * Pins down how colorWithHexString trims a text, drops its prefix and reads three pairs of digits,
 * with red as the answer for a wrong length.
 */
#include <gtest/gtest.h>

#include "core/views/ColorUtils.h"

using paperlark::colorWithHexString;
using platform::Color;

TEST(ColorUtilsTest, ParsesSixDigitsInEveryAcceptedForm) {
    const Color brand = Color::rgba(174 / 255.f, 44 / 255.f, 39 / 255.f, 1);
    for (const char* text : {"#AE2C27", "#ae2c27\n", "AE2C27", "  0xae2c27  ", "0X#AE2C27", "\u3000#Ae2C27\t"})
        EXPECT_EQ(colorWithHexString(text), brand) << text;
    EXPECT_EQ(colorWithHexString("#DDDDDD"), Color::rgba(221 / 255.f, 221 / 255.f, 221 / 255.f, 1));
    EXPECT_EQ(colorWithHexString("#000000"), Color::rgba(0, 0, 0, 1));
    EXPECT_EQ(colorWithHexString("#FFFFFF"), Color::rgba(1, 1, 1, 1));
}

TEST(ColorUtilsTest, OtherLengthsGiveRed) {
    for (const char* text :
         {"", "#FFF", "#AE2C2", "AE2C2", "#AE2C27FF", "AE2C27FF", "0x", "#", "##AE2C27", "中文中文中文中"})
        EXPECT_EQ(colorWithHexString(text), Color::red()) << text;
}

TEST(ColorUtilsTest, PairsReadAsFarAsTheyAreHexadecimal) {
    // "1G" reads as 1 and "GG" as 0; neither turns the result red.
    EXPECT_EQ(colorWithHexString("#1G0000"), Color::rgba(1 / 255.f, 0, 0, 1));
    EXPECT_EQ(colorWithHexString("#GG10FF"), Color::rgba(0, 16 / 255.f, 1, 1));
    EXPECT_EQ(colorWithHexString("#中中中中中中"), Color::rgba(0, 0, 0, 1));  // six UTF-16 units
}
