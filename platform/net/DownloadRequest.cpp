/*
 * Creates requests and works out their progress as received over total bytes: 0 while no positive
 * total is known, 1 once finished, and never more than 1.
 */
#include "platform/net/DownloadRequest.h"

namespace platform {

std::shared_ptr<DownloadRequest> DownloadRequest::requestWithURL(std::string url) {
    return std::shared_ptr<DownloadRequest>(new DownloadRequest(std::move(url)));
}

double DownloadRequest::progress() const {
    if (state_ == State::Finished) return 1.0;
    auto total = total_.load();
    if (total <= 0) return 0.0;
    double fraction = static_cast<double>(received_.load()) / static_cast<double>(total);
    return fraction > 1.0 ? 1.0 : fraction;
}

}  // namespace platform
