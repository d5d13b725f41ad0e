#pragma once

#include <optional>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace platform {

// The vertical geometry of a table: table header, then per section a header, the rows and a footer,
// then the table footer. Built from the heights once per reload; answers lookups by position.
class TableLayout {
public:
    struct Span {
        float top = 0;
        float height = 0;
        float bottom() const { return top + height; }
    };

    void reset(float tableHeaderHeight);
    void addSection(float headerHeight, const std::vector<float>& rowHeights, float footerHeight);
    void finish(float tableFooterHeight);

    long numberOfSections() const { return long(sections_.size()); }
    long numberOfRows(long section) const;
    bool contains(const IndexPath& indexPath) const;
    float contentHeight() const { return contentHeight_; }
    float tableFooterTop() const { return tableFooterTop_; }

    // Empty spans for sections or rows that do not exist.
    Span row(const IndexPath& indexPath) const;
    Span header(long section) const;
    Span footer(long section) const;
    Span section(long section) const;

    std::optional<IndexPath> rowAt(float y) const;
    // Rows with a height that overlap [top, bottom), in order.
    std::vector<IndexPath> rowsIn(float top, float bottom) const;

private:
    struct Section {
        Span header;
        std::vector<float> rowTops;
        std::vector<float> rowHeights;
        Span footer;
        float top() const { return header.top; }
        float bottom() const { return footer.bottom(); }
    };
    std::vector<Section> sections_;
    float cursor_ = 0;
    float tableFooterTop_ = 0;
    float contentHeight_ = 0;
};

}  // namespace platform
