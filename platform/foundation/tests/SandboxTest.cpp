/*
 * Tests how arbitrary names become file names, where the sandbox folders lie, and how atomic
 * writes behave when they succeed, run out of room or are queued. The name tests compare strings
 * and need no folder; the rest work in a TempSandbox. A write builds a new file beside the old
 * one, so both need room until the new one is complete. Capacity, held writes and the refusal of
 * main-thread flushes are process-wide states, which the tests set and later undo.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

using platform::Sandbox;

namespace {

// Checks the byte structure of UTF-8, which is enough to notice a character cut in the middle. It
// does not look for overlong forms or surrogates.
bool validUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: "医" is E5 8C BB, and E5 & F0 is E0, so
        // 3. A continuation byte in this place gives 0 and is rejected.
        std::size_t length = c < 0x80             ? 1
                             : (c & 0xE0) == 0xC0 ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 0;
        // The length is checked against the end first, so the loop below never reads past the
        // text.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

TEST(SandboxSafeFileName, ShortNames) {
    struct Case {
        std::string in, out;
    };
    // Dots are escaped at the start of a name, so "..\..\etc" keeps its second pair. "%" is
    // escaped too, which keeps a literal "%2F" apart from an escaped slash. The empty name becomes
    // a lone "%", which no other name can produce, as an escape always has two hex digits after
    // it.
    const Case cases[] = {
        {"paper.pdf", "paper.pdf"},
        {"../x", "%2E%2E%2Fx"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {"", "%"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"..\\..\\etc", "%2E%2E%5C..%5Cetc"},
        {".hidden", "%2Ehidden"},
        {"a..b", "a..b"},
        {std::string("a\0b", 3), "a%00b"},
        {"心血管 文献.pdf", "心血管 文献.pdf"},
        {"100%2Fx", "100%252Fx"},
        {"_", "_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Sandbox::safeFileName(c.in), c.out);
    }
}

TEST(SandboxSafeFileName, DistinctNamesNeverShareAFile) {
    // The list pairs names with their own escaped look: "." becomes "%2E", so the name "%2E" has
    // to become something else.
    const std::vector<std::string> names = {
        "", ".", "..", "_", "%", "%2E", "a/b", "a\\b", "a_b", "a%2Fb", std::string("a\0b", 3), ".x", "%2Ex", "_x"};
    std::set<std::string> files;
    for (const auto& name : names) files.insert(Sandbox::safeFileName(name));
    // The set merges equal results, so a single collision would make it smaller than the list.
    EXPECT_EQ(files.size(), names.size());
}

TEST(SandboxSafeFileName, LongNamesAreBoundedDistinctAndKeepTheirExtension) {
    // The two names differ first at byte 301, beyond the limit, so cutting off the end alone would
    // give both the same file.
    std::string stem(300, 'a');
    std::string one = Sandbox::safeFileName(stem + "1.pdf");
    std::string two = Sandbox::safeFileName(stem + "2.pdf");
    EXPECT_LE(one.size(), Sandbox::maxFileNameBytes);
    EXPECT_NE(one, two);
    EXPECT_TRUE(one.ends_with(".pdf"));
    EXPECT_EQ(one, Sandbox::safeFileName(stem + "1.pdf"));  // stable

    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "医";  // 300 bytes
    std::string shortened = Sandbox::safeFileName(chinese);
    EXPECT_LE(shortened.size(), Sandbox::maxFileNameBytes);
    // Each character takes three bytes, so a cut at an arbitrary byte could split one.
    EXPECT_TRUE(validUtf8(shortened));
    EXPECT_TRUE(shortened.starts_with("医医医"));

    // 200 bytes pass unchanged; one byte more and the result has exactly the maximum size.
    EXPECT_EQ(Sandbox::safeFileName(std::string(200, 'b')), std::string(200, 'b'));
    EXPECT_EQ(Sandbox::safeFileName(std::string(201, 'b')).size(), Sandbox::maxFileNameBytes);
}

TEST(SandboxFolders, LiveUnderTheRootAndAreMadeOnDemand) {
    TempSandbox sandbox;
    EXPECT_EQ(Sandbox::root(), sandbox.path());
    EXPECT_EQ(Sandbox::documents(), sandbox.path() + "/Documents");
    EXPECT_EQ(Sandbox::caches(), sandbox.path() + "/Library/Caches");
    EXPECT_EQ(Sandbox::applicationSupport(), sandbox.path() + "/Library/Application Support");
    EXPECT_EQ(Sandbox::tmp(), sandbox.path() + "/tmp");
    for (const auto& folder :
         {Sandbox::documents(), Sandbox::caches(), Sandbox::applicationSupport(), Sandbox::tmp()}) {
        struct stat st {};
        // Nothing in this test creates the folders, so asking for a path has to be enough for it
        // to exist.
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
}

TEST(SandboxFiles, WriteReadSizesAndRemove) {
    TempSandbox sandbox;
    std::string folder = Sandbox::caches() + "/pictures/deep";
    // Neither "pictures" nor "deep" exists yet; the write makes the missing folders itself.
    ASSERT_TRUE(Sandbox::writeFileAtomic(folder + "/a.png", "12345"));
    ASSERT_TRUE(Sandbox::writeFileAtomic(Sandbox::caches() + "/pictures/b.png", "123", 0644));
    EXPECT_EQ(Sandbox::readFile(folder + "/a.png"), "12345");
    EXPECT_EQ(Sandbox::fileSize(folder + "/a.png"), 5u);
    EXPECT_FALSE(Sandbox::fileSize(folder + "/missing").has_value());
    EXPECT_FALSE(Sandbox::readFile(folder + "/missing").has_value());
    // Subfolders count: 5 bytes in deep/a.png and 3 in b.png make 8.
    EXPECT_EQ(Sandbox::folderSize(Sandbox::caches() + "/pictures"), 8u);
    EXPECT_EQ(Sandbox::folderSize(Sandbox::caches() + "/none"), 0u);

    struct stat st {};
    ASSERT_EQ(::stat((Sandbox::caches() + "/pictures/b.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    EXPECT_TRUE(Sandbox::removePath(Sandbox::caches() + "/pictures"));
    EXPECT_FALSE(Sandbox::fileExists(folder));
    EXPECT_TRUE(Sandbox::removePath(Sandbox::caches() + "/pictures"));  // already gone is fine
}

// A file system that fills part-way through a write: the write fails as a full disk, its partial file goes,
// the old file keeps its content, and a file removed gives its room to the next write.
TEST(SandboxFiles, ASmallFileSystemFillsPartWayThroughAWriteAndARemovalFreesRoom) {
    TempSandbox sandbox;
    const std::string kept = Sandbox::documents() + "/kept";
    const std::string other = Sandbox::documents() + "/other";
    ASSERT_TRUE(Sandbox::writeFileAtomic(kept, std::string(100, 'a')));
    ASSERT_TRUE(Sandbox::writeFileAtomic(other, std::string(50, 'b')));
    // 100 + 50 bytes are in use, so the capacity becomes 210, with 60 free.
    Sandbox::setCapacityForTesting(Sandbox::bytesInUseForTesting() + 60);

    EXPECT_FALSE(Sandbox::writeFileAtomic(kept, std::string(80, 'c'))) << "80 bytes in 60";
    EXPECT_EQ(Sandbox::lastWriteError(), ENOSPC);
    EXPECT_EQ(Sandbox::readFile(kept), std::string(100, 'a'));
    EXPECT_EQ(Sandbox::bytesInUseForTesting(), 150u) << "the cut-off file stays behind";

    EXPECT_TRUE(Sandbox::writeFileAtomic(kept, std::string(60, 'd'))) << "60 bytes in 60";
    // 100 bytes free now: the old file goes only once the new one is whole.
    EXPECT_FALSE(Sandbox::writeFileAtomic(kept, std::string(120, 'e')));
    // Before this, 60 + 50 bytes are in use and 100 are free, too few for 120. Removing 50 leaves
    // 150 free, and the new file fits beside the old 60.
    ASSERT_TRUE(Sandbox::removePath(other));
    EXPECT_TRUE(Sandbox::writeFileAtomic(kept, std::string(120, 'f'))) << "the room the removal freed";
    EXPECT_EQ(Sandbox::readFile(kept), std::string(120, 'f'));

    // Lifts the limit again, as it is static and would otherwise apply to later tests.
    Sandbox::setCapacityForTesting(std::nullopt);
    EXPECT_TRUE(Sandbox::writeFileAtomic(kept, std::string(1000, 'g')));
}

// Once the first frame is drawn the main thread never flushes to the disk: its durable writes go to the
// writer (read from memory until written); another thread's and a new main loop's still flush at once.
TEST(SandboxTest, PastTheFirstFrameTheMainThreadsDurableWritesGoToTheWriter) {
    TempSandbox sandbox;
    // A new loop counts as not having drawn its first frame, whatever earlier tests did.
    platform::RunLoop::reset(true);
    const std::string path = sandbox.path() + "/Documents/settings.plist";
    auto flushes = Sandbox::flushesOnMainThread();
    ASSERT_TRUE(Sandbox::writeFileAtomic(path, "before"));
    // A durable write made at once adds two flushes to the calling thread's count.
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes + 2) << "before the first frame the write is made at once";

    Sandbox::refuseFlushesOnMainThread();
    // Counted anew, so the comparison further down covers just the writes made after the refusal.
    flushes = Sandbox::flushesOnMainThread();
    // With the writer held, the new content cannot have reached the disk yet, so the reads below
    // must be served from memory.
    platform::CacheFiles::holdWritesForTesting(true);
    EXPECT_TRUE(Sandbox::writeFileAtomic(path, "after"));
    EXPECT_TRUE(platform::PropertyList::write(path + ".list", nlohmann::json{{"a", 1}}));
    EXPECT_EQ(Sandbox::readFile(path).value_or(""), "after") << "read from memory while queued";
    EXPECT_EQ(platform::PropertyList::readObject(path + ".list"), (nlohmann::json{{"a", 1}}));
    bool written = false;
    // This write completes while the writer is held, so it does not pass through the queue. The
    // join comes before written is read, so a plain bool is enough.
    std::thread([&] { written = Sandbox::writeFileAtomic(path + ".other", "other"); }).join();
    EXPECT_TRUE(written);
    // The hold has to end before settling, so that the queued writes can go out and the flush
    // count below includes their effect.
    platform::CacheFiles::holdWritesForTesting(false);
    platform::CacheFiles::settleForTesting();
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes) << "the main thread waited for the disk";
    EXPECT_EQ(Sandbox::readFile(path).value_or(""), "after");

    // The new loop ends the refusal, and the write costs its two flushes on this thread again.
    platform::RunLoop::reset(true);
    flushes = Sandbox::flushesOnMainThread();
    EXPECT_TRUE(Sandbox::writeFileAtomic(path, "next launch"));
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes + 2);
}
