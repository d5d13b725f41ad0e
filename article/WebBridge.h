#pragma once

#include <optional>
#include <string>
#include <vector>

namespace paperlark {

// The call bridge of the in-app pages: a page asks for "objc://<name>,<argument>,..." and the page's
// screen acts on it. Only pages that came from the configured static-page host may call, and only
// with arguments that check out.
namespace WebBridge {

struct Call {
    std::string name;
    std::vector<std::string> arguments;  // percent-decoded
    // True with more than one piece after "://" (a name followed by ","): only such calls act.
    bool hasArguments = false;
};

// The call an address carries, or nothing when its scheme is not "objc".
std::optional<Call> parse(const std::string& url);
// True when pageURL (the address the page shown came from) lies on the configured static-page host:
// same scheme, host and port.
bool isFromStaticPageHost(const std::string& pageURL);
// "http://" followed by the argument, when the argument is a host with an optional path and nothing
// else (no blanks, controls, user part or scheme); nothing otherwise.
std::optional<std::string> browserAddress(const std::string& argument);
// A user id handed over by a page: decimal digits only, not too long.
bool isUserId(const std::string& text);

}  // namespace WebBridge
}  // namespace paperlark
