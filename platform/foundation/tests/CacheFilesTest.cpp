#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/HeldWriter.h"
#include "platform/foundation/tests/TempSandbox.h"

using platform::CacheFiles;
using platform::Sandbox;

TEST(CacheFiles, ReplacesWholeOwnerOnlyFilesAndLeavesNoTemporaries) {
    TempSandbox sandbox;
    const std::string folder = Sandbox::caches() + "/made/on/demand";
    const std::string path = folder + "/list.plist";
    ASSERT_TRUE(CacheFiles::writePropertyList(path, {{"page", 1}}));
    ASSERT_TRUE(CacheFiles::writePropertyList(path, {{"page", 2}}));
    EXPECT_EQ(platform::PropertyList::read(path), (nlohmann::json{{"page", 2}}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(CacheFiles, NothingToWriteKeepsTheOldFile) {
    TempSandbox sandbox;
    const std::string path = Sandbox::caches() + "/reply.plist";
    ASSERT_TRUE(CacheFiles::writePropertyList(path, nlohmann::json::array({"kept"})));
    EXPECT_FALSE(CacheFiles::writePropertyList(path, nullptr));
    EXPECT_EQ(platform::PropertyList::read(path), nlohmann::json::array({"kept"}));
    ASSERT_TRUE(CacheFiles::write(path, ""));
    EXPECT_EQ(Sandbox::readFile(path), "");
}

// Files queued for the cache writer: whoever looks at them afterwards through the sandbox finds them (from
// memory until written), in order, and nothing looked at, written or removed later is undone by an older
// queued file; the writer leaves them owner-only on the disk.
TEST(CacheFiles, QueuedFilesAreThereForWhoeverLooksNext) {
    TempSandbox sandbox;
    const std::string folder = Sandbox::caches() + "/queued";
    auto queue = [&](const std::string& content) {
        CacheFiles::Files files;
        for (int i = 0; i < 20; ++i) files.emplace_back(folder + "/" + std::to_string(i), content + std::to_string(i));
        files.emplace_back(folder + "/0", content + " last");
        CacheFiles::writeLater(std::move(files));
    };
    queue("first ");
    EXPECT_EQ(Sandbox::readFile(folder + "/0"), "first  last");
    EXPECT_EQ(Sandbox::readFile(folder + "/19"), "first 19");

    queue("second ");
    ASSERT_TRUE(CacheFiles::write(folder + "/19", "written after"));
    EXPECT_EQ(Sandbox::readFile(folder + "/19"), "written after");

    queue("third ");
    ASSERT_TRUE(Sandbox::removePath(folder));
    CacheFiles::settleForTesting();
    EXPECT_FALSE(Sandbox::fileExists(folder));

    queue("fourth ");
    EXPECT_TRUE(Sandbox::fileExists(folder + "/7"));
    CacheFiles::settleForTesting();
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/7").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

namespace {

// What the disk holds at path, read past the writer's queue; nullopt when there is no file.
std::optional<std::string> onDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int temporariesIn(const std::string& folder) {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found += entry.path().filename().string().find(".tmp.") != std::string::npos ? 1 : 0;
    return found;
}

}  // namespace

// A durable write handed to the writer: the caller goes on at once, and until the writer has written
// it every read (the file's bytes, its existence and size, the property list, the user defaults read
// afresh) gives the new content from memory; then the disk holds it, owner-only, with nothing left
// beside it.
TEST(CacheFiles, ADurableWriteIsReadFromMemoryUntilTheWriterHasWrittenIt) {
    TempSandbox sandbox;
    const std::string config = Sandbox::documents() + "/config.plist";
    ASSERT_TRUE(platform::PropertyList::write(config, {{"startTime", "old"}}));
    const std::string fresh = Sandbox::caches() + "/new/reply.plist";
    platform::UserDefaults::reset();
    HeldWriter held;
    ASSERT_TRUE(platform::PropertyList::writeLater(config, {{"startTime", "new"}}));
    ASSERT_TRUE(platform::PropertyList::writeLater(fresh, nlohmann::json::array({"first"})));
    ASSERT_TRUE(platform::PropertyList::writeLater(fresh, nlohmann::json::array({"second"})));
    platform::UserDefaults::standard().set("MainSysBrightness", 0.5);
    platform::UserDefaults::reset();

    EXPECT_NE(onDisk(config).value_or("").find("old"), std::string::npos) << "written before the writer was let go";
    EXPECT_FALSE(onDisk(fresh));
    EXPECT_EQ(platform::PropertyList::read(config), (nlohmann::json{{"startTime", "new"}}));
    EXPECT_EQ(platform::PropertyList::read(fresh), nlohmann::json::array({"second"}));
    EXPECT_TRUE(Sandbox::fileExists(fresh));
    EXPECT_TRUE(Sandbox::fileExists(Sandbox::caches() + "/new"));
    EXPECT_EQ(Sandbox::fileSize(fresh), Sandbox::readFile(fresh).value_or("").size());
    EXPECT_EQ(platform::UserDefaults::standard().get("MainSysBrightness"), 0.5);

    held.release();
    CacheFiles::settleForTesting();
    EXPECT_NE(onDisk(config).value_or("").find("new"), std::string::npos);
    ASSERT_TRUE(onDisk(fresh));
    EXPECT_EQ(platform::PropertyList::parse(onDisk(fresh).value_or("")), nlohmann::json::array({"second"}));
    platform::UserDefaults::reset();
    EXPECT_EQ(platform::UserDefaults::standard().get("MainSysBrightness"), 0.5);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(temporariesIn(Sandbox::caches() + "/new"), 0);
    EXPECT_EQ(temporariesIn(Sandbox::documents()), 0);
}

// A durable write that the writer cannot finish (it stops just before the rename, as a crash there
// would) leaves the old file whole and no temporary beside it; a synchronous write of the same path
// waits for the queued one, so the later of the two is what stays.
TEST(CacheFiles, ADurableWriteLeavesTheOldFileOrTheNewOneAndKeepsTheOrder) {
    TempSandbox sandbox;
    const std::string path = Sandbox::documents() + "/record.plist";
    ASSERT_TRUE(platform::PropertyList::write(path, {{"user", "old"}}));
    {
        HeldWriter held;
        ASSERT_TRUE(platform::PropertyList::writeLater(path, {{"user", "new"}}));
        Sandbox::setFailBeforeRenameForTesting(true);
        held.release();
        CacheFiles::settleForTesting();
        Sandbox::setFailBeforeRenameForTesting(false);
    }
    EXPECT_EQ(platform::PropertyList::parse(onDisk(path).value_or("")), (nlohmann::json{{"user", "old"}}));
    EXPECT_EQ(platform::PropertyList::read(path), (nlohmann::json{{"user", "old"}}));
    EXPECT_EQ(temporariesIn(Sandbox::documents()), 0);

    ASSERT_TRUE(platform::PropertyList::writeLater(path, {{"user", "queued"}}));
    ASSERT_TRUE(platform::PropertyList::write(path, {{"user", "latest"}}));
    CacheFiles::settleForTesting();
    EXPECT_EQ(platform::PropertyList::parse(onDisk(path).value_or("")), (nlohmann::json{{"user", "latest"}}));
}

namespace {

std::string mark(const std::string& path) {
    char value[16] = {};
    const ssize_t n = ::getxattr(path.c_str(), "user.paperlark-test", value, sizeof value);
    return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

// Every wait for the writer refuses to run on the main thread (the process stops there, as the other
// waits the main thread must never make do, before it touches the disk); other threads wait as before
// (UserDefaultsTest synchronizes off the main thread). The child, which runs the test again from its
// start, makes no sandbox and dies before any wait could touch the disk: it leaves nothing behind.
TEST(CacheFilesDeathTest, WaitingForTheWriterStopsTheProcessOnTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::RunLoop::reset(true);
    const std::string path = "/nonexistent/record.plist";
    const struct {
        const char* name;
        std::function<void()> wait;
        bool alsoOffTheMainThread;
    } waits[] = {
        {"the whole queue", [] { CacheFiles::settle(); }, true},
        {"one path", [&] { CacheFiles::settle(path); }, true},
        {"the user defaults", [] { platform::UserDefaults::standard().synchronize(); }, false},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        if (w.alsoOffTheMainThread) std::thread(w.wait).join();
        EXPECT_DEATH(w.wait(), "waiting for the disk writer asked for on the main thread");
    }
}

// On the main thread, a write or a removal of what the writer still holds never waits for it: the write
// joins the queue (read from memory meanwhile, the latest wins), the removal drops what was queued.
TEST(CacheFiles, TheMainThreadWritesAndRemovesWhatTheWriterHoldsWithoutWaiting) {
    TempSandbox sandbox;
    platform::RunLoop::reset(true);
    const std::string record = Sandbox::documents() + "/record.plist";
    const std::string cached = Sandbox::caches() + "/reply.plist";
    const std::string folder = Sandbox::caches() + "/pages";
    ASSERT_TRUE(platform::PropertyList::write(record, {{"user", "old"}}));
    const auto flushes = Sandbox::flushesOnMainThread();
    const auto waits = CacheFiles::waitsOnMainThread();
    {
        HeldWriter held;
        ASSERT_TRUE(platform::PropertyList::writeLater(record, {{"user", "queued"}}));
        ASSERT_TRUE(platform::PropertyList::write(record, {{"user", "latest"}}));
        CacheFiles::writeLater({{cached, "queued"}});
        ASSERT_TRUE(CacheFiles::write(cached, "latest"));
        CacheFiles::writeLater({{folder + "/1", "one"}, {folder + "/deeper/2", "two"}});
        ASSERT_TRUE(Sandbox::fileExists(folder + "/deeper/2"));
        ASSERT_TRUE(Sandbox::removePath(folder));

        EXPECT_FALSE(held.waitedOut()) << "the main thread waited for the writer";
        EXPECT_EQ(platform::PropertyList::read(record), (nlohmann::json{{"user", "latest"}}));
        EXPECT_NE(onDisk(record).value_or("").find("old"), std::string::npos) << "written on the main thread";
        EXPECT_EQ(Sandbox::readFile(cached), "latest");
        EXPECT_FALSE(onDisk(cached));
        EXPECT_FALSE(Sandbox::fileExists(folder + "/1"));
        EXPECT_FALSE(Sandbox::fileExists(folder));
        EXPECT_EQ(Sandbox::folderSize(Sandbox::caches()), std::string("latest").size());
    }
    CacheFiles::settleForTesting();
    EXPECT_EQ(platform::PropertyList::parse(onDisk(record).value_or("")), (nlohmann::json{{"user", "latest"}}));
    EXPECT_EQ(onDisk(cached), "latest");
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes);
    EXPECT_EQ(CacheFiles::waitsOnMainThread(), waits);
}

// A file removed while the writer is writing it reads as missing at once, and is gone once written,
// with the folder its write made; the main thread did not wait for it.
TEST(CacheFiles, AFileRemovedWhileBeingWrittenIsGoneWithoutWaiting) {
    TempSandbox sandbox;
    platform::RunLoop::reset(true);
    const std::string folder = Sandbox::documents() + "/visit";
    const std::string path = folder + "/record.plist";
    std::promise<void> writing, goOn;
    auto letGo = goOn.get_future().share();
    // Let go after a long while all the same if the main thread waits for the writer (and said).
    std::atomic<bool> waitedOut{false};
    Sandbox::writeFileAtomicLater(path, "being written", 0600, [&writing, &waitedOut, letGo](const std::string&) {
        writing.set_value();
        waitedOut = letGo.wait_for(std::chrono::seconds(30)) == std::future_status::timeout;
    });
    writing.get_future().wait();
    EXPECT_EQ(Sandbox::readFile(path), "being written");
    ASSERT_TRUE(Sandbox::removePath(folder));
    EXPECT_FALSE(waitedOut) << "the main thread waited for the writer";
    EXPECT_FALSE(Sandbox::fileExists(path));
    EXPECT_FALSE(Sandbox::readFile(path));
    EXPECT_FALSE(Sandbox::fileSize(path));
    goOn.set_value();
    CacheFiles::settleForTesting();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A file takes its place only when it is finished: its mode and what prepare marks it with are on the
// temporary file, while the old file is still in place, written by the writer or at once.
TEST(CacheFiles, AFileIsMarkedBeforeItTakesThePlaceOfTheOldOne) {
    TempSandbox sandbox;
    const std::string path = Sandbox::documents() + "/TheNewUser.plist";
    ASSERT_TRUE(Sandbox::writeFileAtomic(path, "old"));
    const struct {
        const char* name;
        std::function<void(const std::string&, const Sandbox::Prepare&)> write;
    } writes[] = {
        {"by the writer",
         [](const std::string& p, const Sandbox::Prepare& prepare) {
             Sandbox::writeFileAtomicLater(p, "new", 0600, prepare);
             CacheFiles::settleForTesting();
         }},
        {"at once",
         [](const std::string& p, const Sandbox::Prepare& prepare) {
             ASSERT_TRUE(Sandbox::writeFileAtomic(p, "new", 0600, prepare));
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(Sandbox::writeFileAtomic(path, "old"));
        std::string prepared, inPlace;
        w.write(path, [&](const std::string& file) {
            prepared = file;
            inPlace = onDisk(path).value_or("");
            ::setxattr(file.c_str(), "user.paperlark-test", "1", 1, 0);
        });
        EXPECT_NE(prepared, path);
        EXPECT_EQ(inPlace, "old") << "the new file was in place before it was marked";
        EXPECT_EQ(onDisk(path), "new");
        EXPECT_EQ(mark(path), "1");
        EXPECT_EQ(temporariesIn(Sandbox::documents()), 0);
    }
}
