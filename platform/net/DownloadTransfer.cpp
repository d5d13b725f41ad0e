/*
 * Downloads into a temporary file and renames it to the destination once the answer is complete,
 * going on from bytes already there when allowed. run asks for the rest with a Range header; its
 * response handler decides from the answer whether to append, write from zero or refuse, and the
 * data handler follows that decision. Both run inside CurlTransfer::perform on the calling thread,
 * so they can share run's locals by reference. A refused range leads to a second attempt without
 * one.
 */
#include "platform/net/DownloadTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/foundation/Sandbox.h"
#include "platform/net/CurlTransfer.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A missing or unreadable file counts as empty, which makes run ask for the whole file.
std::int64_t existingSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

void makeParent(const std::string& path) {
    auto parent = fs::path(path).parent_path();
    if (!parent.empty()) Sandbox::ensureDirectory(parent.string());  // new folders owner-only
}

// The temporary file, owner-only whoever made it (a file an earlier version left is narrowed too).
std::FILE* openTemporary(const std::string& path, bool append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0) return nullptr;
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (!file) ::close(fd);
    return file;
}

// "bytes 100-199/200" -> start 100 and total 200 (total -1 for "*").
bool parseContentRange(const std::string& value, std::int64_t& start, std::int64_t& total) {
    constexpr std::string_view kUnit = "bytes";
    if (value.compare(0, kUnit.size(), kUnit) != 0) return false;
    const char* at = value.c_str() + kUnit.size();
    char* end = nullptr;
    const long long first = std::strtoll(at, &end, 10);
    if (end == at || *end != '-') return false;
    at = end + 1;
    std::strtoll(at, &end, 10);  // the last byte, which only has to be there
    if (end == at || *end != '/') return false;
    at = end + 1;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (*at == '\0') return false;
    // The outputs are written only from here on, so a rejected value leaves them as they were.
    start = first;
    // A total that is not a number reads as 0.
    total = *at == '*' ? -1 : std::strtoll(at, nullptr, 10);
    return true;
}

enum class Attempt { Done, StartOver };

}  // namespace

std::optional<NetError> DownloadTransfer::run(const Job& job, const Hooks& hooks) {
    makeParent(job.temporaryPath);
    makeParent(job.destinationPath);
    std::int64_t offset = job.allowResume ? existingSize(job.temporaryPath) : 0;

    for (int attempt = 0; attempt < 2; ++attempt) {
        URLRequest request = URLRequest::requestWithURL(job.url);
        // With 100 bytes on disk this asks for "bytes=100-", everything from offset 100 on.
        if (offset > 0) request.setValue("bytes=" + std::to_string(offset) + "-", "Range");

        File file;
        bool startOver = false;
        bool writeFailed = false;
        std::int64_t received = 0;
        std::int64_t total = -1;

        CurlTransfer::Handlers handlers;
        handlers.shouldAbort = hooks.shouldAbort;
        handlers.response = [&](const URLResponse& response) {
            if (hooks.response) hooks.response(response);
            bool append = false;
            if (offset > 0) {
                std::int64_t start = -1, whole = -1;
                // Appending is right only when the server starts exactly at offset; any other
                // start would leave a gap or a repeat in the file.
                if (response.statusCode == 206 &&
                    parseContentRange(response.valueForHeader("Content-Range"), start, whole) && start == offset) {
                    append = true;
                    // The length of a 206 covers only the rest: when the range gives no total,
                    // offset 100 and length 100 make 200.
                    total = whole >= 0                            ? whole
                            : response.expectedContentLength >= 0 ? offset + response.expectedContentLength
                                                                  : -1;
                } else if (response.statusCode == 206 || response.statusCode == 416) {
                    // A range we did not ask for, or the temporary file is no prefix of the file any more.
                    startOver = true;
                    return;
                }
            }
            // A server that ignores Range answers 200 with the whole file; the old bytes are then
            // truncated and counting begins at 0.
            if (!append) total = response.expectedContentLength;
            received = append ? offset : 0;
            // Opened even when no body follows, so that the rename below finds a file for an empty
            // answer.
            file.reset(openTemporary(job.temporaryPath, append));
            if (!file) writeFailed = true;
            if (hooks.progress) hooks.progress(received, total);
        };
        handlers.data = [&](const char* bytes, std::size_t size) {
            if (startOver) return true;  // drain the refused answer
            if (!file || std::fwrite(bytes, 1, size, file.get()) != size) {
                writeFailed = true;
                return false;
            }
            received += static_cast<std::int64_t>(size);
            if (hooks.progress) hooks.progress(received, total);
            return true;
        };
        CurlTransfer::Limits limits;
        limits.stallSeconds = job.stallSeconds;

        auto error = CurlTransfer::perform(request, handlers, limits);
        // Buffered bytes may fail to reach the file only now. FileCloser drops the result of
        // fclose, so the flush is checked by itself.
        bool flushFailed = file && std::fflush(file.get()) != 0;
        file.reset();
        // Tested before error, because a failed write stops the transfer and perform would report
        // that as Cancelled.
        if (writeFailed || flushFailed) return NetError::make(NetError::CannotWriteToFile);
        if (error) return error;
        if (startOver) {
            std::error_code ec;
            fs::remove(job.temporaryPath, ec);
            // With offset 0 the next attempt sends no Range, and its answer is written from the
            // start.
            offset = 0;
            continue;
        }
        std::error_code ec;
        fs::rename(job.temporaryPath, job.destinationPath, ec);
        if (ec) return NetError::make(NetError::CannotMoveFile, ec.message());
        return std::nullopt;
    }
    return NetError::make(NetError::BadServerResponse);
}

}  // namespace platform
