#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableLayout.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace platform {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// A vertical list of rows in sections. Only the cells on screen are subviews (kept in row order),
// with the background view behind them and the header and footer views above; cells scrolled off go
// to a reuse pool. The data loads on reloadData, or on the first layout or move to a window.
class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> initWithFrame(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // A table already loaded loads again from a new data source at the next layout or loop turn.
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float height) { rowHeight_ = height; }
    float sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(float height) { sectionHeaderHeight_ = height; }
    float sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(float height) { sectionFooterHeight_ = height; }

    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View>& view);
    // Fills the table behind the cells and stays put while the content scrolls.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }

    // Data.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    // Reloads, keeping the scroll position.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    // endUpdates asks the row heights again and moves the cells to match.
    void beginUpdates() {}
    void endUpdates();
    // A cell from the pool for identifier (after its prepareForReuse), or null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    // Geometry (as of the last load).
    long numberOfSections() const { return layout_.numberOfSections(); }
    long numberOfRowsInSection(long section) const { return layout_.numberOfRows(section); }
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(long section) const;
    Rect rectForFooterInSection(long section) const;
    Rect rectForSection(long section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;

    // Cells on screen.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<const TableViewCell>& cell) const;
    std::shared_ptr<View> headerViewForSection(long section) const;
    std::shared_ptr<View> footerViewForSection(long section) const;

    // Selection. selectRow and deselectRow do not call the delegate; a user's tap does.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // None scrolls as little as makes the row visible.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Editing.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // The swipe's (or the editing control's) red button on an editable row; false if the row cannot
    // be deleted or is not on screen.
    bool showDeleteConfirmationForRow(const IndexPath& indexPath);
    void hideDeleteConfirmation();
    std::optional<IndexPath> indexPathForDeleteConfirmation() const;
    // Escape takes a row's delete confirmation away before anything else goes.
    bool accessibilityPerformEscape() override;

    void layoutSubviews() override;
    void didMoveToWindow() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    static constexpr float kDefaultRowHeight = 44;
    // Cells kept per reuse identifier beyond those on screen.
    static constexpr std::size_t kMaxPooledCells = 8;
    // The confirmation button's title when the delegate gives none.
    static constexpr const char* kDefaultDeleteTitle = "删除";

protected:
    TableView(const Rect& frame, TableViewStyle style);
    void visibleBoundsDidChange() override;

private:
    friend class TableViewCell;
    void editingControlTapped(const std::shared_ptr<TableViewCell>& cell);
    void deleteConfirmed(const std::shared_ptr<TableViewCell>& cell);

    void ensureLoaded();
    void rebuildLayout();
    void rebuildSectionViews();
    std::shared_ptr<View> makeTitleView(const std::string& title) const;
    void layoutCells();
    void layoutFixedViews();
    void showCell(const IndexPath& indexPath);
    void retireCell(const std::shared_ptr<TableViewCell>& cell);
    void retireAllCells();
    void configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath);
    void placeCellView(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath);
    bool canEditRow(const IndexPath& indexPath);
    TableViewCellEditingStyle editingStyleForRow(const IndexPath& indexPath);
    float automaticHeaderHeight(bool hasContent) const;
    float automaticFooterHeight(bool hasContent) const;
    std::weak_ptr<TableView> weakTable() { return std::static_pointer_cast<TableView>(sharedView()); }

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    float rowHeight_ = kDefaultRowHeight;
    float sectionHeaderHeight_;
    float sectionFooterHeight_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    std::vector<std::shared_ptr<View>> headerViews_;  // per section, may be null
    std::vector<std::shared_ptr<View>> footerViews_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgba(0.78f, 0.78f, 0.8f);
    TableLayout layout_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::optional<IndexPath> selected_;
    std::weak_ptr<TableViewCell> confirming_;
    Point touchDown_;
    unsigned reloadGeneration_ = 0;
    bool loaded_ = false;
    bool layingOut_ = false;
    bool layoutAgain_ = false;
    bool editing_ = false;
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool swiped_ = false;
};

}  // namespace platform
