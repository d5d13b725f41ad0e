#pragma once

#include <string>

namespace platform {

// Addresses inside pages: references resolved against the page's address.
namespace WebURL {

// ref made absolute against base; ref unchanged when it already has a scheme or base is empty.
std::string resolve(const std::string& base, const std::string& ref);
// The scheme in lower case ("http", "objc"); "" when the text has none.
std::string scheme(const std::string& url);
// The address without its "#fragment".
std::string withoutFragment(const std::string& url);

}  // namespace WebURL

}  // namespace platform
