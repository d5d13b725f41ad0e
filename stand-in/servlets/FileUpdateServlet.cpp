/*
 * Offers one versioned zip for download, taken from the "update" folder or built from the
 * reference database. Both handlers look the package up afresh on each request, so a newly
 * published one is served without a restart. A client first asks whether its version is current,
 * then sends the version it was told to fetch the bytes.
 */
#include "stand-in/servlets/FileUpdateServlet.h"

#include "resources/ResourcePaths.h"
#include "stand-in/ZipWriter.h"
#include "stand-in/servlets/Paths.h"

#include <fstream>
#include <iterator>

namespace standin {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& dataFolder) {
    return dataFolder / "update";
}

std::optional<std::string> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that is there but empty gives an empty string, not nullopt, so an empty published zip
    // still counts as published.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

bool FileUpdateServlet::publish(const std::filesystem::path& dataFolder, const std::string& version,
                                const std::string& zip) {
    std::error_code error;
    std::filesystem::create_directories(folderOf(dataFolder), error);
    // The version is written after the zip and not at all when the zip fails, so that failure
    // leaves the old version text in place. An error creating the folder needs no check of its
    // own, as the writes into a missing folder fail.
    return writeAll(folderOf(dataFolder) / "package.zip", zip) && writeAll(folderOf(dataFolder) / "version", version);
}

std::optional<FileUpdateServlet::Package> FileUpdateServlet::package(const std::filesystem::path& dataFolder) {
    auto zip = readAll(folderOf(dataFolder) / "package.zip");
    auto version = readAll(folderOf(dataFolder) / "version");
    // Both files are needed; with either one missing, the fallback below is used.
    if (zip && version) return Package{*version, *zip};
    const auto database = readAll(std::filesystem::path(PAPERLARK_RESOURCES_DIR) / "userInfo.db");
    if (!database) return std::nullopt;
    // Nothing keeps this zip: it is built again for each request that gets here.
    auto built = ZipWriter::make({{"userInfo.db", *database, ZipWriter::Kind::File}});
    if (!built) return std::nullopt;
    return Package{kDefaultVersion, *built};
}

void FileUpdateServlet::install(Server& server) {
    const std::filesystem::path data = server.files().root();
    server.handle(paths::kFileUpdate, "GetFileUpdatePacketIsNew", [data](const Request& request) {
        const auto current = package(data);
        // Versions are compared as text for equality, not order, so with "3" published a caller at
        // "2" is told "3".
        if (request.param("typeInfo") != kPackageKind || !current || current->version == request.param("dataVer")) {
            return Reply::failure("已是最新版本");
        }
        return Reply::json(Reply::envelope(true, "", current->version));
    });
    server.handle(paths::kFileUpdate, "DownloadFileUpdatePacket", [data](const Request& request) {
        const auto current = package(data);
        // The version must match the current one exactly. If another package is published between
        // the two requests, the caller gets a 404 instead of bytes it did not ask for.
        if (request.param("typeInfo") != kPackageKind || !current || current->version != request.param("dataVer")) {
            return Reply::text("no such package", 404);
        }
        return Reply::text(current->zip, 200, "application/zip");
    });
}

}  // namespace standin
