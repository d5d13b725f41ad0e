/*
 * Pins down how loosely typed JSON is read: getters that turn a member into text, a number or a
 * flag, container getters, placeholder formatting, parsing and printing. The coercion table puts
 * one value under the key "v" and asks each getter about it. The remaining tests cover wrong
 * shapes, bad input and invalid bytes, where the answer is an empty or missing value, not an
 * exception.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "platform/foundation/Json.h"

using platform::Json;

namespace {

struct CoercionCase {
    const char* json;  // the value under key "v"; nullptr means the key is missing
    std::optional<std::string> text;
    long long integer;
    double number;
    bool flag;
    std::string format;
};

// Streaming a null char pointer is undefined, so the missing-key case needs a word of its own.
void PrintTo(const CoercionCase& c, std::ostream* os) {
    *os << (c.json ? c.json : "missing");
}

class JsonCoercionTest : public ::testing::TestWithParam<CoercionCase> {};

TEST_P(JsonCoercionTest, ReadsEveryShapeWithoutThrowing) {
    const auto& c = GetParam();
    Json dict = Json::object();
    if (c.json) dict["v"] = Json::parse(c.json);
    EXPECT_EQ(platform::jsonText(dict, "v"), c.text);
    EXPECT_EQ(platform::jsonInt(dict, "v"), c.integer);
    EXPECT_DOUBLE_EQ(platform::jsonDouble(dict, "v"), c.number);
    EXPECT_EQ(platform::jsonBool(dict, "v"), c.flag);
    // A member that holds null still counts as present, though its text is missing.
    EXPECT_EQ(platform::jsonHas(dict, "v"), c.json != nullptr);
    // The conditional reads dict["v"] just when the key was set; on a missing key that operator
    // would insert a null and the result would be "<null>" instead of "(null)".
    EXPECT_EQ(platform::formatObject(c.json ? &dict["v"] : nullptr), c.format);
}

// Fractions are cut towards zero (-2.9 gives -2), and integers too large stop at the long long
// maximum. A string gives its leading number, so "12abc" is 12 and "abc" is 0. The flag has rules
// of its own: "yes" is true although its integer is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonCoercionTest,
    ::testing::Values(
        CoercionCase{nullptr, std::nullopt, 0, 0, false, "(null)"},
        CoercionCase{"null", std::nullopt, 0, 0, false, "<null>"}, CoercionCase{"3", "3", 3, 3, true, "3"},
        CoercionCase{"-7", "-7", -7, -7, true, "-7"}, CoercionCase{"2.5", "2.5", 2, 2.5, true, "2.5"},
        CoercionCase{"-2.9", "-2.9", -2, -2.9, true, "-2.9"}, CoercionCase{"3.0", "3", 3, 3, true, "3"},
        CoercionCase{"0", "0", 0, 0, false, "0"}, CoercionCase{"true", "1", 1, 1, true, "1"},
        CoercionCase{"false", "0", 0, 0, false, "0"}, CoercionCase{"\"12abc\"", "12abc", 12, 12, true, "12abc"},
        CoercionCase{"\"  -42\"", "  -42", -42, -42, true, "  -42"},
        CoercionCase{"\"3.75\"", "3.75", 3, 3.75, true, "3.75"}, CoercionCase{"\"abc\"", "abc", 0, 0, false, "abc"},
        CoercionCase{"\"\"", "", 0, 0, false, ""}, CoercionCase{"\"yes\"", "yes", 0, 0, true, "yes"},
        CoercionCase{"\"true\"", "true", 0, 0, true, "true"}, CoercionCase{"\"NO\"", "NO", 0, 0, false, "NO"},
        CoercionCase{"\"007\"", "007", 7, 7, true, "007"},
        CoercionCase{"\"99999999999999999999\"", "99999999999999999999", std::numeric_limits<long long>::max(), 1e20,
                     true, "99999999999999999999"},
        CoercionCase{"\"文献\"", "文献", 0, 0, false, "文献"},
        CoercionCase{"1e300", "1e+300", std::numeric_limits<long long>::max(), 1e300, true, "1e+300"},
        CoercionCase{"[1]", std::nullopt, 0, 0, false, "[\n    1\n]"},
        CoercionCase{"{\"a\":\"b\"}", std::nullopt, 0, 0, false, "{\n    \"a\": \"b\"\n}"}));

TEST(JsonTest, ContainerGettersGiveEmptyValuesForWrongShapes) {
    Json dict = Json::parse(R"({"list":[1,2],"obj":{"k":1},"text":"x"})");
    EXPECT_EQ(platform::jsonArray(dict, "list").size(), 2u);
    EXPECT_EQ(platform::jsonObject(dict, "obj").size(), 1u);
    for (const char* key : {"text", "obj", "missing"}) EXPECT_TRUE(platform::jsonArray(dict, key).empty()) << key;
    for (const char* key : {"text", "list", "missing"}) EXPECT_TRUE(platform::jsonObject(dict, key).is_object()) << key;

    // Not a dictionary at all: every key is missing.
    for (const Json& notDict : {Json(nullptr), Json(5), Json::array({1}), Json("text")}) {
        // The getters must look at the type first, since nlohmann's own string lookups throw on
        // several of these values.
        EXPECT_FALSE(platform::jsonHas(notDict, "a"));
        EXPECT_EQ(platform::jsonText(notDict, "a"), std::nullopt);
        EXPECT_EQ(platform::jsonInt(notDict, "a"), 0);
        EXPECT_TRUE(platform::jsonArray(notDict, "a").is_array());
    }
}

// Each "%@" takes the next argument and prints "(null)" once they run out; "%%" becomes one
// percent sign, and a lone "%" at the end stays.
TEST(JsonTest, FormatsPlaceholdersInOrder) {
    EXPECT_EQ(platform::formatPlaceholders("%@/%@?id=%@", {"a", "b", "3"}), "a/b?id=3");
    EXPECT_EQ(platform::formatPlaceholders("%@ and %@", {"one"}), "one and (null)");
    EXPECT_EQ(platform::formatPlaceholders("100%% %@ %", {"完成"}), "100% 完成 %");
    EXPECT_EQ(platform::formatPlaceholders("", {"x"}), "");
}

TEST(JsonTest, ParsesOnlyValidJson) {
    EXPECT_EQ(platform::parseJson(R"({"a":[1,"二"]})"), Json::parse(R"({"a":[1,"二"]})"));
    for (std::string_view bad : {"", "{", "{\"a\":}", "nul", "[1,]", "\xff\xfe", "{\"a\":1} trailing"})
        EXPECT_EQ(platform::parseJson(bad), std::nullopt) << bad;
    // 100000 open brackets must be refused without using up the call stack.
    std::string deep(100000, '[');
    EXPECT_EQ(platform::parseJson(deep), std::nullopt);
}

TEST(JsonTest, DumpOfInvalidUtf8DoesNotThrow) {
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump() throws on it by default; the
    // valid part of the text has to survive.
    Json v = Json::array({std::string("ok\xff")});
    EXPECT_NE(platform::formatObject(&v).find("ok"), std::string::npos);
}

}  // namespace
