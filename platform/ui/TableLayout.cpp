/*
 * Lays a table out as one vertical stack and answers position lookups from it. A running cursor
 * holds the next free y: reset starts it below the table header, addSection advances it past a
 * section's header, rows and footer, and finish adds the table footer and fixes the total height.
 * They must run in that order, because each span starts where the last one ended.
 */
#include "platform/ui/TableLayout.h"

#include <algorithm>

namespace platform {

void TableLayout::reset(float tableHeaderHeight) {
    sections_.clear();
    cursor_ = std::max(0.f, tableHeaderHeight);
    tableFooterTop_ = contentHeight_ = cursor_;
}

void TableLayout::addSection(float headerHeight, const std::vector<float>& rowHeights, float footerHeight) {
    Section s;
    // With the cursor at 0, a header of 22, two rows of 44 and a footer of 22 give a header at 0,
    // row tops 22 and 66, a footer at 110 and a cursor of 132. Heights must not be negative: the
    // lookups below search by halves and need tops that never decrease.
    s.header = {cursor_, headerHeight};
    cursor_ += headerHeight;
    s.rowTops.reserve(rowHeights.size());
    s.rowHeights = rowHeights;
    for (float h : rowHeights) {
        s.rowTops.push_back(cursor_);
        cursor_ += h;
    }
    s.footer = {cursor_, footerHeight};
    cursor_ += footerHeight;
    sections_.push_back(std::move(s));
}

void TableLayout::finish(float tableFooterHeight) {
    tableFooterTop_ = cursor_;
    contentHeight_ = cursor_ + std::max(0.f, tableFooterHeight);
}

long TableLayout::numberOfRows(long section) const {
    return section >= 0 && section < numberOfSections() ? long(sections_[std::size_t(section)].rowTops.size()) : 0;
}

bool TableLayout::contains(const IndexPath& ip) const {
    return ip.row >= 0 && ip.row < numberOfRows(ip.section);
}

TableLayout::Span TableLayout::row(const IndexPath& ip) const {
    if (!contains(ip)) return {};
    const auto& s = sections_[std::size_t(ip.section)];
    return {s.rowTops[std::size_t(ip.row)], s.rowHeights[std::size_t(ip.row)]};
}

TableLayout::Span TableLayout::header(long section) const {
    return section >= 0 && section < numberOfSections() ? sections_[std::size_t(section)].header : Span{};
}

TableLayout::Span TableLayout::footer(long section) const {
    return section >= 0 && section < numberOfSections() ? sections_[std::size_t(section)].footer : Span{};
}

TableLayout::Span TableLayout::section(long section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const auto& s = sections_[std::size_t(section)];
    return {s.top(), s.bottom() - s.top()};
}

std::optional<IndexPath> TableLayout::rowAt(float y) const {
    // The last section starting at or above y.
    auto sec =
        std::upper_bound(sections_.begin(), sections_.end(), y, [](float v, const Section& s) { return v < s.top(); });
    if (sec == sections_.begin()) return std::nullopt;
    --sec;
    // Finds the last row starting at or above y. With tops 22 and 66 and heights of 44, y = 70
    // gives row 1, while y = 115 also lands on row 1 but lies past its end at 110, so it is in the
    // footer and gives no row.
    auto it = std::upper_bound(sec->rowTops.begin(), sec->rowTops.end(), y);
    if (it == sec->rowTops.begin()) return std::nullopt;
    std::size_t r = std::size_t(it - sec->rowTops.begin()) - 1;
    if (y >= sec->rowTops[r] + sec->rowHeights[r]) return std::nullopt;
    return IndexPath{long(sec - sections_.begin()), long(r)};
}

std::vector<IndexPath> TableLayout::rowsIn(float top, float bottom) const {
    std::vector<IndexPath> out;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const auto& s = sections_[si];
        if (s.bottom() <= top) continue;
        if (s.top() >= bottom) break;
        // First row that may still reach top: the one before the first starting after top.
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), top);
        std::size_t r = it == s.rowTops.begin() ? 0 : std::size_t(it - s.rowTops.begin()) - 1;
        for (; r < s.rowTops.size() && s.rowTops[r] < bottom; ++r)
            if (s.rowHeights[r] > 0 && s.rowTops[r] + s.rowHeights[r] > top) out.push_back({long(si), long(r)});
    }
    return out;
}

}  // namespace platform
