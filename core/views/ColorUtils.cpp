/*
 * Turns six hexadecimal digits into an opaque colour, reading them as three pairs for red, green
 * and blue. The text is trimmed and upper-cased first, which is why the digit test knows capitals
 * only. "#ff8000" becomes "FF8000" and gives 1, 128 / 255 and 0.
 */
#include "core/views/ColorUtils.h"

#include <string>

#include "platform/foundation/Text.h"

namespace paperlark {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads hexadecimal digits from the start for as long as there are any; a pair with no leading digit
// reads as 0.
float component(const std::string& pair) {
    unsigned value = 0;
    std::size_t i = 0;
    while (i < pair.size() && (pair[i] == ' ' || pair[i] == '\t' || pair[i] == '\n' || pair[i] == '\r')) ++i;
    // Stops at the first character that is no digit: "1G" reads as 1 and "GG" as 0, not as an
    // error.
    for (; i < pair.size() && hexDigit(pair[i]) >= 0; ++i) value = value * 16 + unsigned(hexDigit(pair[i]));
    return float(value) / 255.0f;
}

}  // namespace

platform::Color colorWithHexString(std::string_view text) {
    std::string hex = platform::toUpper(platform::trim(text));
    if (platform::utf16Length(hex) < 6) return platform::Color::red();
    // The order counts: "0X#" loses both marks, but "#0X" loses just the "#", and the length test
    // below then gives red.
    if (platform::hasPrefix(hex, "0X")) hex.erase(0, 2);
    if (platform::hasPrefix(hex, "#")) hex.erase(0, 1);
    if (platform::utf16Length(hex) != 6) return platform::Color::red();
    return platform::Color::rgba(component(platform::utf16Substring(hex, 0, 2)),
                                 component(platform::utf16Substring(hex, 2, 2)),
                                 component(platform::utf16Substring(hex, 4, 2)), 1.0f);
}

}  // namespace paperlark
