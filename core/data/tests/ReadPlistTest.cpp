/*
 * Checks how ReadPlist turns names into files and reads them back from three places: the list
 * folder, the reply folder and the caches folder. Path getters create what they name, while
 * readers differ in whether they create a missing file, so many tests look at the disk before and
 * after a call. Names may come from outside, so they must stay inside their folder, keep apart
 * from each other and not reach the application's own lists. The last tests cover clearing the
 * lists, including writes that are still queued.
 */
#include "core/data/ReadPlist.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/ApplicationLists.h"
#include "core/data/ReadMarkDatabase.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/HeldWriter.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

using platform::Json;
using platform::PropertyList;
using platform::Sandbox;

// The sandbox is declared before the store, so it is in place when the store is constructed and
// outlives it.
class ReadPlistTest : public ::testing::Test {
protected:
    TempSandbox sandbox;
    ReadPlist store;
};

TEST_F(ReadPlistTest, FileNamesKeepSlashRuleAndStayInsideTheFolder) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Traced for "../../etc/passwd": the leading dots become %2E%2E and each slash %2F, while the
    // second ".." stays, since it is harmless once it no longer stands between slashes. The name
    // with a NUL needs its explicit length 3, or the string would end at "a".
    const Case cases[] = {
        {"a/b", "a%2Fb.plist"},   {"最新文献", "最新文献.plist"},
        {"12345", "12345.plist"}, {"../../etc/passwd", "%2E%2E%2F..%2Fetc%2Fpasswd.plist"},
        {"..", "%2E%2E.plist"},   {std::string("a\0b", 3), "ab.plist"},
    };
    for (const auto& c : cases) {
        const std::string file = ReadPlist::fileNameFor(c.name);
        EXPECT_EQ(file.find('/'), std::string::npos) << c.name;
        EXPECT_EQ(file.find('\0'), std::string::npos) << c.name;
        // rfind with position 0 can match only at the start, so this asks that the file name does
        // not begin with "..", while dots further in are allowed.
        EXPECT_NE(file.rfind("..", 0), 0u) << c.name;
        // The name holding a NUL skips the exact comparison and has to meet just the three rules
        // above; the next test also demands that its file differs from those of "ab" and "a_b".
        if (c.name.size() != 3 || c.name[1] != '\0') {
            EXPECT_EQ(file, c.file) << c.name;
        }
    }
    EXPECT_LE(ReadPlist::fileNameFor(std::string(1000, 'x')).size(), Sandbox::maxFileNameBytes);
    // Both names are too long to be kept whole, and cutting alone would make them equal, so the
    // shortened form has to depend on the part that was cut off or on the length.
    EXPECT_NE(ReadPlist::fileNameFor(std::string(1000, 'x')), ReadPlist::fileNameFor(std::string(1001, 'x')));
}

TEST_F(ReadPlistTest, DistinctNamesNeverShareAFileAndSafeNamesKeepTheirs) {
    // Pairs the safe-name rule alone would put in one file.
    const std::pair<std::string, std::string> pairs[] = {
        {"a/b", "a%2Fb"},
        {"a\\b", "a_b"},
        {"a\\b", "a%5Cb"},
        {std::string("a\0b", 3), "a_b"},
        {std::string("a\0b", 3), "ab"},
        {"", "."},
        {"", "_"},
        {".", "_"},
        {"..x", "__x"},
        {".hidden", "_hidden"},
        {"100%", "100%25"},
    };
    // The hard pairs are those where one name looks like the other's escaped form: "a/b" is stored
    // as a%2Fb.plist, so a name that is literally "a%2Fb" has to go to another file.
    for (const auto& [one, other] : pairs) {
        SCOPED_TRACE(one + " | " + other);
        EXPECT_NE(ReadPlist::fileNameFor(one), ReadPlist::fileNameFor(other));
    }
    // Names without unsafe bytes keep the files they always had.
    const std::pair<std::string, std::string> kept[] = {
        {"12345", "12345.plist"}, {"首页已读", "首页已读.plist"},
        {"a.b", "a.b.plist"},     {"a..b", "a..b.plist"},
        {"a_b", "a_b.plist"},     {"a/b", "a%2Fb.plist"},
        {"", "_plist"},           {"中华 医学", "中华 医学.plist"},
    };
    // These are files already on devices, so a change in the naming rule that alters one of them
    // would lose stored lists. The empty name is the odd one: its file is "_plist", with no dot.
    for (const auto& [name, file] : kept) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadPlist::fileNameFor(name), file);
    }

    // And through the store: two such names hold two lists.
    ASSERT_TRUE(platform::PropertyList::write(store.getListPath("a/b"), Json::array({"slash"})));
    ASSERT_TRUE(platform::PropertyList::write(store.getListPath("a%2Fb"), Json::array({"escaped"})));
    // Had the two names shared a file, the second write would have replaced the first and both
    // reads would give "escaped".
    EXPECT_EQ(store.getPlistList("a/b"), Json::array({"slash"}));
    EXPECT_EQ(store.getPlistList("a%2Fb"), Json::array({"escaped"}));
}

