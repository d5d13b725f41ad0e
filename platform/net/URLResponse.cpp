/*
 * Looks up a response header by name; when a header repeats, the earliest one wins.
 */
#include "platform/net/URLResponse.h"

#include <strings.h>

namespace platform {

std::string URLResponse::valueForHeader(const std::string& name) const {
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    return {};
}

}  // namespace platform
