/*
 * Exercises the shared credential store, which files each value under a pair of strings and keeps
 * it in one file of the sandbox. The first tests cover round trips, removal and a damaged file.
 * The last one makes writes fail through a static switch of Sandbox and follows an item from the
 * refused write, through its wait in memory, to the next write that succeeds. That switch must go
 * back to 0, or later writes would fail too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

using platform::CredentialStore;
using platform::Sandbox;

class CredentialStoreTest : public ::testing::Test {
protected:
    TempSandbox sandbox;
    CredentialStore& store() { return CredentialStore::shared(); }
};

TEST_F(CredentialStoreTest, RoundTripInAnOwnerOnlyFile) {
    // Multi-byte characters, markup characters and both kinds of quotes must come back unchanged
    // from the stored form.
    ASSERT_TRUE(store().set("paperlark", "sessionKey", "key-with-中文&<>\"'"));
    ASSERT_TRUE(store().set("paperlark", "other", "2"));
    ASSERT_TRUE(store().set("usercenter", "sessionKey", "3"));
    EXPECT_EQ(store().get("paperlark", "sessionKey"), "key-with-中文&<>\"'");
    EXPECT_EQ(store().get("usercenter", "sessionKey"), "3");
    EXPECT_FALSE(store().get("paperlark", "missing").has_value());
    EXPECT_FALSE(store().get("missing", "sessionKey").has_value());

    struct stat st {};
    ASSERT_EQ(::stat(store().path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(store().path().starts_with(Sandbox::library() + "/"));
}

TEST_F(CredentialStoreTest, RemoveDeletesOnlyThatItem) {
    store().set("s", "a", "1");
    store().set("s", "b", "2");
    EXPECT_TRUE(store().remove("s", "a"));
    EXPECT_TRUE(store().remove("s", "a"));  // absent is fine
    EXPECT_FALSE(store().get("s", "a").has_value());
    EXPECT_EQ(store().get("s", "b"), "2");
}

TEST_F(CredentialStoreTest, DamagedFileReadsAsEmptyAndCanBeWrittenAgain) {
    // The length is passed because the content starts with a zero byte; without it the string
    // would end there and be empty.
    ASSERT_TRUE(Sandbox::writeFileAtomic(store().path(), std::string("\x00\x01garbage", 9)));
    EXPECT_FALSE(store().get("s", "a").has_value());
    EXPECT_TRUE(store().set("s", "a", "1"));
    EXPECT_EQ(store().get("s", "a"), "1");
}

TEST_F(CredentialStoreTest, AnItemTheStorageRefusesWaitsInMemoryAndTheFileNeverKeepsTheOneItReplaced) {
    struct Case {
        int error;
        bool fileStays;  // a read-only disk removes nothing either
    } cases[] = {{EROFS, true}, {ENOSPC, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // These writes must succeed in the second round as well, which starts while the item
        // refused in the first is still waiting.
        ASSERT_TRUE(store().set("s", "kept", "1"));
        ASSERT_TRUE(store().set("s", "key", "former"));
        const auto before = Sandbox::readFile(store().path());
        Sandbox::setFailingWritesForTesting(c.error);
        // Whoever must follow the loss hears it once the file no longer holds the item it replaced.
        int heard = 0;
        bool fileGoneWhenHeard = false;
        // The callback fills locals that are read right after the call, so it has to run before
        // set returns.
        EXPECT_FALSE(store().set("s", "key", "fresh", false, [&](int error) {
            heard = error;
            fileGoneWhenHeard = !Sandbox::fileExists(store().path());
        }));
        EXPECT_EQ(heard, c.error);
        EXPECT_EQ(fileGoneWhenHeard, !c.fileStays);
        EXPECT_EQ(Sandbox::lastWriteError(), c.error);
        EXPECT_EQ(Sandbox::writeFailureText(c.error),
                  c.error == ENOSPC ? Sandbox::kNoSpaceText : Sandbox::kReadOnlyText);
        Sandbox::setFailingWritesForTesting(0);
        if (c.fileStays) {
            EXPECT_EQ(Sandbox::readFile(store().path()), before) << "the file holds what it held";
        } else {
            EXPECT_FALSE(Sandbox::fileExists(store().path())) << "the replaced key left for a later start";
        }
        // Reading does not write the waiting item out. After ENOSPC the file is gone, so "kept"
        // also comes from memory here.
        EXPECT_EQ(store().get("s", "key"), "fresh");
        EXPECT_EQ(store().get("s", "kept"), "1");
        EXPECT_TRUE(store().hasUnwrittenItems());
    }
    // The next write takes the waiting item along.
    ASSERT_TRUE(store().set("s", "other", "2"));
    EXPECT_FALSE(store().hasUnwrittenItems());
    // With the memory copy dropped, the reads below can pass only if the last write put the
    // waiting item in the file.
    store().forgetUnwrittenForTesting();
    EXPECT_EQ(store().get("s", "key"), "fresh");
    EXPECT_EQ(store().get("s", "other"), "2");
}
