#pragma once

#include <optional>
#include <string>

namespace paperlark::WebAddress {

// The one rule for an address a tap opens (a link, a banner, a launch picture, a search row, a link in a
// PDF): an http or https address as it is, one without a scheme beginning "www" as http (as a reader
// types it); nothing for any other. Spaces a service put into an address are not part of it.
std::optional<std::string> openable(const std::string& address);

// Opens address in the desktop's browser, or tells the reader that nothing here opens it
// (platform::Application::kCannotOpenText). False when it did not open. Main thread.
bool openOutside(const std::string& address);

// Whether a web page may load address (http and https only); a link the reader tapped that it may not
// load tells why. Main thread.
bool pageMayLoad(const std::string& address, bool tapped);

// Tells the reader that nothing here opens an address. Main thread.
void tellCannotOpen();

}  // namespace paperlark::WebAddress
