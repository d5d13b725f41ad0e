/*
 * Packs a list of entries into a zip archive and returns its bytes, or nothing when the archive
 * cannot be created or written. minizip writes to a temporary file, which make reads back and then
 * deletes. Each entry carries Unix type and permission bits chosen by its kind. The first entry
 * that fails stops the rest, but the archive is still closed and the file removed.
 */
#include "stand-in/ZipWriter.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace standin {
namespace {

// Unix mode bits in the high half of the external attributes, as zip tools on Unix write them.
unsigned long externalAttributes(ZipWriter::Kind kind) {
    switch (kind) {
        case ZipWriter::Kind::Symlink:
            // 0120000 | 0777 is 0xA1FF, so the shifted result is 0xA1FF0000.
            return static_cast<unsigned long>(S_IFLNK | 0777) << 16;
        case ZipWriter::Kind::Directory:
            return (static_cast<unsigned long>(S_IFDIR | 0755) << 16) | 0x10;
        case ZipWriter::Kind::File:
            break;
    }
    return static_cast<unsigned long>(S_IFREG | 0644) << 16;
}

bool addEntry(zipFile zip, const ZipWriter::Entry& entry) {
    zip_fileinfo info{};
    info.external_fa = externalAttributes(entry.kind);
    // The high byte names Unix as the host system, which tells unpacking tools to read the mode
    // bits in the external attributes.
    constexpr int kMadeByUnix = (3 << 8) | 20;
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                kMadeByUnix, 0, 1) != ZIP_OK) {
        return false;
    }
    const bool written =
        entry.bytes.empty() ||
        zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
    // The close comes first in the expression so that it also runs after a failed write.
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

}  // namespace

std::optional<std::string> ZipWriter::make(const std::vector<Entry>& entries) {
    // Under TMPDIR when it is set: tests keep their files there.
    std::error_code noTemp;
    const auto folder = std::filesystem::temp_directory_path(noTemp);
    std::string pattern = ((noTemp ? std::filesystem::path("/tmp") : folder) / "paperlark-zip-XXXXXX").string();
    // mkstemp creates the file and fills in the name in place, which reserves it. The descriptor
    // is closed because minizip opens the path itself.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    const std::string path = pattern;
    bool ok = false;
    if (zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
        ok = true;
        for (const auto& entry : entries) ok = ok && addEntry(zip, entry);
        // With ok placed first, a failed entry would skip zipClose and leave the archive open.
        ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    }
    std::optional<std::string> bytes;
    if (ok) {
        std::ifstream in(path, std::ios::binary);
        bytes = std::string(std::istreambuf_iterator<char>(in), {});
    }
    unlink(path.c_str());
    return bytes;
}

}  // namespace standin
