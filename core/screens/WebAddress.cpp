/*
 * Decides which addresses may be opened or loaded, with platform::isFetchableURL having the last
 * word. openOutside first mends the address through openable, while pageMayLoad judges it
 * unchanged; a refusal is told through tellCannotOpen, for a page only after a tap.
 */
#include "core/screens/WebAddress.h"

#include "platform/foundation/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Application.h"

namespace paperlark::WebAddress {

std::optional<std::string> openable(const std::string& address) {
    // Inner spaces go as well as outer ones, before the prefix is looked at.
    std::string trimmed = platform::replaceAll(address, " ", "");
    // An address without a scheme beginning "www" is what a reader means by a web address.
    if (trimmed.find("://") == std::string::npos && platform::toLower(trimmed.substr(0, 3)) == "www")
        trimmed = "http://" + trimmed;
    if (!platform::isFetchableURL(trimmed)) return std::nullopt;
    return trimmed;
}

bool openOutside(const std::string& address) {
    const auto web = openable(address);
    if (!web) {
        tellCannotOpen();
        return false;
    }
    return platform::Application::shared().openURL(*web);
}

bool pageMayLoad(const std::string& address, bool tapped) {
    if (platform::isFetchableURL(address)) return true;
    if (tapped) tellCannotOpen();
    return false;
}

void tellCannotOpen() {
    platform::Application::shared().tellCannotOpen();
}

}  // namespace paperlark::WebAddress
