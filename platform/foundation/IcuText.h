#pragma once

#include <cstdint>
#include <string_view>

#include <unicode/unistr.h>

namespace platform {

// UTF-8 text as an ICU string (for the files that work through ICU).
inline icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace platform
