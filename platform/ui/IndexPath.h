#pragma once

#include <compare>

namespace platform {

// A row's place in a table: section, then row within it. Ordered section first.
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath indexPathForRow(long row, long section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform
