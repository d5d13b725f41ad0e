#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace paperlark {

class ListBinding;
class ScreenBase;

// How a ListBinding's rows are drawn: the view the list lives in (a table, or a grid of the screen's
// own) and what a change of the rows does to it. A binding is made with one of the three forms below.
class ListRows {
public:
    virtual ~ListRows() = default;
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    // The view that scrolls the list (the header and the failure words sit on it).
    virtual platform::ScrollView& view() const = 0;
    // The rows changed (the source's, or a source's beside it).
    virtual void reload() {}
    // A page ended while the list has a load-more footer (rows after the source's may change).
    virtual void pageEnded() {}
    // Whether the header goes back on the main loop's next turn rather than at once.
    virtual bool headerEndsLater() const { return false; }

protected:
    ListRows() = default;

private:
    friend class ListBinding;
    std::weak_ptr<ListBinding> binding_;

protected:
    std::shared_ptr<ListBinding> binding() const { return binding_.lock(); }
};

// The common part of the two table forms: the table's delegate, which tells the binding (its header and
// footer) of the scrolling, then the screen's scroll hooks.
class TableRowsBase : public ListRows, protected platform::TableViewDataSource, protected platform::TableViewDelegate {
public:
    // What a screen adds to the binding's own handling of the table's scrolling.
    struct ScrollHooks {
        std::function<void(platform::ScrollView&)> scrolled;
        std::function<void(platform::ScrollView&)> willBeginDragging;
        std::function<void(platform::ScrollView&, bool willDecelerate)> endedDragging;
    };

    platform::ScrollView& view() const override { return *table_; }
    const std::shared_ptr<platform::TableView>& table() const { return table_; }
    void reload() override {
        if (reloadsOnRows_) table_->reloadData();
    }

    // A tapped row is deselected with an animation (the default) or at once.
    void setDeselectAnimated(bool animated) { deselectAnimated_ = animated; }
    void setScrollHooks(ScrollHooks hooks) { hooks_ = std::move(hooks); }
    // The end of a scrolling animation counts as the end of a drag for the header and the footer.
    void setAnimationEndsDrag(bool ends) { animationEndsDrag_ = ends; }
    // Whether a change of the rows reloads the table (the default); without, the screen reloads it
    // itself once a load ended.
    void setReloadsOnRows(bool reloads) { reloadsOnRows_ = reloads; }

protected:
    // On screen's view: table (a plain table filling the view when none is given) is added to the view
    // when it has no superview yet.
    TableRowsBase(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<platform::TableView> table);
    // Becomes the table's data source and delegate.
    template <typename Rows>
    static std::shared_ptr<Rows> attach(std::shared_ptr<Rows> rows) {
        rows->table_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(rows, rows.get()));
        rows->table_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(rows, rows.get()));
        return rows;
    }
    bool deselectAnimated() const { return deselectAnimated_; }

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;

private:
    std::shared_ptr<platform::TableView> table_;
    bool deselectAnimated_ = true;
    bool animationEndsDrag_ = false;
    bool reloadsOnRows_ = true;
    ScrollHooks hooks_;
};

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
    // confirmTitle); remove hears the confirmed row's index. willEdit may move a shown cell's parts to
    // make room for its delete control.
    void setDeletion(std::function<void(long index)> remove, std::string confirmTitle,
                     std::function<void(platform::TableViewCell& cell, long index)> willEdit = {}) {
        remove_ = std::move(remove);
        confirmTitle_ = std::move(confirmTitle);
        willEdit_ = std::move(willEdit);
    }

    void pageEnded() override;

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

// The grid form: the list drawn as tiles by a scroll view of the screen's own, which lays its tiles out
// from the binding's setChanged(). The grid tells its scrolling from its own layout passes (scrolled(),
// endedDragging()), which reach the header only while no load runs; the header goes back on the main
// loop's next turn. A grid has no load-more footer.
class GridRows : public ListRows {
public:
    // grid is added to screen's view when it has no superview yet.
    static std::shared_ptr<GridRows> create(const std::shared_ptr<ScreenBase>& screen,
                                            std::shared_ptr<platform::ScrollView> grid);

    platform::ScrollView& view() const override { return *grid_; }
    bool headerEndsLater() const override { return true; }
    void scrolled(platform::ScrollView& grid);
    void endedDragging(platform::ScrollView& grid);

private:
    explicit GridRows(std::shared_ptr<platform::ScrollView> grid) : grid_(std::move(grid)) {}
    std::shared_ptr<platform::ScrollView> grid_;
};

}  // namespace paperlark
