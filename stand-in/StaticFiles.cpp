/*
 * Turns a request path into a file below the root folder and answers with its bytes, whole or in
 * part. serve has resolve map the path first, and a path it turns down becomes a 404. The file is
 * then read into memory, and the outcome of ByteRange picks one of three replies. The switch for
 * ignoring ranges is atomic, so it can be changed while requests are being served.
 */
#include "stand-in/StaticFiles.h"

#include "stand-in/ByteRange.h"

#include <fstream>
#include <map>
#include <system_error>

namespace standin {

namespace fs = std::filesystem;

StaticFiles::StaticFiles(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> StaticFiles::resolve(const std::string& requestPath) const {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    // Drops the leading slash, so /a/b.png becomes a/b.png. Joining an absolute path to base below
    // would replace base altogether.
    fs::path relative = fs::path(requestPath).relative_path();
    for (const auto& part : relative) {
        if (part == ".." || part == ".") return std::nullopt;
    }
    std::error_code error;
    // Symbolic links inside the folder may not lead out of it either.
    const fs::path base = fs::weakly_canonical(root_, error);
    if (error) return std::nullopt;
    const fs::path file = fs::weakly_canonical(base / relative, error);
    if (error) return std::nullopt;
    // Compares whole path components, not text: with base /data, the file /data2/x fails at data2
    // although its string begins with /data. Reaching the end of base means that file lies at or
    // below it.
    auto [baseEnd, fileIt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (baseEnd != base.end()) return std::nullopt;
    // weakly_canonical accepts paths that do not exist, so missing files are turned away here,
    // along with directories.
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

Reply StaticFiles::serve(const Request& request) const {
    auto file = resolve(request.path);
    if (!file) return Reply::text("Not Found", 404);
    std::ifstream in(*file, std::ios::binary);
    if (!in) return Reply::text("Not Found", 404);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Reply reply = Reply::text("", 200, contentTypeFor(*file));
    reply.headers.emplace_back("Accept-Ranges", ignoreRange_ ? "none" : "bytes");
    const std::string rangeHeader = request.header("Range");
    // An empty header takes the same way as the switch and yields the whole file, so the parser
    // only sees a header with text in it.
    const auto range = ignoreRange_ || rangeHeader.empty() ? ByteRange{ByteRange::Outcome::Whole, 0, content.size()}
                                                           : ByteRange::parse(rangeHeader, content.size());
    switch (range.outcome) {
        case ByteRange::Outcome::Whole:
            reply.body = std::move(content);
            break;
        case ByteRange::Outcome::Partial:
            reply.status = 206;
            // The last position is inclusive, hence the minus one: first 100 and length 50 of a
            // 1000-byte file give "bytes 100-149/1000".
            reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                            std::to_string(range.first + range.length - 1) + "/" +
                                                            std::to_string(content.size()));
            reply.body = content.substr(range.first, range.length);
            break;
        case ByteRange::Outcome::Unsatisfiable:
            // The body stays empty, and the header carries just the size, from which a client can
            // choose a range that fits.
            reply.status = 416;
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(content.size()));
            break;
    }
    return reply;
}

std::string StaticFiles::contentTypeFor(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".pdf", "application/pdf"},
        {".html", "text/html;charset=UTF-8"},
        {".htm", "text/html;charset=UTF-8"},
        {".json", "application/json;charset=UTF-8"},
        {".txt", "text/plain;charset=UTF-8"},
        {".css", "text/css"},
        {".mp3", "audio/mpeg"},
        {".mp2", "audio/mpeg"},
        {".mp4", "video/mp4"},
        {".plist", "application/xml"},
    };
    std::string ext = file.extension().string();
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // so it goes through unsigned char. A name ending in .PNG then finds the .png entry.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace standin
