#include "platform/web/WebURL.h"

#include <litehtml/url.h>

#include <algorithm>
#include <cctype>

namespace platform::WebURL {

std::string scheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string resolve(const std::string& base, const std::string& ref) {
    if (!scheme(ref).empty() || base.empty()) return ref;
    return litehtml::resolve(litehtml::url(base), litehtml::url(ref)).string();
}

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

}  // namespace platform::WebURL
