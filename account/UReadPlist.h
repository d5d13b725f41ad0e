#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// Paths and dictionaries of the user centre's property lists in Documents.
class UReadPlist {
public:
    static std::string getUserListPath();
    // Documents/<name>; the name is made safe as one file name.
    static std::string getListPath(const std::string& name);
    // The dictionary in the file; null when the file is missing or holds no dictionary.
    static platform::Json getPlistData(const std::string& name);
    static platform::Json getUserPlistData();
};

}  // namespace paperlark
