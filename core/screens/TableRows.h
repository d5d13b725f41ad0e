#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/screens/ListRows.h"
#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The plain form: a table of the source's rows, each row given to the screen's lambdas.
class TableRows : public TableRowsBase {
public:
    // The cell of a row; row is null for the rows after the source's (setExtraRows()).
    using Cell = std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView& table,
                                                                        const platform::Json& row, long index)>;
    // Fills a cell about to show (row is null for an extra row).
    using CellShows = std::function<void(platform::TableViewCell& cell, const platform::Json& row, long index)>;
    using RowHeight = std::function<float(const platform::Json& row, long index)>;
    // A tap on one of the source's rows (a copy: the tap may reload the list).
    using Tap = std::function<void(const platform::Json& row, long index)>;

    static std::shared_ptr<TableRows> create(const std::shared_ptr<ScreenBase>& screen,
                                             std::shared_ptr<platform::TableView> table = nullptr);

    void setCell(Cell cell) { cell_ = std::move(cell); }
    void setCellShows(CellShows shows) { cellShows_ = std::move(shows); }
    // Without it the table's own row height.
    void setRowHeight(RowHeight height) { rowHeight_ = std::move(height); }
    void setTap(Tap tap) { tap_ = std::move(tap); }
    // Rows shown after the source's (a blank row under the footer, a "more" row).
    void setExtraRows(std::function<long()> extraRows) { extraRows_ = std::move(extraRows); }
    // Rows offer deletion while the table is in editing mode (without indenting, confirmed by
    // confirmTitle); remove hears the confirmed row's index. A shown row's labels make room for its
    // delete confirmation (makeRoomForDeleteControl); willEdit may move its other parts too.
    void setDeletion(std::function<void(long index)> remove, std::string confirmTitle,
                     std::function<void(platform::TableViewCell& cell, long index)> willEdit = {}) {
        remove_ = std::move(remove);
        confirmTitle_ = std::move(confirmTitle);
        willEdit_ = std::move(willEdit);
    }

    void pageEnded() override;
    // The room-making step every deleting row takes: its labels end before the delete confirmation.
    static void makeRoomForDeleteControl(platform::TableViewCell& cell);

private:
    using TableRowsBase::TableRowsBase;
    const platform::Json* row(long index) const;

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewWillDisplayCell(platform::TableView& table, const std::shared_ptr<platform::TableViewCell>& cell,
                                  const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewCommitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                     const platform::IndexPath& path) override;
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView& table,
                                                                           const platform::IndexPath& path) override;
    bool tableViewShouldIndentWhileEditingRowAtIndexPath(platform::TableView& table,
                                                         const platform::IndexPath& path) override;

    Cell cell_;
    CellShows cellShows_;
    RowHeight rowHeight_;
    Tap tap_;
    std::function<long()> extraRows_;
    std::function<void(long)> remove_;
    std::string confirmTitle_;
    std::function<void(platform::TableViewCell&, long)> willEdit_;
};

}  // namespace paperlark
