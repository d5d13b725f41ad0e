#pragma once

#include <functional>
#include <memory>

#include "core/screens/ListRows.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The sections form: a table whose rows the screen counts itself (several sections, the rows of other
// sources, several items a row); cells, heights and taps come by the row's IndexPath.
class SectionRows : public TableRowsBase {
public:
    using Cell = std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView& table,
                                                                        const platform::IndexPath& path)>;
    using CellShows = std::function<void(platform::TableViewCell& cell, const platform::IndexPath& path)>;

    // count gives the number of sections, rowsIn the rows of a section.
    static std::shared_ptr<SectionRows> create(const std::shared_ptr<ScreenBase>& screen,
                                               std::shared_ptr<platform::TableView> table, std::function<long()> count,
                                               std::function<long(long section)> rowsIn);

    void setCell(Cell cell) { cell_ = std::move(cell); }
    void setCellShows(CellShows shows) { cellShows_ = std::move(shows); }
    // Without it the table's own row height.
    void setRowHeight(std::function<float(const platform::IndexPath& path)> height) { rowHeight_ = std::move(height); }
    // A tap on any row, once the row is deselected.
    void setTap(std::function<void(const platform::IndexPath& path)> tap) { tap_ = std::move(tap); }

private:
    using TableRowsBase::TableRowsBase;

    long numberOfSectionsInTableView(platform::TableView& table) override;
    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewWillDisplayCell(platform::TableView& table, const std::shared_ptr<platform::TableViewCell>& cell,
                                  const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    std::function<long()> count_;
    std::function<long(long)> rowsIn_;
    Cell cell_;
    CellShows cellShows_;
    std::function<float(const platform::IndexPath&)> rowHeight_;
    std::function<void(const platform::IndexPath&)> tap_;
};

}  // namespace paperlark
