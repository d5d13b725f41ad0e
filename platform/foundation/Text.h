#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Text helpers on UTF-8 std::string. Lengths and offsets the platform counts in characters are UTF-16
// code units; invalid UTF-8 bytes count as one unit each (they read as U+FFFD).

using QueryItems = std::vector<std::pair<std::string, std::string>>;

// Decodes the code point at pos and moves pos past it; an invalid byte reads as U+FFFD and moves by one.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
void appendUtf8(std::string& out, char32_t codePoint);
bool isValidUtf8(std::string_view text);

std::size_t utf16Length(std::string_view text);
// The characters in [start, start + length) counted in UTF-16 units, clamped to the text. A surrogate
// pair cut in half by the range is left out rather than producing broken UTF-8.
std::string utf16Substring(std::string_view text, std::size_t start, std::size_t length);

// Every byte except the unreserved A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex).
std::string percentEscape(std::string_view text);
// %XX becomes its byte; a malformed escape is kept as written.
std::string percentUnescape(std::string_view text);
// application/x-www-form-urlencoded: name=value pairs escaped as above, joined with "&".
std::string formEncode(const QueryItems& items);
// Reads "a=1&b=2" (a leading "?" is skipped); "+" reads as a space, escapes are undone, order is kept.
QueryItems parseQuery(std::string_view query);

// Removes white space and line breaks (including the ideographic space U+3000) at both ends.
std::string trim(std::string_view text);
std::string toLower(std::string_view text);  // ASCII letters only
std::string toUpper(std::string_view text);  // ASCII letters only
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
// Pieces between separators; an empty text gives one empty piece, an empty separator the whole text.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace platform
