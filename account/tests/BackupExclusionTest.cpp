// Marking files as excluded from the device's backup: which system versions set which mark, and what a
// missing file gives.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <fstream>

#include "UserCenterFixture.h"
#include "account/BackupExclusion.h"

namespace paperlark::uctest {
namespace {

class BackupExclusionTest : public UserCenterTest {
protected:
    std::string makeFile(const std::string& name) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }
    // The buffer holds one byte, so this is true only for an attribute of exactly one byte with
    // value 1; a missing or longer one makes getxattr return -1.
    static bool hasAttribute(const std::string& path, const char* name) {
        char value = 0;
        return ::getxattr(path.c_str(), name, &value, 1) == 1 && value == 1;
    }
};

TEST_F(BackupExclusionTest, TheSystemVersionChoosesTheMark) {
    struct Case {
        const char* version;
        bool marked;
        bool legacyAttribute;  // the 5.0.1 attribute rather than the later systems' mark
    };
    // 5.0.1 alone takes the attribute, and 5.1 onwards takes the later mark. 5.0.2 gets neither
    // although it is above 5.0.1, and "10.0" would sort below "5.1" if versions were compared as
    // text.
    const Case cases[] = {
        {"5.0.1", true, true}, {"5.1", true, false},    {"5.1.1", true, false},
        {"6.0", true, false},  {"10.0", true, false},   {"8.0", true, false},
        {"5.0", false, false}, {"4.3.5", false, false}, {"5.0.2", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        platform::Device::current().setSystemVersion(c.version);
        // A new file for each case, item-0 to item-8, keeps a mark set under one version from
        // being read under the next.
        const std::string path = makeFile("item-" + std::to_string(n++));
        EXPECT_EQ(addSkipBackupAttributeToItemAtURL(path), c.marked);
        EXPECT_EQ(isExcludedFromBackup(path), c.marked);
        EXPECT_EQ(hasAttribute(path, "user.com.apple.MobileBackup"), c.legacyAttribute);
    }
}

TEST_F(BackupExclusionTest, AMissingFileIsNotMarkedAndTheFailureIsLoggedByName) {
    platform::Device::current().setSystemVersion("10.0");
    EXPECT_FALSE(addSkipBackupAttributeToItemAtURL(folder + "/gone/userInfo.db"));
    bool logged = false;
    // One and the same line must hold the file's name and lack the folder, so a message that
    // prints the full path does not count.
    for (const auto& line : platform::Log::captured())
        logged = logged || (line.find("Error excluding userInfo.db from backup") != std::string::npos &&
                            line.find(folder) == std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace paperlark::uctest
