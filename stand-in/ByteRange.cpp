/*
 * Turns a Range header and a file size into the offset and length to send. Text that can't be read
 * as one range falls back to the whole file.
 */
#include "stand-in/ByteRange.h"

#include <algorithm>
#include <charconv>

namespace standin {
namespace {

// The digits must fill the text and fit 64 bits: "12x" and "+5" give nothing.
std::optional<std::uint64_t> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ByteRange ByteRange::parse(const std::string& header, std::uint64_t size) {
    ByteRange whole{Outcome::Whole, 0, size};
    const std::string prefix = "bytes=";
    if (header.rfind(prefix, 0) != 0) return whole;
    const std::string rangeText = header.substr(prefix.size());
    if (rangeText.find(',') != std::string::npos) return whole;
    const auto dash = rangeText.find('-');
    if (dash == std::string::npos) return whole;
    const auto firstText = rangeText.substr(0, dash);
    const auto lastText = rangeText.substr(dash + 1);

    if (firstText.empty()) {  // suffix form: the last N bytes
        auto suffix = number(lastText);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return {Outcome::Unsatisfiable, 0, 0};
        // Capping at size keeps the subtraction from wrapping: "-500" of 100 bytes gives offset 0,
        // length 100.
        const auto length = std::min(*suffix, size);
        return {Outcome::Partial, size - length, length};
    }
    auto first = number(firstText);
    if (!first) return whole;
    // Size 0 would wrap here; its placeholder 0 never reaches a result, as first >= size returns
    // below.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!lastText.empty()) {
        auto given = number(lastText);
        if (!given || *given < *first) return whole;
        last = std::min(*given, last);
    }
    // Past this test first <= last < size, so "90-200" of 100 bytes gives length 99 - 90 + 1 = 10.
    if (*first >= size) return {Outcome::Unsatisfiable, 0, 0};
    return {Outcome::Partial, *first, last - *first + 1};
}

}  // namespace standin
