/*
 * Takes apart the addresses by which pages call into the application and checks what came with
 * them. parse only splits and decodes: it judges neither the sender nor the arguments, so its
 * caller has to ask isFromStaticPageHost about the page and browserAddress or isUserId about an
 * argument before acting. These functions keep no state and refuse with an empty optional or
 * false.
 */
#include "article/WebBridge.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLRequest.h"

#include <cctype>

namespace paperlark::WebBridge {

namespace {

// Empty pieces are kept and the result has at least one, so parse may take front() unchecked:
// "a,,b" gives three pieces, empty text gives one.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// "scheme://host[:port]" in lower case, without user part, path, query or fragment; "" when the
// address has no host.
std::string origin(const std::string& url) {
    const auto sep = url.find("://");
    if (sep == std::string::npos) return {};
    const std::string scheme = platform::toLower(url.substr(0, sep));
    std::string rest = url.substr(sep + 3);
    const auto end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos) return {};  // never trust a user part
    authority = platform::toLower(authority);
    // The scheme's own port counts as no port.
    if ((scheme == "http" && platform::hasSuffix(authority, ":80")) ||
        (scheme == "https" && platform::hasSuffix(authority, ":443")))
        authority.erase(authority.rfind(':'));
    if (authority.empty()) return {};
    return scheme + "://" + authority;
}

}  // namespace

std::optional<Call> parse(const std::string& url) {
    const auto sep = url.find("://");
    if (sep == std::string::npos || platform::toLower(url.substr(0, sep)) != "objc") return std::nullopt;
    const auto pieces = split(url.substr(sep + 3), ',');
    Call call;
    call.name = pieces.front();
    call.hasArguments = pieces.size() > 1;
    // Splitting comes before decoding, so an escaped comma stays inside its argument: "a%2Cb"
    // arrives as the one argument "a,b".
    for (std::size_t i = 1; i < pieces.size(); ++i) call.arguments.push_back(platform::percentUnescape(pieces[i]));
    return call;
}

bool isFromStaticPageHost(const std::string& pageURL) {
    if (!platform::isFetchableURL(pageURL)) return false;
    const std::string allowed = origin(platform::Settings::shared().staticPageHost());
    // origin gives "" for a host it cannot use, and two empty results would compare equal; the
    // first test refuses every page when the setting yields no host.
    return !allowed.empty() && origin(pageURL) == allowed;
}

std::optional<std::string> browserAddress(const std::string& argument) {
    if (argument.empty() || argument.size() > 2048) return std::nullopt;
    for (unsigned char c : argument)
        if (c <= 0x20 || c == 0x7F || c == '\\' || c == '@') return std::nullopt;
    if (argument.find("://") != std::string::npos || argument.front() == '/' || argument.front() == '.')
        return std::nullopt;
    // The host: letters, digits, dots and hyphens, then at most a port of digits.
    const std::string authority = argument.substr(0, argument.find_first_of("/?#"));
    const auto colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    // With no colon, "1" stands in to pass the port checks; "host:" leaves an empty port and is
    // refused.
    const std::string port = colon == std::string::npos ? "1" : authority.substr(colon + 1);
    if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-') return std::nullopt;
    for (unsigned char c : port)
        if (!std::isdigit(c)) return std::nullopt;
    return "http://" + argument;
}

bool isUserId(const std::string& text) {
    // Up to 18 digits fit a signed 64-bit integer.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace paperlark::WebBridge