// The list reader leaves the disk alone while the list folder is missing, but creates an empty
// file for an absent list once the folder is there. Either way the caller gets null.
TEST_F(ReadPlistTest, ListReaderBeforeAndAfterTheFolderExists) {
    EXPECT_TRUE(store.getPlistList("收藏").is_null());
    EXPECT_FALSE(Sandbox::fileExists(ReadPlist::listFolder()));

    // Called for its side effect: asking for a path creates the folder, which switches the next
    // read to the creating case.
    store.getListPath("other");
    EXPECT_TRUE(store.getPlistList("收藏").is_null());
    const std::string path = ReadPlist::listFolder() + "/收藏.plist";
    EXPECT_TRUE(Sandbox::fileExists(path));
    // The file exists now but is empty, and an empty file must still read as null, not as an empty
    // list.
    EXPECT_TRUE(store.getPlistList("收藏").is_null());
}

TEST_F(ReadPlistTest, SlashNameWritesAndReadsBackTheSameFile) {
    const std::string path = store.getListPath("a/b");
    EXPECT_EQ(path, ReadPlist::listFolder() + "/a%2Fb.plist");
    ASSERT_TRUE(PropertyList::write(path, Json::array({"1", "2"})));
    EXPECT_EQ(store.getPlistList("a/b"), Json::array({"1", "2"}));
    // The dictionary readers see no dictionary in an array file.
    EXPECT_TRUE(store.getPlistPic("a/b").is_null());
}

TEST_F(ReadPlistTest, ArticleFileAndDamagedFile) {
    const std::string path = store.getListPath("9001");
    ASSERT_TRUE(PropertyList::write(path, Json{{"itemID", "9001"}, {"itemName", "标题"}}));
    EXPECT_EQ(store.getPlistPic("9001")["itemName"], "标题");
    // A file that cannot be parsed gives null, the same answer as a missing one, so callers have
    // one case to handle.
    ASSERT_TRUE(Sandbox::writeFileAtomic(path, "not a property list"));
    EXPECT_TRUE(store.getPlistPic("9001").is_null());
}

