#pragma once

#include <string>
#include <string_view>

namespace platform {

// text with &, <, > and quotes escaped for HTML.
std::string escapeHtml(std::string_view text);

}  // namespace platform
