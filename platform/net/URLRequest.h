#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// What to fetch and how. The cache policy is kept as data: the stand-in platform caches nothing.
struct URLRequest {
    enum class CachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData, ReturnCacheDataElseLoad };

    std::string url;
    std::string method = "GET";
    std::string body;  // bytes
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 60.0;
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    // The address of the page this request belongs to; web views fill it in for the pages they load.
    std::string mainDocumentURL;

    static URLRequest requestWithURL(std::string url, double timeoutSeconds = 60.0);
    // A POST whose body is the given form text ("a=1&b=2", already encoded).
    static URLRequest formPost(std::string url, std::string formBody, double timeoutSeconds = 60.0);

    void setValue(const std::string& value, const std::string& header);  // replaces a header of that name
    std::string valueForHeader(const std::string& header) const;         // "" when absent
};

// True when the address uses a scheme the platform fetches (http or https).
bool isFetchableURL(const std::string& url);

}  // namespace platform
