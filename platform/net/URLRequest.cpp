/*
 * Builds requests and reads their headers, treating header names as case-insensitive throughout,
 * and decides which addresses can be fetched.
 */
#include "platform/net/URLRequest.h"

#include <strings.h>

#include <algorithm>

namespace platform {

namespace {
// Works on C strings, so anything after an embedded NUL byte is ignored.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}
}  // namespace

URLRequest URLRequest::requestWithURL(std::string url, double timeoutSeconds) {
    URLRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

URLRequest URLRequest::formPost(std::string url, std::string formBody, double timeoutSeconds) {
    URLRequest request = requestWithURL(std::move(url), timeoutSeconds);
    request.method = "POST";
    request.body = std::move(formBody);
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    return request;
}

void URLRequest::setValue(const std::string& value, const std::string& header) {
    // Erasing every match before appending keeps one entry per name whatever its case; a replaced
    // header moves to the end and takes the new spelling.
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const auto& h) { return equalsIgnoringCase(h.first, header); }),
                  headers.end());
    headers.emplace_back(header, value);
}

std::string URLRequest::valueForHeader(const std::string& header) const {
    for (const auto& h : headers)
        if (equalsIgnoringCase(h.first, header)) return h.second;
    return {};
}

bool isFetchableURL(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) return false;
    // Needs "//host" after the scheme.
    return url.compare(colon + 1, 2, "//") == 0 && url.size() > colon + 3;
}

}  // namespace platform
