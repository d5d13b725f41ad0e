#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/NetError.h"
#include "platform/net/URLResponse.h"

namespace platform {

// The worker side of one file download: resumes the temporary file with a Range request, starts it over
// when the server sends the whole file instead, and moves it into place on a complete answer.
class DownloadTransfer {
public:
    struct Job {
        std::string url;
        std::string temporaryPath;
        std::string destinationPath;
        bool allowResume = true;
        double stallSeconds = 60;  // no byte for this long fails the download
    };
    struct Hooks {
        std::function<void(const URLResponse&)> response;
        std::function<void(std::int64_t received, std::int64_t total)> progress;  // total -1 when unknown
        std::function<bool()> shouldAbort;
    };

    // Runs on the calling thread. Nothing for a complete answer (the file is at the destination).
    static std::optional<NetError> run(const Job& job, const Hooks& hooks);
};

}  // namespace platform
