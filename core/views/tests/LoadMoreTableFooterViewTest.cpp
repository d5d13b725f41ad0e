/*
 * Drives LoadMoreTableFooterView through a table whose scroll callbacks ListPageStub forwards to
 * it. A test builds a list with makeList, drags or places it, or calls the footer directly, and
 * then reads the request count, the footer's state and the table's bottom inset. The shared
 * measure is offsetFromBottom, the points left before the end, negative once the list is pulled
 * past it. A load lasts until the finished call.
 */
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/tests/ListPageStub.h"
#include "core/views/tests/ViewsTestSupport.h"

using namespace platform;
using namespace paperlark;
using viewstest::ListPageStub;

namespace {

class LoadMoreFooterTest : public viewstest::ViewsTest {
protected:
    // A 400-point-high list of `rows` rows of 44 points with the footer under its content.
    void makeList(long rows) {
        // Page, table and footer are all new, so a second makeList in one test starts with no load
        // running and a count of 0.
        page = std::make_shared<ListPageStub>();
        page->rows = rows;
        table = TableView::initWithFrame({0, 0, 320, 400});
        // Lets a list shorter than the table be dragged at all.
        table->setAlwaysBounceVertical(true);
        table->setDataSource(page);
        table->setDelegate(page);
        window()->addSubview(table);
        // The rows must be loaded before the footer is made, because its position is the content
        // height: 50 rows of 44 points put it at 2200.
        table->reloadData();
        page->footer = LoadMoreTableFooterView::initWithFrame({0, table->contentSize().height, 320, 65});
        page->footer->setDelegate(page);
        table->addSubview(page->footer);
    }
    float offsetFromBottom() const { return LoadMoreTableFooterView::scrollViewOffsetFromBottom(*table); }
    float bottomInset() const { return table->contentInset().bottom; }
    // Moves the list so that `pastEnd` points are pulled beyond its end, without a drag.
    void placePastEnd(float pastEnd) { table->setContentOffset({0, table->contentSize().height - 400 + pastEnd}); }

