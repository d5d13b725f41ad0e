/*
 * Checks the settings file through its static calls, then the function that strips session keys
 * from query strings. The settings tests work on a real file in a temporary sandbox and read it
 * back after each change, covering a file that is missing, valid, changed from two threads, or
 * unreadable.
 */
#include "core/data/ApplicationConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/data/ReplyKey.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

using platform::Json;

class ApplicationConfigTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each settings test sets up its own
    // file contents.
    TempSandbox sandbox;
};

TEST_F(ApplicationConfigTest, MissingFileHoldsNoKeysAndIsCreatedOnlyWhenAsked) {
    EXPECT_EQ(ApplicationConfig::read().state, ApplicationConfig::State::Missing);
    EXPECT_TRUE(ApplicationConfig::value("isLogin").is_null());
    // The last argument says whether a missing file may be created. With false the call fails and
    // leaves no file behind; the same call with true succeeds.
    EXPECT_FALSE(ApplicationConfig::set("a", 1, false));
    EXPECT_FALSE(ApplicationConfig::exists());
    EXPECT_TRUE(ApplicationConfig::set("a", 1, true));
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"a", 1}}));
}

TEST_F(ApplicationConfigTest, WritesKeepOtherKeysAndNullRemoves) {
    ASSERT_TRUE(ApplicationConfig::write(Json{{"Version", "1.6.1"}, {"isLogin", 1}}));
    EXPECT_TRUE(ApplicationConfig::set("isHasNewVer", true, false));
    // Null takes the key out instead of storing a null, so the dictionary compared below has no
    // isLogin entry at all.
    EXPECT_TRUE(ApplicationConfig::set("isLogin", nullptr, false));
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"Version", "1.6.1"}, {"isHasNewVer", true}}));
    EXPECT_TRUE(ApplicationConfig::boolValue("isHasNewVer"));
}

// A save's answer records its flag from a network worker while the main thread changes other keys:
// neither change is lost.
TEST_F(ApplicationConfigTest, ChangesFromTwoThreadsAtOnceAreAllKept) {
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    constexpr int kChanges = 200;
    std::thread worker([] {
        // Each call changes one key but has to keep the rest. If two calls overlapped unguarded,
        // one could write back a dictionary that lacks the other's key.
        for (int i = 0; i < kChanges; ++i) ApplicationConfig::set("worker" + std::to_string(i), "1", true);
    });
    for (int i = 0; i < kChanges; ++i) ApplicationConfig::set("main" + std::to_string(i), "1", true);
    worker.join();
    // Read only after the join, when both loops are done. Each index adds 0, 1 or 2 to the count,
    // so losing everything would give 400.
    const Json kept = ApplicationConfig::read().dictionary;
    int lost = 0;
    for (int i = 0; i < kChanges; ++i)
        lost += !kept.contains("worker" + std::to_string(i)) + !kept.contains("main" + std::to_string(i));
    EXPECT_EQ(lost, 0) << "changes made beside another were lost";
}

TEST_F(ApplicationConfigTest, UnreadableFileIsNeverOverwritten) {
    ASSERT_TRUE(platform::Sandbox::writeFileAtomic(ApplicationConfig::path(), "garbage"));
    EXPECT_EQ(ApplicationConfig::read().state, ApplicationConfig::State::Unreadable);
    // Even permission to create does not allow replacing text that cannot be parsed; the bytes are
    // compared next to prove it.
    EXPECT_FALSE(ApplicationConfig::set("a", 1, true));
    EXPECT_EQ(*platform::Sandbox::readFile(ApplicationConfig::path()), "garbage");
    EXPECT_FALSE(ApplicationConfig::boolValue("a"));
}

TEST(ReplyKeyTest, SessionKeyPairsNeverStayInAKey) {
    // The fourth case spells the name with %4B, which decodes to K, so names are matched after
    // decoding. The fifth shows the whole name must match: sessionKeys stays. Where the pair goes,
    // its joining & or leading ? goes too.
    const std::pair<std::string, std::string> cases[] = {
        {"m=Get&pageIndex=1&sessionKey=ABC", "m=Get&pageIndex=1"},
        {"sessionKey=ABC&m=Get", "m=Get"},
        {"?sessionKey=ABC&m=Get", "m=Get"},
        {"m=Get&session%4Bey=ABC", "m=Get"},
        {"m=Get&sessionKeys=1", "m=Get&sessionKeys=1"},
        {"m=Get", "m=Get"},
        {"", ""},
    };
    for (const auto& [query, key] : cases) EXPECT_EQ(queryWithoutSessionKey(query), key) << query;
}

}  // namespace
}  // namespace paperlark
