#pragma once

#include <cstddef>

namespace platform {

// A range in UTF-16 code units, as the platform reports text positions and counts characters in text.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

}  // namespace platform
