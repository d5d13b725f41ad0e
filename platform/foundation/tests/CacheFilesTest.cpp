#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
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

// Files queued for the cache writer: whoever looks at them afterwards finds them written, in order, and
// nothing looked at, written or removed later is undone by an older queued file.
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
    CacheFiles::settle();
    EXPECT_FALSE(Sandbox::fileExists(folder));

    queue("fourth ");
    EXPECT_TRUE(Sandbox::fileExists(folder + "/7"));
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/7").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