    std::shared_ptr<ListPageStub> page;
    std::shared_ptr<TableView> table;
};

TEST_F(LoadMoreFooterTest, StartsNormalWithTheArrowTurned) {
    makeList(50);
    auto& footer = page->footer;
    EXPECT_EQ(footer->state(), LoadMoreTableFooterView::Normal);
    EXPECT_FALSE(footer->isLoading());
    EXPECT_EQ(findLabelIn<Label>(footer, "加载状态")->text(), "上拉可以加载更多...");
    EXPECT_EQ(findLabelIn<Label>(footer, "加载状态")->frame(), Rect(0, 20, 320, 20));
    EXPECT_EQ(findLabelIn<ImageView>(footer, "加载箭头")->frame(), Rect(25, 10, 30, 55));
    EXPECT_EQ(findLabelIn<ActivityIndicator>(footer, "加载中")->frame(), Rect(25, 22, 20, 20));
    EXPECT_FALSE(findLabelIn<ImageView>(footer, "加载箭头")->transform().isIdentity());
    EXPECT_NE(findLabelIn<ImageView>(footer, "加载箭头")->image(), nullptr);
    EXPECT_FLOAT_EQ(findLabelIn<Label>(footer, "加载状态")->shadowColor().a, 0.1f);
}

TEST_F(LoadMoreFooterTest, GeometryOfLongAndShortLists) {
    makeList(50);  // 2200 points of content
    // 2200 points of content less the 400 visible ones.
    EXPECT_FLOAT_EQ(offsetFromBottom(), 1800);
    EXPECT_FLOAT_EQ(LoadMoreTableFooterView::visibleTableHeightDiffWithBoundsHeight(*table), 0);
    makeList(5);  // 220 points
    table->setContentOffset({0, 30});
    // A list that fits the table has nothing left below at rest, so moving it up by 30 gives -30,
    // although its content is only 220 points high.
    EXPECT_FLOAT_EQ(offsetFromBottom(), -30);
    // The gap under the content: 400 - 220 = 180. A list longer than the table has none.
    EXPECT_FLOAT_EQ(LoadMoreTableFooterView::visibleTableHeightDiffWithBoundsHeight(*table), 180);
}

TEST_F(LoadMoreFooterTest, StartsByItselfWithinFourHundredPointsOfTheEnd) {
    makeList(50);
    table->beginDrag();
    // 1800 - 1400 leaves exactly 400, which is outside the limit; one more point makes it 399 and
    // starts the load.
    table->dragBy(0, 1400);
    EXPECT_FLOAT_EQ(offsetFromBottom(), 400);
    EXPECT_EQ(page->loadMores, 0) << "400 points left is not near enough";
    table->dragBy(0, 1);
    EXPECT_EQ(page->loadMores, 1);
    EXPECT_TRUE(page->footer->isLoading());
    EXPECT_EQ(page->footer->state(), LoadMoreTableFooterView::Loading);
    EXPECT_EQ(findLabelIn<Label>(page->footer, "加载状态")->text(), "加载中...");
    EXPECT_TRUE(findLabelIn<ActivityIndicator>(page->footer, "加载中")->isAnimating());
    EXPECT_EQ(bottomInset(), 0) << "a load started while dragging leaves the bottom inset at 0";
    table->dragBy(0, 50);
    table->endDrag();
    EXPECT_EQ(page->loadMores, 1) << "a running load blocks further triggers";
}

TEST_F(LoadMoreFooterTest, AFingerDragTowardsTheEndStartsOneLoadUntilTheFinishedCall) {
    makeList(50);
    drag(table, 380);  // far from the end
    EXPECT_EQ(page->loadMores, 0);
    // Even without any glide, 380 points from the first drag and three more make 1520, which
    // leaves 280 and is inside the limit.
    for (int i = 0; i < 4; ++i) drag(table, 380);
    EXPECT_EQ(page->loadMores, 1);
    drag(table, 290);
    EXPECT_EQ(page->loadMores, 1) << "a second drag during the load asks for nothing";

    // Only this call lets the footer load again. The list has not grown, so it is still near its
    // end afterwards.
    page->footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    advance(1);
    EXPECT_FALSE(page->footer->isLoading());
    EXPECT_EQ(page->footer->state(), LoadMoreTableFooterView::Normal);
    EXPECT_EQ(bottomInset(), 0);
    drag(table, 100);
    EXPECT_EQ(page->loadMores, 2) << "still near the end: the next drag loads the next page";
}

// pastEnd is how far the list is held beyond its end on release, and loads whether that must start
// a load.
struct FooterReleaseCase {
    const char* name;
    float pastEnd;
    bool loads;
};

class LoadMoreReleaseTest : public LoadMoreFooterTest, public ::testing::WithParamInterface<FooterReleaseCase> {};

TEST_P(LoadMoreReleaseTest, LettingGoPastTheEnd) {
    makeList(50);
    // The end of 50 rows lies at offset 2200 - 400 = 1800, so 65 past it is 1865. Moving the list
    // by code must not start a load, or the 64-point case would count one.
    placePastEnd(GetParam().pastEnd);
    // A hold and release without a move (a moving finger this near the end starts the load by itself).
    table->beginDrag();
    table->endDrag();
    settle();
    EXPECT_EQ(page->loadMores, GetParam().loads ? 1 : 0);
    EXPECT_EQ(page->footer->isLoading(), GetParam().loads);
    if (GetParam().loads) {
        advance(1);
        // During the load 60 points stay open under the content.
        EXPECT_FLOAT_EQ(bottomInset(), 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadMoreReleaseTest,
                         ::testing::Values(FooterReleaseCase{"ShortOfThreshold", 64, false},
                                           FooterReleaseCase{"ExactlyAtThreshold", 65, true},
                                           FooterReleaseCase{"PastThreshold", 120, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadMoreFooterTest, DuringALoadTheBottomInsetFollowsThePull) {
    makeList(50);
    // Starts the load directly, without a drag, so that only the inset is under test.
    page->footer->startAnimatingWithScrollView(*table);
    placePastEnd(0);
    table->beginDrag();
    // Beyond the end the list follows the finger at half speed: 60 points of drag pull it 30, and
    // the inset is equally 30.
    table->dragBy(0, 60);
    EXPECT_FLOAT_EQ(offsetFromBottom(), -30);
    EXPECT_FLOAT_EQ(bottomInset(), 30);
    // In all 200 points of drag pull it 100, but the inset stops at 60.
    table->dragBy(0, 140);
    EXPECT_FLOAT_EQ(offsetFromBottom(), -100);
    EXPECT_FLOAT_EQ(bottomInset(), 60);
    table->endDrag();
}

TEST_F(LoadMoreFooterTest, AShortListLoadsOnAnyDragUnlessPulledDownFourHundredPoints) {
    makeList(5);
    // A short list begins with 0 points left, so pulling it down by 150 makes that 150, still
    // under the limit of 400, and the drag loads.
    drag(table, -300);  // pulled down 150 points
    EXPECT_EQ(page->loadMores, 1);
    advance(1);
    EXPECT_FLOAT_EQ(bottomInset(), 0) << "back at rest nothing is pulled past the end";

    // A new list, because the load on the first one is still running and would hide a wrong
    // trigger.
    makeList(5);
    table->beginDrag();
    table->dragBy(0, -800);  // pulled down exactly 400 points
    EXPECT_FLOAT_EQ(offsetFromBottom(), 400);
    EXPECT_EQ(page->loadMores, 0);
    table->endDrag();
}

TEST_F(LoadMoreFooterTest, ALoadStartedOnAShortListAddsTheGapUnderTheContent) {
    makeList(5);
    page->footer->startAnimatingWithScrollView(*table);
    advance(1);
    // The inset first has to fill the 180 points between the end of the content and the table's
    // bottom edge, then adds the usual 60.
    EXPECT_FLOAT_EQ(bottomInset(), 180 + 60);
}

TEST_F(LoadMoreFooterTest, AHiddenFooterStillLoads) {
    makeList(5);
    // Hiding affects only the drawing; the footer still gets the scroll callbacks and acts on
    // them.
    page->footer->setHidden(true);
    drag(table, 100);
    EXPECT_EQ(page->loadMores, 1);
}

TEST_F(LoadMoreFooterTest, TheFinishedCallRestoresNormalEvenWithoutALoad) {
    makeList(50);
    // An inset the footer did not set: the finished call puts it to 0 instead of taking off its
    // own 60.
    table->setContentInset({0, 0, 45, 0});
    page->footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    EXPECT_EQ(page->footer->state(), LoadMoreTableFooterView::Normal);
    EXPECT_EQ(bottomInset(), 0);
    EXPECT_EQ(page->loadMores, 0);
}

}  // namespace
