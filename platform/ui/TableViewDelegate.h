#pragma once

#include <memory>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;
class View;

// What a table tells and asks its delegate; it is also the table's scroll delegate. Heights below
// zero (the defaults) mean the table's own heights.
class TableViewDelegate : public ScrollViewDelegate {
public:
    static constexpr float kAutomaticHeight = -1;

    virtual float tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        return kAutomaticHeight;
    }
    virtual float tableViewHeightForHeaderInSection(TableView& tableView, long section) { return kAutomaticHeight; }
    virtual float tableViewHeightForFooterInSection(TableView& tableView, long section) { return kAutomaticHeight; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, long section) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, long section) {
        return nullptr;
    }

    virtual void tableViewWillDisplayCell(TableView& tableView, const std::shared_ptr<TableViewCell>& cell,
                                          const IndexPath& indexPath) {}
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}

    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    // Empty means the system's title.
    virtual std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
        return {};
    }
    // Asked of grouped tables only: plain rows always make room for the editing control.
    virtual bool tableViewShouldIndentWhileEditingRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        return true;
    }
};

}  // namespace platform
