/*
 * Looks up parameters by exact name and headers regardless of case, giving a default when nothing
 * fits.
 */
#include "stand-in/Request.h"

#include <strings.h>
#include <charconv>

namespace standin {

std::string Request::param(const std::string& name, const std::string& fallback) const {
    auto it = params.find(name);
    return it == params.end() ? fallback : it->second;
}

long long Request::intParam(const std::string& name, long long fallback) const {
    auto it = params.find(name);
    if (it == params.end()) return fallback;
    const std::string& text = it->second;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12" gives 12, while "12a", "+5", an empty value or a
    // number too large for long long gives the fallback.
    if (ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

std::string Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

}  // namespace standin
