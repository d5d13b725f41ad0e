/*
 * Splits each version into numbers, drops the zeros at the end and compares what is left from the
 * first part on.
 */
#include "library/VersionCompare.h"

#include <cctype>
#include <vector>

namespace paperlark {
namespace {

std::vector<unsigned long long> parts(const std::string& text) {
    std::vector<unsigned long long> out;
    std::size_t i = 0;
    // The <= lets an empty text give one part of 0, which is dropped below.
    while (i <= text.size()) {
        auto dot = text.find('.', i);
        if (dot == std::string::npos) dot = text.size();
        unsigned long long value = 0;
        // Reading stops at the first character that is not a digit, so "2b" counts as 2.
        for (std::size_t k = i; k < dot && std::isdigit(static_cast<unsigned char>(text[k])); ++k)
            value = value * 10 + static_cast<unsigned>(text[k] - '0');
        out.push_back(value);
        i = dot + 1;
    }
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

}  // namespace

int compareVersions(const std::string& a, const std::string& b) {
    auto x = parts(a), y = parts(b);
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        auto p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

}  // namespace paperlark
