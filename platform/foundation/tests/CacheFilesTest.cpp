#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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
