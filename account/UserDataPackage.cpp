/*
 * Turns a downloaded zip into the live reference database in stages, each needed before the next:
 * extract the one wanted entry, check the file's length against its header, check its tables, then
 * rename it over the target. Until the rename the old database is untouched, so a failure at any
 * stage leaves it in use. The temporary file lies in the target's own folder, which lets the
 * rename replace it in one step.
 */
#include "account/UserDataPackage.h"

#include <unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "account/RecordBridge.h"
#include "account/UBaseDao.h"
#include "platform/foundation/Text.h"
#include "platform/sql/Database.h"

namespace paperlark {
namespace {

constexpr const char* kEntryName = "userInfo.db";
constexpr int kUnixHost = 3;

using Columns = std::vector<const char*>;

// The least a package must contain; further tables and columns do not make isReferenceDatabase
// refuse it.
const std::vector<std::pair<const char*, Columns>>& requiredColumns() {
    static const std::vector<std::pair<const char*, Columns>> tables{
        {"province", {"_id", "provinceName"}},
        {"city", {"_id", "CityName", "ProvinceId"}},
        {"hospital", {"HospitalName", "OtherHospitalName", "CityId"}},
        {"college", {"collegeName", "OtherCollegeName", "ProvinceId"}},
        {"mediacalspeciality", {"id", "tagName", "parentid", "orderno"}},
        {"position", {"id", "tagname", "orderno"}},
        {"universityspeciality", {"id", "tagname", "orderno"}},
        {"degree", {"id", "tagname", "orderno"}},
    };
    return tables;
}

bool hasColumn(const std::vector<std::string>& columns, const char* name) {
    // SQLite column names ignore case, so a package with "TagName" satisfies "tagname".
    const std::string wanted = platform::toLower(name);
    for (const auto& column : columns) {
        if (platform::toLower(column) == wanted) return true;
    }
    return false;
}

// Only a plain file entry: a zip written on Unix carries the file type in the high half of the
// external attributes, and links or folders are refused.
bool isRegularEntry(const unz_file_info64& info, const std::string& name) {
    if (name != kEntryName) return false;
    // The high byte names the system that wrote the entry: 0x031E gives 3, Unix, while 0x001E
    // gives 0 and is accepted by name alone, as its attributes hold no Unix mode.
    if ((info.version >> 8) != kUnixHost) return true;
    // Attributes 0x81A40000 give 0x81A4, octal 100644, a regular file; 0xA1FF would be 120777, a
    // symbolic link. A mode of 0 records no type and is accepted.
    const auto mode = static_cast<mode_t>(info.external_fa >> 16);
    return mode == 0 || S_ISREG(mode);
}

// Extracts the current entry into a new owner-only file; false (and no file left) on any error, a CRC
// mismatch included, and as soon as the entry grows beyond the size bound (whatever its header says).
bool extractCurrent(unzFile zip, const std::string& path) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    // O_EXCL fails if anything, even a link, already has this name, which is why install removes a
    // leftover first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // After a successful fdopen the stream owns the descriptor and fclose closes it; only a failed
    // one leaves it to be closed here.
    if (fd >= 0 && !out) ::close(fd);
    bool ok = out != nullptr;
    char buffer[64 * 1024];
    std::uint64_t total = 0;
    while (ok) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read < 0) ok = false;
        // Zero is the normal end of the entry and leaves ok true; a negative count is an error.
        if (read <= 0) break;
        total += static_cast<std::uint64_t>(read);
        // Tested before the write, so the file on the disk never exceeds the bound.
        if (total > UserDataPackage::kMaxDatabaseBytes) {
            ok = false;
            break;
        }
        ok = std::fwrite(buffer, 1, static_cast<std::size_t>(read), out) == static_cast<std::size_t>(read);
    }
    // The contents must be on the disk before install renames the file, or a crash could leave the
    // new name on incomplete data.
    if (out && (std::fflush(out) != 0 || fsync(fileno(out)) != 0)) ok = false;
    if (out && std::fclose(out) != 0) ok = false;
    // minizip reports a CRC mismatch only here, once the entry has been read to its end, so this
    // result counts too.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

// Finds the package's database entry and extracts it to path.
bool extractDatabase(unzFile zip, const std::string& path) {
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        // The last byte of the zeroed buffer is kept back, so a longer name is cut but still
        // terminated.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        if (std::string(name) != kEntryName) continue;
        // The first entry with the name decides; a later one of the same name is not tried.
        return isRegularEntry(info, name) && extractCurrent(zip, path);
    }
    return false;
}

}  // namespace

bool UserDataPackage::endsWithTheDatabase(const std::string& path) {
    // The header's page size (bytes 16-17, 1 meaning 65536) times its page count (bytes 28-31, valid
    // when the change counter at 24 equals the version-valid-for number at 92) is the database's end.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[100] = {};
    const bool complete = std::fread(header, 1, sizeof header, file) == sizeof header;
    const bool sized = std::fseek(file, 0, SEEK_END) == 0;
    const long size = sized ? std::ftell(file) : -1;
    std::fclose(file);
    // Sixteen bytes take in the literal's terminating zero, which is part of SQLite's signature.
    if (!complete || size < 0 || std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    // Header numbers are big-endian: bytes 0x10 0x00 give 4096.
    auto big = [&](int at, int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = (value << 8) | header[at + i];
        return value;
    };
    const std::uint64_t rawPageSize = big(16, 2);
    const std::uint64_t pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // not.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return false;
    if (big(24, 4) != big(92, 4)) return false;
    const std::uint64_t pages = big(28, 4);
    // With 4096-byte pages and a count of 500 the file must be exactly 2048000 bytes; one more is
    // refused. The product stays below 2^48, so it cannot overflow.
    return pages > 0 && pages * pageSize == static_cast<std::uint64_t>(size);
}

bool UserDataPackage::isReferenceDatabase(const std::string& path) {
    platform::Database db;
    if (!db.open(path, platform::Database::OpenMode::ReadOnly)) return false;
    for (const auto& [table, columns] : requiredColumns()) {
        if (!db.tableExists(table)) return false;
        const auto present = db.columns(table);
        for (const char* column : columns) {
            if (!hasColumn(present, column)) return false;
        }
    }
    return true;
}

UserDataPackage::Result UserDataPackage::install(const std::string& zipPath, const std::string& targetPath) {
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) return Result::NotAnArchive;
    const std::string temporary = targetPath + ".download";
    std::remove(temporary.c_str());
    const bool extracted = extractDatabase(zip, temporary);
    unzClose(zip);
    if (!extracted) return Result::Failed;
    std::error_code error;
    // The length check reads plain bytes and comes first, so SQLite opens only a file that passed
    // it.
    const bool whole = endsWithTheDatabase(temporary) && isReferenceDatabase(temporary);
    if (whole) {
        // Its mode and mark before it takes the old database's place.
        std::filesystem::permissions(temporary,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
        RecordBridge::excludeFromBackup(temporary);
    }
    // The comma runs the rename and then tests error, which the rename sets anew, so a failed
    // permissions call does not count. A file that is not whole skips the rename and is only
    // removed.
    if (!whole || (std::filesystem::rename(temporary, targetPath, error), error)) {
        std::filesystem::remove(temporary, error);
        return Result::Failed;
    }
    // A connection opened earlier would go on reading the replaced file.
    UBaseDao::reopenReference();
    return Result::Installed;
}

}  // namespace paperlark
