#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Turning a fetched body into the UTF-8 HTML a page is made from.
namespace WebText {

// The charset named by a Content-Type value, or by a <meta> near the start of html; "" if none.
std::string charset(const std::string& contentType, const std::string& body);
// body as UTF-8 HTML: converted from its charset, plain text and pictures wrapped in a page.
std::string pageHTML(const std::string& body, const std::string& contentType, const std::string& url);
// How deeply html nests its elements, as far as stopAt (counting stops there). Elements without
// content or whose end may be left out do not count, so a page of unclosed paragraphs stays flat.
std::size_t nestingDepth(const std::string& html, std::size_t stopAt);

}  // namespace WebText

}  // namespace platform
