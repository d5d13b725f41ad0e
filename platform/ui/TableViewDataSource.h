#pragma once

#include <memory>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;

// Where a table gets its rows. Only cellForRowAtIndexPath has no useful default.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual long numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual long tableViewNumberOfRowsInSection(TableView& tableView, long section) { return 0; }
    // Usually a cell from tableView.dequeueReusableCell, else a new one. A null cell shows as empty.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) {
        return nullptr;
    }
    virtual std::string tableViewTitleForHeaderInSection(TableView& tableView, long section) { return {}; }
    virtual std::string tableViewTitleForFooterInSection(TableView& tableView, long section) { return {}; }

    // Rows offer deletion (swipe or editing mode) only where this says yes; a data source that
    // commits deletions answers true for its editable rows.
    virtual bool tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return false; }
    // The user confirmed a deletion (or tapped an insert control) for this row.
    virtual void tableViewCommitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                                             const IndexPath& indexPath) {}
};

}  // namespace platform
