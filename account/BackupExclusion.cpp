/*
 * Marks a file with a one-byte extended attribute and reads that mark back. The system version
 * picks the attribute name when marking, while the query accepts either name, so a mark set under
 * one version still counts under another.
 */
#include "account/BackupExclusion.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace paperlark {

namespace {

// The older system's attribute, and the one that stands for the later systems' resource value.
constexpr const char* kLegacyAttribute = "user.com.apple.MobileBackup";
constexpr const char* kExcludedAttribute = "user.excluded-from-backup";

// Compares dotted version texts number by number ("10.0" > "5.1").
bool versionAtLeast(const std::string& version, int major, int minor) {
    // Only the first two numbers count, and a missing one is 0: "5.0.1" gives 5 and 0, which is
    // below 5.1, while "6" gives 6 and 0, which is above it.
    const auto parts = platform::split(version, ".");
    const long a = parts.empty() ? 0 : std::strtol(parts[0].c_str(), nullptr, 10);
    const long b = parts.size() < 2 ? 0 : std::strtol(parts[1].c_str(), nullptr, 10);
    return a > major || (a == major && b >= minor);
}

}  // namespace

bool addSkipBackupAttributeToItemAtURL(const std::string& path) {
    const std::string version = platform::Device::current().systemVersion();
    const char one = 1;
    // Matched as whole text, because versionAtLeast can't tell 5.0.1 from 5.0.
    if (version == "5.0.1") return ::setxattr(path.c_str(), kLegacyAttribute, &one, 1, 0) == 0;
    if (!versionAtLeast(version, 5, 1)) return false;
    if (::setxattr(path.c_str(), kExcludedAttribute, &one, 1, 0) == 0) return true;
    // The error text is taken first, since later calls may overwrite errno.
    const std::string reason = std::strerror(errno);
    platform::log("Error excluding %@ from backup %@", std::filesystem::path(path).filename().string(), reason);
    return false;
}

bool isExcludedFromBackup(const std::string& path) {
    char value = 0;
    // The result is the length of the stored value, so its presence as one byte is tested, not its
    // content.
    return ::getxattr(path.c_str(), kExcludedAttribute, &value, 1) == 1 ||
           ::getxattr(path.c_str(), kLegacyAttribute, &value, 1) == 1;
}

}  // namespace paperlark
