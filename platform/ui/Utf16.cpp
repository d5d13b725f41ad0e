/*
 * Maps between UTF-8 bytes and UTF-16 units by stepping from lead byte to lead byte, counting
 * four-byte characters as two units and others as one.
 */
#include "platform/ui/Utf16.h"

#include <algorithm>

namespace platform {

namespace {
// Byte length of the UTF-8 sequence starting with lead (1 for stray bytes, so bad input still advances).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

std::size_t utf16Length(const std::string& s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(s[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::size_t utf8OffsetOfUtf16(const std::string& s, std::size_t offset) {
    std::size_t units = 0, i = 0;
    // An offset in the middle of a surrogate pair moves on to the character's end: offset 1 in a
    // single four-byte character gives byte 4.
    while (i < s.size() && units < offset) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(s[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    // A sequence cut short at the end can step past the string, so the result is held to its size.
    return std::min(i, s.size());
}

std::string replaceUtf16Range(const std::string& text, TextRange range, const std::string& replacement) {
    std::size_t start = utf8OffsetOfUtf16(text, range.location);
    std::size_t end = utf8OffsetOfUtf16(text, range.location + range.length);
    return text.substr(0, start) + replacement + text.substr(end);
}

}  // namespace platform
