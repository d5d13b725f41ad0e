/*
 * Formats fixed moments in a named time zone, parses text back into seconds since 1970, and reads
 * the current time through the run loop's clock. One table drives the formatting checks; the other
 * tests build their own formatters. The clock test must switch the run loop to virtual time before
 * it reads the first moment.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/RunLoop.h"

using platform::DateFormat;

namespace {

// 2024-03-05 14:07:09.250 in Beijing time.
constexpr double kMoment = 1709618829.25;

struct PatternCase {
    const char* pattern;
    const char* text;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.pattern;
}

class DateFormatPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DateFormatPatternTest, FormatsInTheGivenZone) {
    // With the zone given, the result does not depend on the machine: 06:07:09 UTC plus 8 hours is
    // 14:07:09, which "hh" turns into 02.
    DateFormat format(GetParam().pattern, "Asia/Shanghai");
    ASSERT_TRUE(format.isValid());
    EXPECT_EQ(format.stringFromDate(kMoment), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, DateFormatPatternTest,
                         ::testing::Values(PatternCase{"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
                                           PatternCase{"hh:mm:ss", "02:07:09"},
                                           PatternCase{"yyyy-MM-dd_hh:mm:ss:SSS", "2024-03-05_02:07:09:250"},
                                           PatternCase{"yyyy-MM-dd", "2024-03-05"},
                                           PatternCase{"MM-dd HH:mm", "03-05 14:07"}));

TEST(DateFormatTest, RoundTripsAndRejectsPartialText) {
    DateFormat zoned("yyyy-MM-dd HH:mm:ss", "UTC");
    EXPECT_EQ(zoned.dateFromString("2024-03-05 06:07:09"), 1709618829.0);

    // The pattern carries "HH" and "SSS", so neither the half of the day nor the .250 is lost on
    // the way back.
    DateFormat local("yyyy-MM-dd_HH:mm:ss:SSS");
    auto back = local.dateFromString(local.stringFromDate(kMoment));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(*back, kMoment);

    // The whole text has to match the pattern: too little, a trailing word and month 13 each give
    // nothing.
    for (const char* bad : {"", "2024-03-05", "2024-03-05 06:07:09 extra", "2024-13-45 99:99:99", "文献"})
        EXPECT_EQ(zoned.dateFromString(bad), std::nullopt) << bad;
    EXPECT_FALSE(DateFormat("yyyy", "No/Such_Zone").isValid());
}

TEST(DateFormatTest, NowFollowsTheVirtualClock) {
    platform::RunLoop::reset(true);
    DateFormat format("yyyy-MM-dd HH:mm:ss", "UTC");
    double start = DateFormat::now();
    EXPECT_EQ(format.stringFromNow(), format.stringFromDate(start));
    platform::RunLoop::main().advance(86400);
    EXPECT_DOUBLE_EQ(DateFormat::now(), start + 86400);
    EXPECT_EQ(format.stringFromNow(), format.stringFromDate(start + 86400));
}

}  // namespace
