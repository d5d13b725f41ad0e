#pragma once

#include <string>

namespace paperlark {

// Versions compare as dotted numbers, part by part: 1.10 is newer than 1.9 and 1.6.2 newer than 1.6.1;
// missing parts count as 0 (1.6 equals 1.6.0). A part that is not a number counts as 0.
int compareVersions(const std::string& a, const std::string& b);
inline bool isNewerVersion(const std::string& candidate, const std::string& installed) {
    return compareVersions(candidate, installed) > 0;
}

}  // namespace paperlark
