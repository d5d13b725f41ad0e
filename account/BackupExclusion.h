#pragma once

#include <string>

namespace paperlark {

// Marks an existing file or folder as excluded from the device's backup. True when the mark is set;
// a failure is written to the system log. The mark lives on the file itself, so files replaced by an
// atomic write are marked again after each write.
bool addSkipBackupAttributeToItemAtURL(const std::string& path);

// Whether the mark is set (for tests and diagnostics).
bool isExcludedFromBackup(const std::string& path);

}  // namespace paperlark
