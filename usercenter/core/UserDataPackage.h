#pragma once

#include <string>

namespace paperlark {

// Installs a downloaded reference-data package: only a regular entry named exactly "userInfo.db" is
// taken from the zip (entries with paths, links, folders and other names are never written). It is
// extracted to a temporary file beside the target, accepted only when it opens with the reference
// tables and their columns, then renamed over the target; the reference queue then reopens.
class UserDataPackage {
public:
    enum class Result { NotAnArchive, Failed, Installed };

    static Result install(const std::string& zipPath, const std::string& targetPath);
    // Whether the file is a database with every table and column the pickers read.
    static bool isReferenceDatabase(const std::string& path);
};

}  // namespace paperlark