TEST_F(ReadPlistTest, AnOutsideNameNeverReadsOneOfTheApplicationsListsAsItsOlderFile) {
    // Each list's file holds both kinds a shelf reader may want (an array holding a dictionary, and,
    // under the same name spelled as a dictionary reader finds it, nothing else to fall back to).
    for (const char* list : ApplicationLists::kAll) {
        SCOPED_TRACE(list);
        ASSERT_TRUE(PropertyList::write(store.getListPath(list), Json::array({Json{{"itemID", "1"}}})));
        // The last argument is the older file name a shelf falls back to when it has no file of
        // its own. Here that name is one of the application's lists, so the fallback must be
        // refused although the file exists and holds an array.
        EXPECT_TRUE(store.getShelfList(ReadPlist::kOfflineCopyShelf, list, list).is_null());
        EXPECT_TRUE(store.getShelfList(ReadPlist::kKeptListShelf, list, list).is_null());
        // The file is rewritten as a dictionary because the item readers ignore arrays; with an
        // array their null would prove nothing about the name being refused.
        ASSERT_TRUE(PropertyList::write(store.getListPath(list), Json{{"itemID", "1"}, {"title", "list"}}));
        EXPECT_TRUE(store.getPlistPic(list).is_null());
        EXPECT_FALSE(store.hasItem(list));
        // The application still reads its own list where it keeps it.
        EXPECT_TRUE(store.getPlistData(list).is_object());
    }
    // A journal titled "首页": its read list's older name is the home page's read list.
    ASSERT_TRUE(PropertyList::write(store.getListPath(ApplicationLists::kHomeRead), Json::array({"42"})));
    EXPECT_TRUE(store.getShelfList(ReadPlist::kReadListShelf, "首页", "首页已读").is_null());
    // Files stored before under names from outside are still read while their shelf has none.
    ASSERT_TRUE(PropertyList::write(store.getListPath("12345"), Json{{"itemID", "12345"}}));
    EXPECT_EQ(store.getPlistPic("12345"), (Json{{"itemID", "12345"}}));
    ASSERT_TRUE(PropertyList::write(store.getListPath("柳叶刀已读"), Json::array({"7"})));
    // The same fallback as for the home page above, but "柳叶刀已读" is not a list of the application,
    // so the older file is read.
    EXPECT_EQ(store.getShelfList(ReadPlist::kReadListShelf, "柳叶刀", "柳叶刀已读"), Json::array({"7"}));
}

// Unlike the list reader, the reply reader never creates a file or folder for a missing reply.
// Only getCatchPath does, and the empty file it leaves still reads as null.
TEST_F(ReadPlistTest, ReplyReaderCreatesNothing) {
    EXPECT_TRUE(store.getCatchPlistData("m=GetList&pageIndex=1").is_null());
    EXPECT_FALSE(Sandbox::fileExists(ReadPlist::replyFolder()));
    const std::string path = store.getCatchPath("m=GetList&pageIndex=1");
    EXPECT_TRUE(Sandbox::fileExists(path));
    EXPECT_TRUE(store.getCatchPlistData("m=GetList&pageIndex=1").is_null());
    ASSERT_TRUE(PropertyList::write(path, Json{{"status", 1}}));
    EXPECT_EQ(store.getCatchPlistData("m=GetList&pageIndex=1")["status"], 1);
}

// The caches reader creates the missing file on the first read, yet answers null for it.
TEST_F(ReadPlistTest, CachesFolderFiles) {
    EXPECT_TRUE(store.getPlistContent("pushData").is_null());
    EXPECT_TRUE(Sandbox::fileExists(Sandbox::caches() + "/pushData.plist"));
    ASSERT_TRUE(PropertyList::write(store.getPath("pushData"), Json{{"a", "b"}}));
    EXPECT_EQ(store.getPlistContent("pushData")["a"], "b");
}

TEST_F(ReadPlistTest, RemoveListPathDeletesOnlyThatFile) {
    store.getListPath("a");
    store.getListPath("b");
    store.removeListPath("a");
    // Removing a list that was never stored must do nothing: no error, and no effect on "b".
    store.removeListPath("never");
    EXPECT_FALSE(Sandbox::fileExists(ReadPlist::listFolder() + "/a.plist"));
    EXPECT_TRUE(Sandbox::fileExists(ReadPlist::listFolder() + "/b.plist"));
}

TEST_F(ReadPlistTest, RemoveAllListCountsDeletedBytesAndKeepsReplies) {
    int index = 0;
    for (std::size_t size : {100u, 200u, 300u}) {
        ASSERT_TRUE(
            Sandbox::writeFileAtomic(store.getListPath("list" + std::to_string(index++)), std::string(size, 'x')));
    }
    const std::string reply = store.getCatchPath("m=Get");
    ASSERT_TRUE(Sandbox::writeFileAtomic(reply, "keep"));
    ASSERT_TRUE(Sandbox::writeFileAtomic(ReadMarkDatabase::path(), "db"));

    // 100 + 200 + 300 = 600. The two bytes of the read mark database are deleted but not counted,
    // and the reply is neither counted nor touched.
    EXPECT_EQ(store.removeAllList(), 600u);
    // The folder itself is there after the clearing, only empty, so the list reader is in its
    // creating case from here on.
    EXPECT_TRUE(Sandbox::fileExists(ReadPlist::listFolder()));
    EXPECT_EQ(Sandbox::folderSize(ReadPlist::listFolder()), 0u);
    EXPECT_FALSE(Sandbox::fileExists(ReadMarkDatabase::path()));
    EXPECT_TRUE(Sandbox::fileExists(reply));
}

TEST_F(ReadPlistTest, RemoveAllListReachesSubfoldersAndAnswersZeroWithoutFolder) {
    ASSERT_TRUE(Sandbox::writeFileAtomic(ReadMarkDatabase::path(), "db"));
    // With no list folder there is nothing to count, but the read marks must still go: an early
    // return on the missing folder would leave them behind.
    EXPECT_EQ(store.removeAllList(), 0u);
    EXPECT_FALSE(Sandbox::fileExists(ReadMarkDatabase::path()));

    ASSERT_TRUE(Sandbox::writeFileAtomic(ReadPlist::listFolder() + "/deep/er/file", std::string(50, 'y')));
    ASSERT_TRUE(Sandbox::writeFileAtomic(ReadPlist::listFolder() + "/top.plist", std::string(7, 'y')));
    // 50 bytes from the nested file plus 7 from the top one; the count goes through subfolders,
    // and the subfolders are removed too.
    EXPECT_EQ(store.removeAllList(), 57u);
    EXPECT_FALSE(Sandbox::fileExists(ReadPlist::listFolder() + "/deep"));
}

// Lists, a page's data and items the writer still has to write (into a list folder not yet on the disk)
// are read on the main thread from memory, the latest queued, without waiting for the writer; clearing
// the lists drops them (counted) and nothing of them is written afterwards.
TEST_F(ReadPlistTest, WhatTheWriterStillHoldsIsReadFromMemoryWithoutWaiting) {
    platform::RunLoop::reset(true);
    const std::string list = ReadPlist::listFolder() + "/" + ReadPlist::fileNameFor("最新文献");
    const std::string page = ReadPlist::listFolder() + "/" + ReadPlist::fileNameFor("首页");
    const std::string item = ReadPlist::itemPath("A1");
    const auto xml = [](const Json& value) { return PropertyList::toXml(value).value_or(""); };
    {
        // The inner block bounds the time the writer is held, so everything up to its closing
        // brace sees the three files as queued only.
        HeldWriter held;
        platform::CacheFiles::writeLater({{list, xml(Json::array({"old"}))}, {page, xml(Json{{"page", 1}})}});
        // The list is queued a second time while its first write is still pending, so the reader
        // has two values to choose from and must take "new".
        platform::CacheFiles::writeLater({{list, xml(Json::array({"new"}))}, {item, xml(Json{{"itemID", "A1"}})}});
        EXPECT_EQ(store.getPlistList("最新文献"), Json::array({"new"}));
        EXPECT_EQ(store.getPlistData("首页"), (Json{{"page", 1}}));
        EXPECT_EQ(store.getPlistPic("A1"), (Json{{"itemID", "A1"}}));
        EXPECT_FALSE(held.waitedOut()) << "the main thread waited for the writer";
        EXPECT_FALSE(std::filesystem::exists(list));

        // The list counts once, with its latest text: the replaced "old" version adds nothing to
        // the bytes reported as removed.
        const auto queued =
            xml(Json::array({"new"})).size() + xml(Json{{"page", 1}}).size() + xml(Json{{"itemID", "A1"}}).size();
        EXPECT_EQ(store.removeAllList(), queued);
        EXPECT_FALSE(held.waitedOut());
    }
    // Lets the writer finish once it is no longer held; a dropped write that was still carried out
    // would show up as a file here.
    platform::CacheFiles::settleForTesting();
    EXPECT_FALSE(std::filesystem::exists(list));
    EXPECT_FALSE(std::filesystem::exists(item));
}

}  // namespace
}  // namespace paperlark
