#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The answer's head: status, headers and the final address after redirects.
struct URLResponse {
    int statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::int64_t expectedContentLength = -1;                   // -1 when unknown
    std::string url;

    std::string valueForHeader(const std::string& name) const;  // "" when absent; case-insensitive
};

}  // namespace platform
