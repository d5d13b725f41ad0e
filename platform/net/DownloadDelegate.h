#pragma once

#include <memory>

#include "platform/net/NetError.h"

namespace platform {

class DownloadRequest;

// Receives a download's progress and outcome on the main loop. All optional. A request has a progress
// receiver and a completion receiver, held weakly and replaceable while it runs.
class DownloadDelegate {
public:
    virtual ~DownloadDelegate() = default;
    // fraction in 0...1 of the whole file, counting bytes resumed from the temporary file
    virtual void setProgress(const std::shared_ptr<DownloadRequest>& request, double fraction) {}
    // The server gave a complete answer (whatever its status); the file is at the destination.
    virtual void requestFinished(const std::shared_ptr<DownloadRequest>& request) {}
    // No complete answer; the temporary file stays for resuming.
    virtual void requestFailed(const std::shared_ptr<DownloadRequest>& request, const NetError& error) {}
};

}  // namespace platform
