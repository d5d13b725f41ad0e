/*
 * Handles page addresses as plain strings: finds the scheme, makes a reference absolute and cuts
 * off the fragment. Resolving leaves a reference with a scheme as it is; otherwise litehtml joins
 * it to the base, and the dot segments are then folded away here. Nothing is fetched or checked
 * for existence, and no state is kept.
 */
#include "platform/web/WebURL.h"

#include <litehtml/url.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace platform::WebURL {

// Text before the first colon counts only if it starts with a letter and holds letters, digits,
// '+', '-' or '.'. So "a/b:c" and "12:30" have no scheme.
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

namespace {

// "a/./b/../c" -> "a/c" in the path part; the library leaves dot segments in place.
std::string removeDotSegments(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos) return url;
    // The query and fragment are set aside, so dots inside them stay untouched.
    std::size_t end = url.find_first_of("?#", start);
    std::string path = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<std::string> kept;
    std::size_t pos = 1;
    bool trailingSlash = false;
    // The <= lets in the empty segment after a final slash, so "/a/" keeps its slash.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string segment = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // A path ending in a dot segment names a directory: "/a/b/.." becomes "/a/", not "/a".
        trailingSlash = segment == "." || segment == "..";
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is dropped: "/../a" becomes "/a".
            if (!kept.empty()) kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    std::string out;
    for (const auto& s : kept) out += "/" + s;
    if (trailingSlash || out.empty()) out += "/";
    return url.substr(0, start) + out + (end == std::string::npos ? "" : url.substr(end));
}

}  // namespace

std::string resolve(const std::string& base, const std::string& ref) {
    if (!scheme(ref).empty() || base.empty()) return ref;
    // A bare "scheme://host" base gets its root path, which the library would otherwise lose.
    std::string root = base;
    std::size_t authority = root.find("://");
    if (authority != std::string::npos && root.find_first_of("/?#", authority + 3) == std::string::npos) root += "/";
    std::string resolved = litehtml::resolve(litehtml::url(root), litehtml::url(ref)).string();
    return removeDotSegments(resolved);
}

std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

}  // namespace platform::WebURL
