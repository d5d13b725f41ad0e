/*
 * Character checks and trimming for typed text. The ASCII rules go through allOf and work on
 * bytes, while trimming, the name check and the count first decode the UTF-8 text with codePoints.
 * A malformed byte becomes 0xFFFFFFFF there, so it still counts as a character but is neither
 * blank nor Chinese.
 */
#include "usercenter/InputRules.h"

#include <algorithm>
#include <regex>
#include <vector>

namespace paperlark::InputRules {

namespace {

// The limits count bytes, which equal characters here because both accept functions refuse bytes
// from 0x80 up.
bool allOf(std::string_view text, std::size_t min, std::size_t max, bool (*accept)(unsigned char)) {
    return text.size() >= min && text.size() <= max &&
           std::all_of(text.begin(), text.end(), [&](char c) { return accept(static_cast<unsigned char>(c)); });
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Code points of UTF-8 text; a malformed byte counts as one character outside every range.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFFFFFF);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for E4 B8 80 it is 0x0F, so cp goes 4,
        // 0x138, 0x4E00.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        bool good = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) good = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(good ? cp : 0xFFFFFFFF);
        // A bad sequence gives up only its first byte, so E4 41 42 yields the marker, then "A" and
        // "B".
        i += good ? length : 1;
    }
    return out;
}

bool isBlank(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x3000;
}

std::size_t utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

bool isPhoneNumber(std::string_view text) {
    return allOf(text, 11, 11, isDigit);
}
bool isSMSCode(std::string_view text) {
    return allOf(text, 6, 6, isDigit);
}
bool isPassword(std::string_view text) {
    return allOf(text, 6, 32, isAlnum);
}

bool looksLikeEmail(std::string_view text) {
    static const std::regex pattern(R"(\w+@\w+.\w+)");
    return std::regex_search(text.begin(), text.end(), pattern);
}

// Blanks are found by code point, then converted to byte offsets. U+3000, "ab" and a space make 6
// bytes: from is 3, to is 5. For all-blank text both offsets meet at the end and the result is
// empty.
std::string trimmed(std::string_view text) {
    const auto points = codePoints(text);
    std::size_t begin = 0;
    std::size_t end = points.size();
    while (begin < end && isBlank(points[begin])) ++begin;
    while (end > begin && isBlank(points[end - 1])) --end;
    std::size_t from = 0;
    for (std::size_t i = 0; i < begin; ++i) from += utf8Length(points[i]);
    std::size_t to = text.size();
    for (std::size_t i = points.size(); i > end; --i) to -= utf8Length(points[i - 1]);
    return std::string(text.substr(from, to - from));
}

bool isChineseName(std::string_view text) {
    const auto points = codePoints(text);
    return points.size() >= 2 &&
           std::all_of(points.begin(), points.end(), [](char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; });
}

std::size_t characterCount(std::string_view text) {
    return codePoints(text).size();
}

}  // namespace paperlark::InputRules
