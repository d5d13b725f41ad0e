#pragma once

#include <cstddef>
#include <string>

#include "platform/foundation/TextRange.h"

namespace platform {

std::size_t utf16Length(const std::string& utf8);
// The byte offset in utf8 of the given UTF-16 offset (clamped to the end; never splits a character).
std::size_t utf8OffsetOfUtf16(const std::string& utf8, std::size_t utf16Offset);
// text with range (UTF-16, clamped) replaced by replacement.
std::string replaceUtf16Range(const std::string& text, TextRange range, const std::string& replacement);

}  // namespace platform
