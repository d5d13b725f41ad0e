#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/NetError.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

namespace platform {

// One HTTP(S) transfer with libcurl on the calling thread. Shared by the connection, the download
// queue and the image loader; callers decide on which thread it runs and how results travel.
class CurlTransfer {
public:
    struct Handlers {
        std::function<void(const URLResponse&)> response;               // once, before any data
        std::function<bool(const char* bytes, std::size_t size)> data;  // false stops the transfer
        std::function<bool()> shouldAbort;                              // polled often; true stops it
    };
    struct Limits {
        double totalSeconds = 0;  // whole transfer; 0 = none
        double stallSeconds = 0;  // no byte for this long fails; 0 = none
        double connectSeconds = 60;
    };

    // Follows up to 10 redirects, http/https only and never from https down to http (that fails as an
    // unsupported address before the plain request is made); decodes gzip and deflate bodies.
    // Returns nothing for a complete answer (whatever its status), else the error. A transfer stopped by
    // a handler returns Cancelled.
    static std::optional<NetError> perform(const URLRequest& request, const Handlers& handlers, const Limits& limits);

    // Tests: PEM certificates trusted instead of the system's (a loopback TLS server's own); empty for
    // the system's again.
    static void setTrustedCertificatesForTesting(std::string pem);
};

}  // namespace platform
