/*
 * Completes a mail address under its field. The view is its own table's data source and delegate,
 * works from the two strings its owner sets, and reports a choice through
 * DropDownEmailListDelegate. The setters reload nothing, so show() has to follow them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

namespace paperlark {

class DropDownEmailListDelegate {
public:
    virtual ~DropDownEmailListDelegate() = default;
    virtual void selectEmailAction(const std::string& address) = 0;
};

// The completions under a mail address field: the typed name followed by each public mail domain
// that contains what was typed from the "@" on.
class DropDownEmailList : public platform::View,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
public:
    static std::shared_ptr<DropDownEmailList> initWithDropFrame(const platform::Rect& frame);
    std::string className() const override { return "DropDownEmailList"; }

    void setDelegate(std::weak_ptr<DropDownEmailListDelegate> delegate) { delegate_ = std::move(delegate); }
    void setTextstring(const std::string& text) { Textstring_ = text; }
    void setFinalString(const std::string& text) { finalString_ = text; }
    // Filters and reloads; hides itself when a typed domain matches nothing.
    void show();

    const std::vector<std::string>& typeArray() const { return typeArray_; }
    // Empty after show() both when nothing matched and when nothing was typed; in the second case
    // the list shows typeArray_ instead.
    const std::vector<std::string>& finishArray() const { return finishArray_; }
    // The addresses of the rows as shown.
    std::vector<std::string> shownAddresses() const;
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    long tableViewNumberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    // The cell's layout is worked out from the same 30, so the two must change together.
    float tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 30; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView,
                                          const platform::IndexPath& indexPath) override;

private:
    explicit DropDownEmailList(const platform::Rect& frame);
    void build();
    // Chooses the array behind the table. The choice switches as soon as finalString_ is set,
    // while finishArray_ is refilled only in show().
    const std::vector<std::string>& rows() const { return finalString_.empty() ? typeArray_ : finishArray_; }

    // Held weakly: the list does not keep its delegate alive, and a tap after the delegate has
    // gone reports nothing.
    std::weak_ptr<DropDownEmailListDelegate> delegate_;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> typeArray_;
    std::vector<std::string> finishArray_;
    std::string Textstring_;
    std::string finalString_;
};

}  // namespace paperlark
