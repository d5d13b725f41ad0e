#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

// One "bytes=" range of a Range header, resolved against a file size.
struct ByteRange {
    enum class Outcome { Whole, Partial, Unsatisfiable };
    Outcome outcome = Outcome::Whole;
    std::uint64_t first = 0;
    std::uint64_t length = 0;

    // A missing, malformed or multi-range header gives Whole (the server may ignore it);
    // a well-formed range beyond the end gives Unsatisfiable.
    static ByteRange parse(const std::string& header, std::uint64_t size);
};

}  // namespace standin
