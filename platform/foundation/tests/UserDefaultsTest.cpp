/*
 * Checks that UserDefaults keeps its values in a property list file and reads odd content
 * predictably. Most tests set values, call reset() and read again, so that the answer comes from
 * the file and not from memory. The fixture gives each test its own TempSandbox and resets the
 * shared instance on both sides of it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <limits>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/TempSandbox.h"

using nlohmann::json;
using platform::PropertyList;
using platform::Sandbox;
using platform::UserDefaults;

class UserDefaultsTest : public ::testing::Test {
protected:
    // GoogleTest calls SetUp after the members are built and TearDown before they are destroyed,
    // so both resets happen while the sandbox exists.
    void SetUp() override { UserDefaults::reset(); }
    void TearDown() override { UserDefaults::reset(); }
    TempSandbox sandbox;
    // Asks for standard() at each use, so no test holds a reference across a reset().
    UserDefaults& defaults() { return UserDefaults::standard(); }
};

TEST_F(UserDefaultsTest, ValuesSurviveAReload) {
    defaults().set("字号", 18);
    defaults().set("onlyWiFi", true);
    defaults().set("keywords", json{"心脏", "肿瘤"});
    defaults().set("profile", json{{"name", "李医生"}, {"gone", nullptr}});
    // Waiting for the disk is for other threads than the main one.
    EXPECT_TRUE(std::async(std::launch::async, [&] { return defaults().synchronize(); }).get());

    UserDefaults::reset();
    EXPECT_EQ(defaults().integer("字号"), 18);
    EXPECT_TRUE(defaults().boolean("onlyWiFi"));
    EXPECT_EQ(defaults().get("keywords"), (json{"心脏", "肿瘤"}));
    // The null entry "gone" is dropped on the way through the file.
    EXPECT_EQ(defaults().get("profile"), (json{{"name", "李医生"}}));
    EXPECT_EQ(defaults().path(), Sandbox::preferences() + "/org.paperlark.Paperlark.plist");
    EXPECT_EQ(PropertyList::readObject(defaults().path())["字号"], 18);
}

TEST_F(UserDefaultsTest, RemoveAndNullDeleteAndAbsentKeysReadAsZeroValues) {
    defaults().set("a", "x");
    defaults().set("b", 1);
    defaults().remove("a");
    defaults().set("b", nullptr);
    UserDefaults::reset();
    EXPECT_FALSE(defaults().contains("a"));
    EXPECT_FALSE(defaults().contains("b"));
    EXPECT_TRUE(defaults().get("a").is_null());
    EXPECT_EQ(defaults().string("a"), "");
    EXPECT_EQ(defaults().integer("a"), 0);
    EXPECT_FALSE(defaults().boolean("a"));
}

TEST_F(UserDefaultsTest, DamagedFileStartsEmptyAndIsReplacedOnWrite) {
    ASSERT_TRUE(Sandbox::writeFileAtomic(defaults().path(), "garbage"));
    // Forgets what was loaded before the garbage was written, so the next access has to read the
    // damaged file.
    UserDefaults::reset();
    EXPECT_EQ(defaults().dictionary(), json::object());
    defaults().set("k", "v");
    // No synchronize() comes first: a pending write must still survive the reset.
    UserDefaults::reset();
    EXPECT_EQ(defaults().string("k"), "v");
}

TEST_F(UserDefaultsTest, OutOfRangeRealsReadAsClampedIntegers) {
    defaults().set("big", 1e300);
    defaults().set("small", -1e300);
    defaults().set("fraction", 2.9);
    // Converting a double beyond the int64 range is undefined in C++, so 1e300 must be clamped
    // before the cast.
    EXPECT_EQ(defaults().integer("big"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(defaults().integer("small"), std::numeric_limits<std::int64_t>::min());
    // The fraction is cut off, not rounded to 3.
    EXPECT_EQ(defaults().integer("fraction"), 2);
}
