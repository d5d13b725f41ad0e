#pragma once

#include <cstdint>
#include <string>

namespace paperlark {

// Installs a downloaded reference-data package: only a regular entry named exactly "userInfo.db" is
// taken from the zip (entries with paths, links, folders and other names are never written). It is
// extracted to a temporary file beside the target, accepted only when it opens with the reference
// tables and their columns, then renamed over the target; the reference queue then reopens. The
// extraction stops at a size bound, and a file with anything after the database's own end is refused.
class UserDataPackage {
public:
    enum class Result { NotAnArchive, Failed, Installed };

    // A reference database is a few MiB.
    static constexpr std::uint64_t kMaxDatabaseBytes = 32ull * 1024 * 1024;

    static Result install(const std::string& zipPath, const std::string& targetPath);
    // Whether the file is an SQLite database that ends exactly where its header says.
    static bool endsWithTheDatabase(const std::string& path);
    // Whether the file is a database with every table and column the pickers read.
    static bool isReferenceDatabase(const std::string& path);
};

}  // namespace paperlark
