/*
 * Holds JSON and property-list code to one nesting limit, kMaxNestingDepth. Generated values just
 * inside, just beyond and far beyond the limit go through the depth check, the parser, the XML
 * writer, the file reader and the user defaults. A refused value must leave what was stored before
 * untouched. The last test concerns number size instead of depth.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/JsonLimits.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/TempSandbox.h"

using nlohmann::json;
using platform::PropertyList;
using platform::Sandbox;
using platform::UserDefaults;

namespace {

// levels containers, one inside the other, around a number: levels 0 is the number alone.
std::string nestedText(int levels, bool objects) {
    std::string text;
    // Two levels give "[[1]]" as arrays and {"a":{"a":1}} as objects.
    for (int i = 0; i < levels; ++i) text += objects ? "{\"a\":" : "[";
    text += "1";
    for (int i = 0; i < levels; ++i) text += objects ? "}" : "]";
    return text;
}

// Built by the library's own parser, which keeps its stack on the heap.
json nested(int levels, bool objects) {
    return json::parse(nestedText(levels, objects));
}

std::string nestedPlist(int levels) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i) text += "<array>";
    text += "<integer>1</integer>";
    for (int i = 0; i < levels; ++i) text += "</array>";
    return text + "</plist>";
}

struct DepthCase {
    int levels;
    bool objects;
    bool accepted;
};

// The limit itself is accepted and one more is refused, for both kinds of container. The
// 40000-level cases are there for code that would recurse before it checks.
const DepthCase kCases[] = {
    {0, false, true},
    {platform::kMaxNestingDepth, false, true},
    {platform::kMaxNestingDepth, true, true},
    {platform::kMaxNestingDepth + 1, false, false},
    {platform::kMaxNestingDepth + 1, true, false},
    {40000, false, false},
    {40000, true, false},
};

std::string describe(const DepthCase& c) {
    // The trace names the case by its count, because nlohmann's dump() recurses once per level.
    return std::to_string(c.levels) + (c.objects ? " objects" : " arrays");
}

}  // namespace

class NestingDepthTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::reset(); }
    void TearDown() override { UserDefaults::reset(); }
    // Members are built in this order: the temporary sandbox has to exist before the path below is
    // taken from it. Both outlive SetUp and TearDown, so the defaults are reset while the sandbox
    // is still in place.
    TempSandbox sandbox;
    std::string file = Sandbox::documents() + "/values.plist";
};

TEST_F(NestingDepthTest, ReadersAndWritersShareOneBoundAndNeverRecurseThroughDeepValues) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(describe(c));
        const json value = nested(c.levels, c.objects);
        EXPECT_EQ(platform::jsonDepthWithin(value), c.accepted);
        EXPECT_EQ(platform::parseJson(nestedText(c.levels, c.objects)).has_value(), c.accepted);
        EXPECT_EQ(PropertyList::toXml(value).has_value(), c.accepted);
        // Null is the sign of refusal here; an accepted case ends in the number 1 and so cannot be
        // null itself.
        EXPECT_EQ(PropertyList::withoutNulls(value).is_null(), !c.accepted);

        // A refused value leaves the file as it was.
        ASSERT_TRUE(PropertyList::write(file, json{{"kept", true}}));
        EXPECT_EQ(PropertyList::write(file, value), c.accepted);
        // For a refused value the small earlier one is expected, so the comparison below does not
        // walk down thousands of levels either.
        const json expected = c.accepted ? value : json{{"kept", true}};
        EXPECT_EQ(*PropertyList::read(file), expected);
    }
}

TEST_F(NestingDepthTest, AFileNestedBeyondTheBoundReadsAsNothingRatherThanAsACutValue) {
    const struct {
        int levels;
        bool readable;
    } cases[] = {{platform::kMaxNestingDepth, true}, {platform::kMaxNestingDepth + 1, false}, {20000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        // The XML is written as plain text, since PropertyList::write would refuse the deep cases
        // before the reader saw them.
        ASSERT_TRUE(Sandbox::writeFileAtomic(file, nestedPlist(c.levels)));
        EXPECT_EQ(PropertyList::read(file).has_value(), c.readable);
    }
}

TEST_F(NestingDepthTest, DefaultsKeepTheirValueAndStayWritableWhenHandedADeepValue) {
    auto& defaults = UserDefaults::standard();
    defaults.set("reply", json{{"obj", 1}});
    for (const auto& c : kCases) {
        // An accepted value would rightly replace "reply" and spoil the check for the cases after
        // it.
        if (c.accepted) continue;
        SCOPED_TRACE(describe(c));
        defaults.set("reply", nested(c.levels, c.objects));
        EXPECT_EQ(defaults.get("reply"), (json{{"obj", 1}}));
    }
    defaults.set("other", "text");
    // The queued writes must reach the disk before the reset, because the fresh defaults below are
    // read from the file. Finding "other" there shows that the refused values did not block later
    // saves.
    platform::CacheFiles::settleForTesting();
    UserDefaults::reset();
    EXPECT_EQ(UserDefaults::standard().get("reply"), (json{{"obj", 1}}));
    EXPECT_EQ(UserDefaults::standard().get("other"), "text");
}

TEST(HostileJson, NumbersBeyondADoubleAreNotTakenAsJson) {
    const struct {
        const char* text;
        bool parsed;
    } cases[] = {
        {"1e999", false},
        {"-1e400", false},
        {"{\"resultObj\":{\"result\":true},\"numRows\":1e999}", false},
        {"[1,[2,[3e999]]]", false},
        {"1e308", true},
        {"99999999999999999999999", true},  // beyond 64 bits, but a double holds it
        {"{\"numRows\":-0.0}", true},
    };
    // The largest double is about 1.8e308, so 1e308 passes and 1e999 does not. One such number
    // deep inside makes the whole text invalid.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::parseJson(c.text).has_value(), c.parsed);
    }
}
