/*
 * Runs a table view in a test window against a scripted data source and checks which cells exist,
 * where they lie, and how touches turn into selection, deletion and scrolling. Source answers the
 * table from plain containers and logs selections, commits and the end of animated scrolls. A test
 * changes the containers first and then tells the table, which asks again. Rows are 44 tall unless
 * given a height, so many expected numbers are multiples of 44, with 40 added where a touch is
 * given in window coordinates. Names such as 0-3 stand for section and row.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/tests/TestWindow.h"

using namespace platform;

namespace {

// Counts how often it was prepared for another row. Its identifier has to match the one Source
// passes to dequeueReusableCell, or the pool could not hand it back.
class CountingCell : public TableViewCell {
public:
    static std::shared_ptr<CountingCell> make() { return std::shared_ptr<CountingCell>(new CountingCell()); }
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        ++reuses;
    }
    int reuses = 0;

private:
    CountingCell() : TableViewCell(TableViewCellStyle::Subtitle, "Cell") {}
};

// Rows per section, titled "s-r"; optional per-row heights, section titles and deletions.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<long> rows{100};
    // A section missing here gets an empty title and with it no header view. Rows and headers
    // without a height of their own answer kAutomaticHeight, which comes out as 44 for a row and
    // 22 for a titled header.
    std::map<long, std::string> titles;
    std::map<IndexPath, float> heights;
    std::map<long, float> headerHeights;
    // Weak, so that this list does not keep cells alive and alive() counts just those that
    // something else still holds.
    std::vector<std::weak_ptr<CountingCell>> made;
    std::vector<std::string> log;
    std::string deleteTitle;
    bool indents = true;
    int cellRequests = 0;

    long numberOfSectionsInTableView(TableView&) override { return long(rows.size()); }
    long tableViewNumberOfRowsInSection(TableView&, long s) override { return rows[std::size_t(s)]; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        ++cellRequests;
        // Null when the pool has nothing to offer; a new cell is made then, so the size of made
        // tells how often that happened.
        auto cell = std::dynamic_pointer_cast<CountingCell>(t.dequeueReusableCell("Cell"));
        if (!cell) {
            cell = CountingCell::make();
            made.push_back(cell);
        }
        cell->textLabel()->setText(name(ip));
        return cell;
    }
    std::string tableViewTitleForHeaderInSection(TableView&, long s) override {
        auto it = titles.find(s);
        return it == titles.end() ? "" : it->second;
    }
    // The first row of a section is the one that cannot be edited, which gives the editing tests a
    // counterexample.
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row != 0; }
    void tableViewCommitEditingStyle(TableView& t, TableViewCellEditingStyle style, const IndexPath& ip) override {
        log.push_back("commit " + name(ip));
        if (style == TableViewCellEditingStyle::Delete) {
            // Lowered before the table is told, so that the count it gets from here agrees with
            // the row it is asked to remove.
            --rows[std::size_t(ip.section)];
            t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Fade);
        }
    }

    float tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        auto it = heights.find(ip);
        return it == heights.end() ? kAutomaticHeight : it->second;
    }
    float tableViewHeightForHeaderInSection(TableView&, long s) override {
        auto it = headerHeights.find(s);
        return it == headerHeights.end() ? kAutomaticHeight : it->second;
    }
    void tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                  const IndexPath& ip) override {
        // The cell must already carry the text of the row it is about to show. A reused cell with
        // its former text, or a wrong index path, fails here in whichever test is running.
        EXPECT_EQ(cell->textLabel()->text(), name(ip));
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        log.push_back("select " + name(ip));
    }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        log.push_back("deselect " + name(ip));
    }
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) override {
        return deleteTitle;
    }
    bool tableViewShouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) override { return indents; }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override { log.push_back("endScrollingAnimation"); }

    static std::string name(const IndexPath& ip) { return std::to_string(ip.section) + "-" + std::to_string(ip.row); }
    long alive() const {
        long n = 0;
        for (auto& w : made) n += !w.expired();
        return n;
    }
};

// The table lies 40 below the top of the window and is 440 tall, exactly ten rows of 44. The
// fixture holds the source because the table does not keep its data source alive.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        root = uitest::TestWindow::make({0, 0, 320, 480});
        table = TableView::initWithFrame({0, 40, 320, 440});
        root->addSubview(table);
        source = std::make_shared<Source>();
        table->setDataSource(source);
        table->setDelegate(source);
    }

    // One finger through the window's touch dispatch: down at the first point, through the others,
    // up at the last.
    void touch(const std::vector<Point>& path) {
        auto t = TouchDispatcher::makeTouch(path.front());
        root->send(t, TouchPhase::Began);
        for (std::size_t i = 1; i < path.size(); ++i) {
            TouchDispatcher::moveTouch(t, path[i]);
            root->send(t, TouchPhase::Moved);
        }
        // Lifts where the last move left the touch; a path of one point therefore has no Moved
        // phase.
        root->send(t, TouchPhase::Ended);
    }
    void tap(const std::shared_ptr<View>& view) { root->tapAt(uitest::TestWindow::centreOf(view)); }
    // Reads the subviews and not visibleCells(), so that a leftover cell or a wrong order shows
    // up.
    std::vector<std::string> cellTexts() const {
        std::vector<std::string> out;
        for (auto& v : table->subviews())
            if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) out.push_back(cell->textLabel()->text());
        return out;
    }

    std::shared_ptr<uitest::TestWindow> root;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Source> source;
};

}  // namespace

TEST_F(TableViewTest, ScrollingReusesCellsAndKeepsOnlyVisibleOnes) {
    // 100 rows of 44 make 4400, and the largest offset is 4400 - 440 = 3960.
    table->reloadData();
    EXPECT_EQ(table->contentSize(), (Size{320, 4400}));
    EXPECT_EQ(cellTexts(),
              (std::vector<std::string>{"0-0", "0-1", "0-2", "0-3", "0-4", "0-5", "0-6", "0-7", "0-8", "0-9"}));
    std::size_t most = 0;
    // 44 is not a multiple of 7, so the edges of the table cut the rows at changing heights on the
    // way down.
    for (float y = 0; y <= 3960; y += 7) {
        table->setContentOffset({0, y});
        auto rows = table->indexPathsForRowsInRect(table->bounds());
        ASSERT_EQ(table->indexPathsForVisibleRows(), rows) << y;
        auto texts = cellTexts();
        ASSERT_EQ(texts.size(), rows.size());  // only visible cells are subviews, in row order
        for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(texts[i], Source::name(rows[i]));
        // One cell more than the visible ones may wait for reuse; the rest must have been let go.
        ASSERT_LE(source->alive(), long(rows.size()) + 1) << y;
        most = std::max(most, rows.size());
    }
    // 440 points hold ten whole rows, or parts of eleven once the offset is not a multiple of 44.
    EXPECT_EQ(most, 11u);
    EXPECT_LE(source->made.size(), 12u);
    int reuses = 0;
    for (auto& w : source->made)
        if (auto c = w.lock()) reuses += c->reuses;
    // All 100 rows came into view with at most 12 cells made, so about 88 showings had to use an
    // old cell again.
    EXPECT_GT(reuses, 80);
    // Off-screen rows have no cell; visible ones do, at their rectangles.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    auto last = table->cellForRowAtIndexPath({0, 99});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->frame(), (Rect{0, 4356, 320, 44}));
    EXPECT_EQ(table->indexPathForCell(last), (IndexPath{0, 99}));

    // A drag reuses the same way.
    table->beginDrag();
    for (int i = 0; i < 50; ++i) table->dragBy(0, -20);
    table->endDrag();
    EXPECT_LE(source->alive(), long(table->visibleCells().size()) + 1);
}

TEST_F(TableViewTest, ContentSizeIsRightAtOnceWithDelegateHeightsAndHeaders) {
    source->rows = {2, 3, 1};
    source->titles = {{0, "甲"}, {2, "丙"}};
    source->headerHeights = {{1, 30}};
    source->heights = {{{1, 1}, 100}};
    auto header = View::create({0, 0, 100, 50});
    auto footer = View::create({0, 0, 100, 20});
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->reloadData();
    // 50 header, 22 title + 2 rows, 30 + 44/100/44, 22 title + 1 row, 20 footer.
    EXPECT_EQ(table->contentSize().height, 50 + 22 + 88 + 30 + 188 + 22 + 44 + 20);
    // Section 1 has its first row at 50 + 22 + 88 + 30 = 190, and 44 further is 234. Section 2
    // begins at 190 + 188 = 378, and the footer at 378 + 22 + 44 = 444.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}), (Rect{0, 234, 320, 100}));
    EXPECT_EQ(table->rectForHeaderInSection(2), (Rect{0, 378, 320, 22}));
    // Header and footer are stretched from 100 to the table's width of 320; their heights of 50
    // and 20 are kept and count towards the content.
    EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 50}));
    EXPECT_EQ(footer->frame(), (Rect{0, 444, 320, 20}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 300}), (IndexPath{1, 1}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 380}), std::nullopt);  // a header
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 1000}), std::nullopt);
    // Titled sections get a header view with the title; the untitled one has none.
    auto titled = table->headerViewForSection(0);
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->superview(), table);
    auto label = std::dynamic_pointer_cast<Label>(titled->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "甲");
    EXPECT_EQ(table->headerViewForSection(1), nullptr);
    // Cells are there without a layout pass: all rows reaching into the 440 points.
    EXPECT_EQ(cellTexts(), (std::vector<std::string>{"0-0", "0-1", "1-0", "1-1", "1-2", "2-0"}));

    // Heights asked again on endUpdates; reloadRows asks only for that row's cell.
    source->heights[{0, 0}] = 10;
    // Row 0-0 shrinks from 44 to 10, so what follows moves up by 34: the content ends at 430 and
    // row 0-1 begins at 50 + 22 + 10 = 82.
    table->endUpdates();
    EXPECT_EQ(table->contentSize().height, 464 - 34);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().y(), 82);
    int before = source->cellRequests;
    auto old = table->cellForRowAtIndexPath({1, 0});
    table->reloadRowsAtIndexPaths({{1, 0}}, TableViewRowAnimation::None);
    EXPECT_EQ(source->cellRequests, before + 1);
    EXPECT_EQ(table->visibleCells().size(), 6u);
}

TEST_F(TableViewTest, ScrollToRowPositions) {
    table->reloadData();
    struct Case {
        long row;
        TableViewScrollPosition position;
        float start;
        float inset;
        float expected;
    };
    using P = TableViewScrollPosition;
    // Row 50 begins at 2200. Middle leaves (440 - 44) / 2 = 198 above it, giving 2002, and Bottom
    // leaves 396, giving 1804. None moves the least: row 20 spans 880 to 924, so it needs 924 -
    // 440 = 484 from offset 0 and 880 from 2000. Row 99 is clamped to 3960. An inset of 64 puts
    // the top at -64 and leaves 376 visible, so Middle becomes 2200 - 166 - 64 = 1970.
    const Case cases[] = {
        {50, P::Top, 0, 0, 2200},     {50, P::Middle, 0, 0, 2002}, {50, P::Bottom, 0, 0, 1804},
        {99, P::Top, 0, 0, 3960},     {0, P::Bottom, 500, 0, 0},   {5, P::None, 0, 0, 0},
        {20, P::None, 0, 0, 484},     {20, P::None, 2000, 0, 880}, {0, P::Top, 300, 64, -64},
        {50, P::Middle, 0, 64, 1970},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Set before the offset, because the inset left by the case before would otherwise still
        // shape the range.
        table->setContentInset({c.inset, 0, 0, 0});
        table->setContentOffset({0, c.start});
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected);
        EXPECT_TRUE(table->cellForRowAtIndexPath({0, c.row}));
    }
    // Animated: through the clock, ending with the scroll callback.
    table->setContentInset({});
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath({0, 30}, P::Top, true);
    EXPECT_EQ(table->contentOffset().y, 0);
    RunLoop::main().advance(1);
    EXPECT_EQ(table->contentOffset().y, 1320);
    EXPECT_EQ(source->log, (std::vector<std::string>{"endScrollingAnimation"}));
    // Rows that do not exist are ignored.
    table->scrollToRowAtIndexPath({0, 100}, P::Top, false);
    table->scrollToRowAtIndexPath({3, 0}, P::Top, false);
    EXPECT_EQ(table->contentOffset().y, 1320);
}

TEST_F(TableViewTest, SelectRowMarksCellsWithoutTellingTheDelegate) {
    table->reloadData();
    table->selectRowAtIndexPath({0, 2}, false, TableViewScrollPosition::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_EQ(table->contentOffset().y, 0);
    // Row 40 begins at 1760, so Middle scrolls to 1760 - 198 = 1562, and row 2 leaves the view
    // together with its cell.
    table->selectRowAtIndexPath({0, 40}, false, TableViewScrollPosition::Middle);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), nullptr);
    auto cell = table->cellForRowAtIndexPath({0, 40});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->dumpState(), "selected");
    // Only the selected row's cell shows selected, also after reuse.
    for (auto& c : table->visibleCells()) EXPECT_EQ(c->isSelected(), c == cell);
    // Selection belongs to the index path and not to the cell. Back at the top no cell shows it,
    // although row 40 is still selected and can be deselected while off screen.
    table->setContentOffset({0, 0});
    for (auto& c : table->visibleCells()) EXPECT_FALSE(c->isSelected());
    table->deselectRowAtIndexPath({0, 40}, false);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_TRUE(source->log.empty());
}

TEST_F(TableViewTest, TapsSelectRowsAndDragsDoNot) {
    table->reloadData();
    table->setContentOffset({0, 100});
    tap(table->cellForRowAtIndexPath({0, 3}));
    tap(table->cellForRowAtIndexPath({0, 5}));
    // The former row is deselected before the new one is selected, and both are reported because
    // the change came from a tap.
    EXPECT_EQ(source->log, (std::vector<std::string>{"select 0-3", "deselect 0-3", "select 0-5"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5})->isSelected());

    source->log.clear();
    // The finger goes up by 100 in all, which adds 100 to the offset and makes the touch a scroll
    // instead of a tap.
    touch({{100, 300}, {100, 280}, {100, 200}});
    EXPECT_TRUE(source->log.empty());
    EXPECT_EQ(table->contentOffset().y, 200);
    table->setAllowsSelection(false);
    tap(table->cellForRowAtIndexPath({0, 6}));
    EXPECT_TRUE(source->log.empty());
}

TEST_F(TableViewTest, SwipeDeleteShowsCustomTitleAndCommits) {
    source->rows = {5};
    source->deleteTitle = "删除收藏";
    table->reloadData();
    // Row 0 is not editable: a swipe does nothing.
    touch({{250, 40 + 22}, {200, 40 + 22}, {150, 40 + 22}});
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);

    // The middle of row 2 is at 40 + 88 + 22 = 150. The finger goes 100 to the left and drifts by
    // 2, which still has to count as a swipe.
    touch({{250, 40 + 44 * 2 + 22}, {200, 40 + 44 * 2 + 20}, {150, 40 + 44 * 2 + 20}});
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 2}));
    auto cell = table->cellForRowAtIndexPath({0, 2});
    auto button = cell->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除收藏");
    EXPECT_EQ(button->superview(), cell);
    // The content makes way for the button instead of lying under it.
    EXPECT_LE(cell->contentView()->frame().maxX(), button->frame().x());
    EXPECT_TRUE(source->log.empty());  // no selection from the swipe

    // A tap elsewhere puts it away without selecting.
    tap(table->cellForRowAtIndexPath({0, 4}));
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(source->log.empty());

    // Opens the confirmation without a swipe. The tap on its button then runs through the source,
    // which drops the row and has the table delete it, leaving four rows and no confirmation.
    ASSERT_TRUE(table->showDeleteConfirmationForRow({0, 2}));
    tap(table->cellForRowAtIndexPath({0, 2})->deleteConfirmationButton());
    EXPECT_EQ(source->log, (std::vector<std::string>{"commit 0-2"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->visibleCells().size(), 4u);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
}

TEST_F(TableViewTest, APlainRowMakesRoomForItsEditingControlEvenWithoutIndentation) {
    source->rows = {3};
    // The delegate declines indentation, yet the plain table still shifts its content by 38 to
    // clear the control. The grouped table further down honours the answer and stays at 0.
    source->indents = false;
    table->reloadData();
    table->setEditing(true);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell && cell->editingControl());
    EXPECT_LE(cell->editingControl()->frame().maxX(), cell->contentView()->frame().x());
    EXPECT_EQ(cell->contentView()->frame().x(), 38);
    EXPECT_EQ(cell->contentView()->frame().width(), 320 - 38);

    // A grouped table keeps the unindented content where it was.
    auto grouped = TableView::initWithFrame({0, 40, 320, 440}, TableViewStyle::Grouped);
    root->addSubview(grouped);
    grouped->setDataSource(source);
    grouped->setDelegate(source);
    grouped->reloadData();
    grouped->setEditing(true);
    auto groupedCell = grouped->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(groupedCell && groupedCell->editingControl());
    EXPECT_EQ(groupedCell->contentView()->frame().x(), 0);
}

TEST_F(TableViewTest, EditingModeDeleteGoesThroughTheControlAndConfirmation) {
    source->rows = {4};
    source->deleteTitle = "";  // the system title
    table->reloadData();
    table->setEditing(true, true);
    EXPECT_TRUE(table->isEditing());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->editingControl(), nullptr);  // not editable
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell->editingControl());
    EXPECT_EQ(cell->contentView()->frame().x(), 38);
    // The control does not delete by itself: it brings up the confirmation button, and the commit
    // follows from a tap on that.
    tap(cell->editingControl());
    ASSERT_TRUE(cell->deleteConfirmationButton());
    EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), TableView::kDefaultDeleteTitle);
    // In editing mode taps on rows do not select.
    tap(table->cellForRowAtIndexPath({0, 3}));
    EXPECT_TRUE(source->log.empty());
    // Has to leave the confirmation showing after the tap on row 3, because the next line presses
    // its button.
    tap(cell->editingControl());
    tap(cell->deleteConfirmationButton());
    EXPECT_EQ(source->log, (std::vector<std::string>{"commit 0-1"}));
    EXPECT_EQ(table->visibleCells().size(), 3u);
    // Cells shown while editing come editing; leaving editing mode clears the controls.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isEditing());
    table->setEditing(false);
    for (auto& c : table->visibleCells()) {
        EXPECT_FALSE(c->isEditing());
        EXPECT_EQ(c->editingControl(), nullptr);
        EXPECT_EQ(c->contentView()->frame().x(), 0);
    }
}

TEST_F(TableViewTest, BackgroundViewStaysBehindAndInPlace) {
    auto background = View::create();
    table->setBackgroundView(background);
    table->reloadData();
    EXPECT_EQ(table->subviews().front(), background);
    table->setContentOffset({0, 300});
    EXPECT_EQ(table->subviews().front(), background);
    // Its y equals the offset, which keeps it still on screen while the rows move past.
    EXPECT_EQ(background->frame(), (Rect{0, 300, 320, 440}));
    // Row 6 spans 264 to 308, so it is the first that still reaches below the offset of 300.
    EXPECT_EQ(cellTexts().front(), "0-6");
}

TEST_F(TableViewTest, BadDataSourceAnswersDoNotBreakTheTable) {
    struct Odd : TableViewDataSource, TableViewDelegate {
        long numberOfSectionsInTableView(TableView&) override { return 2; }
        // A negative count is taken as no rows. Of the heights in section 1, 0 is used as given,
        // while -20 and NaN fall back to 44.
        long tableViewNumberOfRowsInSection(TableView&, long s) override { return s == 0 ? -5 : 3; }
        float tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
            return ip.row == 1 ? -20.f : ip.row == 2 ? std::nanf("") : 0.f;
        }
        // No cells at all.
    };
    auto odd = std::make_shared<Odd>();
    table->setDataSource(odd);
    table->setDelegate(odd);
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(table->contentSize().height, 88);   // 0 + default + default
    EXPECT_EQ(table->visibleCells().size(), 2u);  // the zero-height row has no cell
    // A data source that goes away leaves an empty table.
    odd.reset();
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(TableViewTest, LoadsOnItsOwnWhenShownOrGivenANewDataSource) {
    auto fresh = TableView::initWithFrame({0, 0, 320, 200});
    fresh->setDataSource(source);
    EXPECT_TRUE(fresh->visibleCells().empty());  // nothing asked before it is shown
    root->addSubview(fresh);
    // 200 points reach into a fifth row, since four rows make 176. Adding the table to the window
    // was enough to load it.
    EXPECT_EQ(fresh->visibleCells().size(), 5u);
    // A new data source on a shown table loads at the next turn of the loop.
    auto other = std::make_shared<Source>();
    other->rows = {2};
    fresh->setDataSource(other);
    // The new source is asked during this turn and not inside setDataSource, so it has to be alive
    // until then.
    RunLoop::main().runPending();
    EXPECT_EQ(fresh->visibleCells().size(), 2u);
    EXPECT_EQ(fresh->contentSize().height, 88);
}
