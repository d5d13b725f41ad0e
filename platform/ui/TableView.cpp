/*
 * Shows a sectioned list by keeping cells just for the rows that overlap the bounds. A load asks
 * the data source and delegate for counts, heights and section views, stores the geometry in
 * layout_, and then layoutCells matches the visible_ map to the rows in view, taking new cells
 * from the data source and retiring old ones to pool_. Scrolling repeats the last step without
 * asking for heights again. Callbacks may re-enter the table at many points, so reloadGeneration_,
 * layingOut_ and layoutAgain_ let a running pass notice that its data is stale. Touches feed the
 * same selection and delete confirmation state that the public methods use.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {
// A horizontal move this long (and longer than the vertical one) over a row is a swipe.
constexpr float kSwipeDistance = 30;
constexpr float kTitleMargin = 15;

// Heights from a delegate: anything not a finite non-negative number means "use the default".
float heightOr(float value, float fallback) {
    // Zero is a valid height and hides the part; -1, NaN and infinity give the fallback. Callers
    // pass -1 themselves when there is no delegate.
    return std::isfinite(value) && value >= 0 ? value : fallback;
}
}  // namespace

std::shared_ptr<TableView> TableView::initWithFrame(const Rect& frame, TableViewStyle style) {
    // The constructor is protected, so std::make_shared could not reach it.
    return std::shared_ptr<TableView>(new TableView(frame, style));
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? 10 : 22),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 10 : 22) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::groupTableViewBackground() : Color::white());
    setAlwaysBounceVertical(true);
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The base class gets its copy first; after the move below, the argument is empty.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Before the first load there is nothing to redo, since that load will read the new source.
    // Otherwise the old cells stay up until the layout or the posted task runs; whichever comes
    // first reloads, and the other finds loaded_ set and does nothing. The task holds a weak
    // pointer so it does not keep the table alive.
    if (!loaded_) return;
    loaded_ = false;
    setNeedsLayout();
    if (window())
        RunLoop::main().post([weak = weakTable()] {
            if (auto self = weak.lock()) self->ensureLoaded();
        });
}

// ---- fixed views

void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
    // The old view is detached only if it is still a child of this table; it may have been given
    // another parent meanwhile.
    if (tableHeaderView_ && tableHeaderView_->superview().get() == this) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    // The header's height shifts the top of everything below it, so a loaded table has to rebuild
    // its geometry, which asks the data source and delegate again. An unloaded one just places the
    // view.
    if (loaded_) {
        rebuildLayout();
        layoutCells();
    } else {
        layoutFixedViews();
    }
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooterView_ && tableFooterView_->superview().get() == this) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (loaded_) {
        rebuildLayout();
        layoutCells();
    } else {
        layoutFixedViews();
    }
}

void TableView::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) insertSubview(view, 0);
    layoutFixedViews();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Covers the cells on screen. The others pick up the current style and color in configureCell
    // when they are next shown.
    for (auto& [ip, cell] : visible_) cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (auto& [ip, cell] : visible_) cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::layoutFixedViews() {
    float w = bounds().width();
    auto place = [&](const std::shared_ptr<View>& v, float top, float height) {
        if (!v) return;
        v->setFrame({0, top, w, height});
        if (v->superview().get() != this) addSubview(v);
    };
    if (backgroundView_) {
        // The origin of bounds() moves with the scroll offset, so fitting the view to it again on
        // each change holds the background still against the screen.
        backgroundView_->setFrame(bounds());
        if (backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    }
    // The table header and footer keep their own heights, and just their width is stretched to the
    // table's. Section views take their heights from layout_ instead.
    if (tableHeaderView_) place(tableHeaderView_, 0, tableHeaderView_->frame().height());
    for (long s = 0; s < layout_.numberOfSections(); ++s) {
        // While rebuildLayout runs, layout_ and the view lists can differ in length, and a
        // callback can lead here at that moment, so each index is checked.
        auto index = std::size_t(s);
        if (index < headerViews_.size()) place(headerViews_[index], layout_.header(s).top, layout_.header(s).height);
        if (index < footerViews_.size()) place(footerViews_[index], layout_.footer(s).top, layout_.footer(s).height);
    }
    if (tableFooterView_) place(tableFooterView_, layout_.tableFooterTop(), tableFooterView_->frame().height());
}

std::shared_ptr<View> TableView::makeTitleView(const std::string& title) const {
    // This size is provisional: layoutFixedViews sets the final frame and the flexible mask
    // carries the label along. A width of 320 leaves the label 290, and a table narrower than both
    // margins gives it 0 rather than a negative width.
    float w = bounds().width(), h = sectionHeaderHeight_;
    auto view = View::create({0, 0, w, h});
    auto label = Label::create({kTitleMargin, 0, std::max(0.f, w - 2 * kTitleMargin), h});
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    label->setText(title);
    label->setBackgroundColor(Color::clear());
    if (style_ == TableViewStyle::Grouped) {
        view->setBackgroundColor(Color::clear());
        label->setFont(Font::systemFontOfSize(14));
        label->setTextColor(Color::rgba(0.43f, 0.43f, 0.45f));
    } else {
        view->setBackgroundColor(Color::rgba(0.97f, 0.97f, 0.97f));
        label->setFont(Font::boldSystemFontOfSize(17));
    }
    view->addSubview(label);
    return view;
}

float TableView::automaticHeaderHeight(bool hasContent) const {
    // A plain section without a header view takes no space for one, while a grouped section keeps
    // the gap either way.
    return hasContent || style_ == TableViewStyle::Grouped ? sectionHeaderHeight_ : 0;
}

float TableView::automaticFooterHeight(bool hasContent) const {
    return hasContent || style_ == TableViewStyle::Grouped ? sectionFooterHeight_ : 0;
}

// ---- loading

void TableView::ensureLoaded() {
    if (!loaded_) reloadData();
}

void TableView::reloadData() {
    // Callbacks during the load may drop the last outside reference to the table, so this one
    // keeps it alive until the method ends.
    auto keep = sharedView();
    // Set before any callback runs. Otherwise a callback that selects or scrolls to a row would
    // start a second load through ensureLoaded, and layoutCells below would return at once.
    loaded_ = true;
    // Tells a showCell or layoutCells further up the stack that the index paths it holds belong to
    // the old data.
    ++reloadGeneration_;
    hideDeleteConfirmation();
    selected_.reset();
    retireAllCells();
    rebuildLayout();
    layoutCells();
}

void TableView::rebuildLayout() {
    // These strong pointers keep the data source and delegate alive through the whole rebuild.
    auto ds = dataSource();
    auto d = delegate();
    for (auto& v : headerViews_)
        if (v && v->superview().get() == this) v->removeFromSuperview();
    for (auto& v : footerViews_)
        if (v && v->superview().get() == this) v->removeFromSuperview();
    headerViews_.clear();
    footerViews_.clear();

    // Without a data source the count is 0, so the loop below can use ds unchecked. Negative
    // counts are treated as 0.
    long sections = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
    layout_.reset(tableHeaderView_ ? tableHeaderView_->frame().height() : 0);
    for (long s = 0; s < sections; ++s) {
        long rows = std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s));

        // A view from the delegate wins over a title from the data source; the title is asked for
        // just when there is no view. Footers follow the same order.
        auto header = d ? d->tableViewViewForHeaderInSection(*this, s) : nullptr;
        if (!header) {
            auto title = ds->tableViewTitleForHeaderInSection(*this, s);
            if (!title.empty()) header = makeTitleView(title);
        }
        float headerHeight =
            heightOr(d ? d->tableViewHeightForHeaderInSection(*this, s) : -1, automaticHeaderHeight(header != nullptr));

        std::vector<float> heights(std::size_t(rows), rowHeight_);
        if (d)
            for (long r = 0; r < rows; ++r)
                heights[std::size_t(r)] = heightOr(d->tableViewHeightForRowAtIndexPath(*this, {s, r}), rowHeight_);

        auto footer = d ? d->tableViewViewForFooterInSection(*this, s) : nullptr;
        if (!footer) {
            auto title = ds->tableViewTitleForFooterInSection(*this, s);
            if (!title.empty()) footer = makeTitleView(title);
        }
        float footerHeight =
            heightOr(d ? d->tableViewHeightForFooterInSection(*this, s) : -1, automaticFooterHeight(footer != nullptr));

        layout_.addSection(headerHeight, heights, footerHeight);
        // A section view whose height came out as 0 is dropped, so headerViewForSection returns
        // null for it. One entry is still pushed per section to keep the index equal to the
        // section number.
        headerViews_.push_back(headerHeight > 0 ? header : nullptr);
        footerViews_.push_back(footerHeight > 0 ? footer : nullptr);
    }
    layout_.finish(tableFooterView_ ? tableFooterView_->frame().height() : 0);
    // Selection is kept by position, not by content: a selected row 5 stays row 5 after a rebuild
    // and is dropped once its section has five rows or fewer.
    if (selected_ && !layout_.contains(*selected_)) selected_.reset();
    setContentSize({bounds().width(), layout_.contentHeight()});
    layoutFixedViews();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    if (!loaded_) return reloadData();
    auto keep = sharedView();
    // The geometry is renewed first, then the named cells are retired, so layoutCells finds those
    // rows without a cell and asks for new ones. Other visible cells are kept and just move to
    // their new frames. Rows off screen hold no cell and are skipped.
    rebuildLayout();
    for (const auto& ip : indexPaths) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        auto cell = it->second;
        visible_.erase(it);
        retireCell(cell);
    }
    layoutCells();
}

void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    std::vector<IndexPath> rows;
    // Collects just the rows on screen, because the rebuild that follows renews the counts,
    // heights and section views of the whole table anyway.
    for (const auto& [ip, cell] : visible_)
        if (std::find(sections.begin(), sections.end(), ip.section) != sections.end()) rows.push_back(ip);
    reloadRowsAtIndexPaths(rows, animation);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) {
    // Like the three methods below, this ignores the index paths and the animation and loads
    // everything again, which also clears the selection. The data source must therefore already
    // report the new counts when it is called.
    reloadData();
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::insertSections(const std::vector<long>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::deleteSections(const std::vector<long>&, TableViewRowAnimation) {
    reloadData();
}

void TableView::endUpdates() {
    if (!loaded_) return;
    auto keep = sharedView();
    // Unlike reloadData, this keeps the selection if its row still exists and does not ask again
    // for cells that stay visible.
    rebuildLayout();
    layoutCells();
}

// ---- cells

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    // The cell leaves the pool before prepareForReuse runs, so a dequeue made from inside that
    // call cannot hand out the same cell.
    cell->prepareForReuse();
    return cell;
}

void TableView::retireCell(const std::shared_ptr<TableViewCell>& cell) {
    // Forgets the confirmation when its cell goes away, so a pooled cell does not come back later
    // as the confirming one.
    if (confirming_.lock() == cell) hideDeleteConfirmation();
    cell->hideDeleteConfirmation();
    cell->removeFromSuperview();
    // A cell without an identifier could never be asked for again, so it is let go. The test below
    // caps each list and refuses duplicates, since a cell listed twice could be handed to two
    // rows.
    if (cell->reuseIdentifier().empty()) return;
    auto& list = pool_[cell->reuseIdentifier()];
    if (list.size() < kMaxPooledCells && std::find(list.begin(), list.end(), cell) == list.end()) list.push_back(cell);
}

void TableView::retireAllCells() {
    // The map is emptied before any cell is retired, so code reached from retireCell sees a table
    // without cells and cannot disturb this loop.
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : cells) retireCell(cell);
}

void TableView::visibleBoundsDidChange() {
    if (!loaded_) return;
    // A new width needs just a new content size: row heights do not depend on it here, so neither
    // the delegate nor the data source is asked for heights. Unlike layoutSubviews, this path
    // never starts a load.
    if (contentSize().width != bounds().width()) setContentSize({bounds().width(), layout_.contentHeight()});
    layoutFixedViews();
    layoutCells();
}

void TableView::layoutSubviews() {
    ensureLoaded();
    if (contentSize().width != bounds().width()) setContentSize({bounds().width(), layout_.contentHeight()});
    layoutFixedViews();
    layoutCells();
}

void TableView::didMoveToWindow() {
    if (window()) ensureLoaded();
}

void TableView::layoutCells() {
    if (!loaded_) return;
    if (layingOut_) {
        layoutAgain_ = true;  // from a data source or delegate callback: the outer pass repeats
        return;
    }
    auto keep = sharedView();
    layingOut_ = true;
    // A callback that reloads or scrolls makes the pass start over; a few rounds settle any sane one.
    for (int round = 0; round < 4; ++round) {
        layoutAgain_ = false;
        Rect visible = bounds();
        // rowsIn returns rows in ascending order, which the binary search below relies on. For
        // rows of 44 from y = 0 and bounds from 100 to 200, it gives rows 2 to 4.
        auto wanted = layout_.rowsIn(visible.minY(), visible.maxY());
        std::vector<std::shared_ptr<TableViewCell>> gone;
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                ++it;
            } else {
                gone.push_back(it->second);
                it = visible_.erase(it);
            }
        }
        // Retiring waits until the scan is over, because it calls into cells and could change
        // visible_ under the iterator. It comes before the new cells are requested so that those
        // requests can reuse the ones just retired.
        for (auto& cell : gone) retireCell(cell);
        unsigned generation = reloadGeneration_;
        for (const auto& ip : wanted) {
            if (auto it = visible_.find(ip); it != visible_.end())
                it->second->setFrame(rectForRowAtIndexPath(ip));
            else
                showCell(ip);
            // The rest of wanted may be out of date after a callback reloaded or scrolled, so the
            // round is dropped and the next one computes it again.
            if (generation != reloadGeneration_ || layoutAgain_) break;
        }
        if (!layoutAgain_ && generation == reloadGeneration_) break;
    }
    layingOut_ = false;
}

void TableView::showCell(const IndexPath& ip) {
    unsigned generation = reloadGeneration_;
    auto ds = dataSource();
    auto cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, ip) : nullptr;
    // The data source reloaded while making the cell, so ip may mean another row now. The cell
    // goes to the pool and the caller's next round asks again.
    if (generation != reloadGeneration_) {
        if (cell) retireCell(cell);
        return;
    }
    // A missing cell shows as an empty row rather than failing the whole table.
    if (!cell) cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "");
    for (auto it = visible_.begin(); it != visible_.end(); ++it)
        if (it->second == cell) {
            visible_.erase(it);  // handed out again for another row: it moves here
            break;
        }
    configureCell(cell, ip);
    // Recorded before the delegate is told, so that cellForRowAtIndexPath finds the cell from
    // inside that callback. The view joins the table afterwards, once the lookup below confirms
    // that the callback did not reload or move the cell.
    visible_[ip] = cell;
    if (auto d = delegate()) d->tableViewWillDisplayCell(*this, cell, ip);
    auto it = visible_.find(ip);
    if (generation != reloadGeneration_ || it == visible_.end() || it->second != cell) return;
    placeCellView(cell, ip);
    cell->layoutIfNeeded();
}

void TableView::configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip) {
    cell->setFrame(rectForRowAtIndexPath(ip));
    // An empty selected_ compares unequal to any path, so no selection means not selected. This is
    // also how a row selected while off screen gets its look when it scrolls in.
    cell->setSelected(selected_ == ip);
    auto d = delegate();
    bool editable = canEditRow(ip);
    // Only grouped rows may keep their content in place; a plain row always makes room for its
    // editing control, which would otherwise cover the row's first characters.
    const bool indents =
        style_ != TableViewStyle::Grouped || !d || d->tableViewShouldIndentWhileEditingRowAtIndexPath(*this, ip);
    cell->setEditingStyle(editable ? editingStyleForRow(ip) : TableViewCellEditingStyle::None, indents);
    cell->setEditing(editing_);
    cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::placeCellView(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip) {
    // Cells stay in row order among the subviews, just above the background view.
    auto it = visible_.find(ip);
    // ip must already be in visible_, as showCell ensures. The nearest later row that is attached
    // is tried first, then the nearest earlier one; if no neighbor is attached, the cell goes just
    // after the background view, or to index 0 without one.
    for (auto next = std::next(it); next != visible_.end(); ++next)
        if (next->second->superview().get() == this) return insertSubviewBelowSubview(cell, next->second);
    for (auto prev = it; prev != visible_.begin();) {
        --prev;
        if (prev->second->superview().get() == this) return insertSubviewAboveSubview(cell, prev->second);
    }
    std::size_t index = 0;
    if (backgroundView_ && backgroundView_->superview().get() == this) {
        auto& subs = subviews();
        index = std::size_t(std::find(subs.begin(), subs.end(), backgroundView_) - subs.begin()) + 1;
    }
    insertSubview(cell, index);
}

// ---- geometry and lookups

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
    if (!layout_.contains(ip)) return {};
    auto s = layout_.row(ip);
    return {0, s.top, bounds().width(), s.height};
}

Rect TableView::rectForHeaderInSection(long section) const {
    auto s = layout_.header(section);
    return {0, s.top, bounds().width(), s.height};
}

Rect TableView::rectForFooterInSection(long section) const {
    auto s = layout_.footer(section);
    return {0, s.top, bounds().width(), s.height};
}

Rect TableView::rectForSection(long section) const {
    auto s = layout_.section(section);
    return {0, s.top, bounds().width(), s.height};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    // The row spans the full width from 0, so a width of 320 accepts x = 0 but not x = 320.
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    return layout_.rowAt(point.y);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
    return layout_.rowsIn(rect.minY(), rect.maxY());
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    out.reserve(visible_.size());
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    out.reserve(visible_.size());
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const std::shared_ptr<const TableViewCell>& cell) const {
    for (const auto& [ip, c] : visible_)
        if (c == cell) return ip;
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) const {
    return section >= 0 && std::size_t(section) < headerViews_.size() ? headerViews_[std::size_t(section)] : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) const {
    return section >= 0 && std::size_t(section) < footerViews_.size() ? footerViews_[std::size_t(section)] : nullptr;
}

// ---- selection and scrolling

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position) {
    // An unloaded table has an empty layout_, and the check below would refuse every row.
    ensureLoaded();
    if (!layout_.contains(ip)) return;
    if (selected_ && *selected_ != ip)
        if (auto old = cellForRowAtIndexPath(*selected_)) old->setSelected(false, animated);
    selected_ = ip;
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    // Also returns when nothing is selected, because an empty optional differs from any path.
    if (selected_ != ip) return;
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (!layout_.contains(ip)) return;
    Rect row = rectForRowAtIndexPath(ip);
    if (position == TableViewScrollPosition::None) return scrollRectToVisible(row, animated);
    EdgeInsets inset = contentInset();
    float height = bounds().height();
    // Top lines the row up with the inset's lower edge. For a row from 440 to 484, a height of 480
    // and a top inset of 64, Top gives 376, Middle gives 462 - 208 - 64 = 190, and Bottom gives
    // 484 - 480 = 4. The result is then clamped.
    float y = row.y() - inset.top;
    if (position == TableViewScrollPosition::Middle)
        y = row.midY() - (height - inset.top - inset.bottom) / 2 - inset.top;
    else if (position == TableViewScrollPosition::Bottom)
        y = row.maxY() - height + inset.bottom;
    setContentOffset(clampedContentOffset({contentOffset().x, y}), animated);
}

// ---- editing

bool TableView::canEditRow(const IndexPath& ip) {
    auto ds = dataSource();
    return ds && ds->tableViewCanEditRowAtIndexPath(*this, ip);
}

TableViewCellEditingStyle TableView::editingStyleForRow(const IndexPath& ip) {
    auto d = delegate();
    // Without a delegate, editable rows offer deletion; without a data source, canEditRow already
    // says no.
    return d ? d->tableViewEditingStyleForRowAtIndexPath(*this, ip) : TableViewCellEditingStyle::Delete;
}

void TableView::setEditing(bool editing, bool animated) {
    auto keep = sharedView();
    editing_ = editing;
    hideDeleteConfirmation();
    // Works on a copy because configureCell asks the delegate and data source, which may reload
    // and change visible_ during the loop.
    auto cells = visible_;
    for (auto& [ip, cell] : cells) configureCell(cell, ip);
}

bool TableView::showDeleteConfirmationForRow(const IndexPath& ip) {
    auto keep = sharedView();
    auto cell = cellForRowAtIndexPath(ip);
    // A refused row returns before anything is hidden, so a confirmation showing on another row
    // stays. Past this point the old one goes first, which keeps at most one button up.
    if (!cell || !canEditRow(ip) || editingStyleForRow(ip) != TableViewCellEditingStyle::Delete) return false;
    hideDeleteConfirmation();
    std::string title;
    if (auto d = delegate()) title = d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip);
    if (title.empty()) title = kDefaultDeleteTitle;
    cell->showDeleteConfirmation(title);
    confirming_ = cell;
    return true;
}

void TableView::hideDeleteConfirmation() {
    if (auto cell = confirming_.lock()) cell->hideDeleteConfirmation();
    confirming_.reset();
}

bool TableView::accessibilityPerformEscape() {
    // False tells the caller that nothing was dismissed here.
    if (!confirming_.lock()) return false;
    hideDeleteConfirmation();
    return true;
}

std::optional<IndexPath> TableView::indexPathForDeleteConfirmation() const {
    auto cell = confirming_.lock();
    return cell ? indexPathForCell(cell) : std::nullopt;
}

void TableView::editingControlTapped(const std::shared_ptr<TableViewCell>& cell) {
    // The row is looked up at tap time, since a cell can serve different rows over its life. A
    // cell no longer on screen has none, and the tap is ignored.
    auto ip = indexPathForCell(cell);
    if (!ip) return;
    auto keep = sharedView();
    switch (editingStyleForRow(*ip)) {
        case TableViewCellEditingStyle::Delete:
            // A second tap on the same delete control puts the button away again. Insert has no
            // confirmation and commits at once.
            if (confirming_.lock() == cell)
                hideDeleteConfirmation();
            else
                showDeleteConfirmationForRow(*ip);
            break;
        case TableViewCellEditingStyle::Insert:
            if (auto ds = dataSource()) ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Insert, *ip);
            break;
        case TableViewCellEditingStyle::None:
            break;
    }
}

void TableView::deleteConfirmed(const std::shared_ptr<TableViewCell>& cell) {
    auto ip = indexPathForCell(cell);
    auto keep = sharedView();
    // The row is found and the button hidden before the commit, because the data source is likely
    // to reload there, which retires the cell.
    hideDeleteConfirmation();
    if (!ip) return;
    if (auto ds = dataSource()) ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, *ip);
}

// ---- touches: taps select, a sideways swipe offers deletion, the rest scrolls

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
    swiped_ = false;
    if (!touches.empty()) touchDown_ = touches.front()->locationInWindow;
    ScrollView::touchesBegan(touches, event);
}

void TableView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (swiped_ || touches.empty()) return;
    Point p = touches.front()->locationInWindow;
    float dx = p.x - touchDown_.x, dy = p.y - touchDown_.y;
    // Once a drag has begun, sideways moves keep going to the scroll view; before that they are
    // tested as a swipe. A move of -35 across and 10 down qualifies, while -20 across is ignored
    // for now.
    if (!isDragging() && std::fabs(dx) > std::fabs(dy)) {
        if (dx <= -kSwipeDistance && !editing_) {
            // The row is the one where the finger went down, not the one it has reached. swiped_
            // stays false if that row cannot be deleted, so later moves may try again.
            auto start = convertPointFromView(touchDown_, nullptr);
            if (auto ip = indexPathForRowAtPoint(start)) swiped_ = showDeleteConfirmationForRow(*ip);
        }
        return;  // sideways moves do not scroll a table
    }
    ScrollView::touchesMoved(touches, event);
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
    // Both flags are read before the base class handles the end of the touch and before swiped_ is
    // cleared, so the decision does not depend on what those steps reset.
    bool moved = touchesDidDrag() || swiped_;
    if (!touches.empty()) {
        Point p = touches.front()->locationInWindow;
        moved = moved || std::hypot(p.x - touchDown_.x, p.y - touchDown_.y) >= kDragSlop;
    }
    swiped_ = false;
    ScrollView::touchesEnded(touches, event);
    if (moved || touches.empty()) return;
    auto keep = sharedView();
    if (confirming_.lock()) {
        hideDeleteConfirmation();  // a tap elsewhere puts the button away
        return;
    }
    auto ip = indexPathForRowAtPoint(touches.front()->locationInView(sharedView()));
    if (!ip || !(editing_ ? allowsSelectionDuringEditing_ : allowsSelection_)) return;
    if (selected_ && *selected_ != *ip) {
        // A copy, because deselecting clears selected_ while the delegate still needs the old
        // path.
        IndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (auto d = delegate()) d->tableViewDidDeselectRowAtIndexPath(*this, old);
    }
    // Reached for a tap on the already selected row too, so the delegate hears of each such tap.
    // The state changes before the call, and the callback therefore sees the new selection.
    selectRowAtIndexPath(*ip, false, TableViewScrollPosition::None);
    if (auto d = delegate()) d->tableViewDidSelectRowAtIndexPath(*this, *ip);
}

}  // namespace platform
