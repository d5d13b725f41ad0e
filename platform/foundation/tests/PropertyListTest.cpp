/*
 * Checks that JSON values survive being written to disk as property lists and read back, and that
 * bad input comes back as empty values. The fixture gives each test a fresh sandbox and one file
 * path inside it; a test writes there through PropertyList, or puts raw content there with
 * Sandbox, then reads back and compares. The binary test leaves the disk out: it builds its bytes
 * with libplist and hands them straight to the parser.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>
#include <sys/stat.h>
#include <filesystem>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

using nlohmann::json;
using platform::PropertyList;
using platform::Sandbox;

namespace {

// Returns 0 when stat fails, so a missing file fails a mode comparison. The mask drops the file
// type bits, leaving a value that compares directly with 0644 or 0600.
mode_t fileMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

int entriesIn(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

}  // namespace

class PropertyListTest : public ::testing::Test {
protected:
    // Must stay above file: members are initialised in declaration order, and documents() has to
    // be asked after the temporary root is set.
    TempSandbox sandbox;
    std::string file = Sandbox::documents() + "/values.plist";
};

TEST_F(PropertyListTest, RoundTripKeepsChineseTextNestingNumbersAndBools) {
    // The value of "big" is 2^53 + 1, which a double cannot hold: a detour through floating point
    // would bring back 9007199254740992 and fail the comparison.
    json value = {
        {"标题", "心血管疾病的新进展 <&> \"quoted\""},
        {"count", 42},
        {"negative", -7},
        {"big", 9007199254740993LL},
        {"ratio", 0.25},
        {"on", true},
        {"off", false},
        {"empty", ""},
        {"list", json::array({1, "二", json::array({3.5}), json::object({{"k", "v"}})})},
        {"nested", {{"inner", {{"deeper", json::array()}}}, {"emptyDict", json::object()}}},
    };
    ASSERT_TRUE(PropertyList::write(file, value));
    auto back = PropertyList::read(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, value);
    // nlohmann::json compares numbers by value across types, so 42 equals 42.0 above; the type has
    // to be checked separately.
    EXPECT_TRUE((*back)["count"].is_number_integer());
    EXPECT_TRUE((*back)["ratio"].is_number_float());
}

TEST_F(PropertyListTest, NullsAreDroppedAtEveryLevel) {
    json value = {{"keep", 1}, {"drop", nullptr}, {"list", {1, nullptr, 2}}, {"inner", {{"gone", nullptr}}}};
    ASSERT_TRUE(PropertyList::write(file, value));
    // Dropping a null closes the gap in an array, so 2 moves from index 2 to index 1, while a
    // dictionary that loses its last entry stays as an empty object.
    EXPECT_EQ(PropertyList::readObject(file), (json{{"keep", 1}, {"list", {1, 2}}, {"inner", json::object()}}));
    // A null at the top leaves nothing to store: the write reports failure and creates no file.
    EXPECT_FALSE(PropertyList::write(file + "2", nullptr));
    EXPECT_FALSE(Sandbox::fileExists(file + "2"));
}

TEST_F(PropertyListTest, WrittenFileIsOwnerOnlyEvenWhenItExistedWithWiderMode) {
    ASSERT_TRUE(Sandbox::writeFileAtomic(file, "old", 0644));
    EXPECT_EQ(fileMode(file), 0644u);
    ASSERT_TRUE(PropertyList::write(file, json{{"a", 1}}));
    EXPECT_EQ(fileMode(file), 0600u);
}

TEST_F(PropertyListTest, InterruptedWriteLeavesOldFileAndNoTemporaryFile) {
    ASSERT_TRUE(PropertyList::write(file, json{{"version", 1}}));
    // Comparing the number of entries finds a leftover temporary file whatever its name is.
    int before = entriesIn(Sandbox::documents());

    Sandbox::setFailBeforeRenameForTesting(true);
    bool written = PropertyList::write(file, json{{"version", 2}});
    // The switch is static and outlives this test, so it is turned off before the checks.
    Sandbox::setFailBeforeRenameForTesting(false);

    EXPECT_FALSE(written);
    EXPECT_EQ(PropertyList::readObject(file), (json{{"version", 1}}));
    EXPECT_EQ(entriesIn(Sandbox::documents()), before);
}

TEST_F(PropertyListTest, MissingOrDamagedFilesReadAsEmpty) {
    const std::string cases[] = {
        "",
        "not a property list at all",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>unfinished",
        "bplist00\x01\x02garbage",
        "{\"json\": true}",
    };
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(Sandbox::writeFileAtomic(file, content));
        EXPECT_EQ(PropertyList::readObject(file), json::object());
        // Neither typed reader reports the damage; each falls back to its own empty container,
        // unlike read(), which returns no value.
        EXPECT_EQ(PropertyList::readArray(file), json::array());
    }
    EXPECT_FALSE(PropertyList::read(Sandbox::documents() + "/missing.plist").has_value());
}

TEST_F(PropertyListTest, ReadObjectOfAnArrayFileIsEmptyAndTheOtherWayRound) {
    ASSERT_TRUE(PropertyList::write(file, json{1, 2}));
    EXPECT_EQ(PropertyList::readObject(file), json::object());
    EXPECT_EQ(PropertyList::readArray(file), (json{1, 2}));
}

TEST_F(PropertyListTest, BinaryListsReadWithDatesAsUnixSecondsAndDataAsBase64) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "名字", plist_new_string("张三"));
    plist_dict_set_item(root, "when", plist_new_date(100, 500000));  // 2001-01-01 00:01:40.5
    plist_dict_set_item(root, "bytes", plist_new_data("abc", 3));
    plist_dict_set_item(root, "n", plist_new_uint(12));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    ASSERT_NE(bytes, nullptr);
    // The length is passed explicitly because binary lists may contain zero bytes. The copy is
    // made before libplist's buffer is released.
    std::string binary(bytes, length);
    plist_to_bin_free(bytes);

    auto value = PropertyList::parse(binary);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["名字"], "张三");
    // 978307200 is 2001-01-01 00:00 UTC in Unix time; 100 seconds and 500000 microseconds later is
    // 978307300.5.
    EXPECT_DOUBLE_EQ((*value)["when"].get<double>(), 978307200.0 + 100.5);
    EXPECT_EQ((*value)["bytes"], "YWJj");
    EXPECT_EQ((*value)["n"], 12);
}
