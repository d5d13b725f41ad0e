#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A range in UTF-16 code units, as the platform counts characters in text.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

std::size_t utf16Length(const std::string& utf8);
// The byte offset in utf8 of the given UTF-16 offset (clamped to the end; never splits a character).
std::size_t utf8OffsetOfUtf16(const std::string& utf8, std::size_t utf16Offset);
// text with range (UTF-16, clamped) replaced by replacement.
std::string replaceUtf16Range(const std::string& text, TextRange range, const std::string& replacement);

}  // namespace platform
