/*
 * Tests the header above a list that starts a refresh when it is pulled down and let go. The
 * fixture joins a table, the header and a page stub that is the delegate of both; drags move the
 * table's offset, the header changes state and inset from it, and the stub counts the refreshes
 * asked for. One table of cases covers the release point, the fling speed and a load already
 * running. The others follow the return to the top, loads started by the page, and the line with
 * the last update, which is shown at once and written to disk later.
 */
#include <ctime>
#include <fstream>
#include <iterator>

#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/tests/ListPageStub.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/HeldWriter.h"

using namespace platform;
using namespace paperlark;
using viewstest::ListPageStub;

namespace {

class PullRefreshHeaderTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        page = std::make_shared<ListPageStub>();
        table = TableView::initWithFrame({0, 0, 320, 400});
        table->setAlwaysBounceVertical(true);
        table->setDataSource(page);
        table->setDelegate(page);
        window()->addSubview(table);
        // As tall as the table and placed wholly above the content, so it is out of sight at
        // offset 0. As a subview of the table it scrolls with the rows and comes into view when
        // the list is pulled down.
        page->header = PullRefreshTableHeaderView::initWithFrame({0, -400, 320, 400});
        page->header->setDelegate(page);
        table->addSubview(page->header);
        table->reloadData();
    }
    // A finger pulling the list down by `points` of content offset (the rubber band halves the move).
    void pullAndRelease(float points) { drag(table, -2 * points); }
    // Negative while the list is pulled below its top, positive once it is scrolled up.
    float offsetY() const { return table->contentOffset().y; }
    // Takes a transform other than the identity as turned; the angle itself isn't checked.
    bool arrowTurned() const { return !findLabelIn<ImageView>(page->header, "刷新箭头")->transform().isIdentity(); }

    std::shared_ptr<ListPageStub> page;
    std::shared_ptr<TableView> table;
};

TEST_F(PullRefreshHeaderTest, StartsNormalWithItsTextsAndLayout) {
    auto& header = page->header;
    EXPECT_EQ(header->state(), PullRefreshTableHeaderView::Normal);
    EXPECT_EQ(findLabelIn<Label>(header, "刷新状态")->text(), "下拉可以刷新...");
    // The parts are placed from the header's bottom edge at 400: the status line starts 48 points
    // above it, the last update 30, the arrow 65 and the spinner 38. So the last 65 points hold
    // all of them.
    EXPECT_EQ(findLabelIn<Label>(header, "刷新状态")->frame(), Rect(0, 352, 320, 20));
    EXPECT_EQ(findLabelIn<Label>(header, "上次更新")->frame(), Rect(0, 370, 320, 20));
    EXPECT_EQ(findLabelIn<ImageView>(header, "刷新箭头")->frame(), Rect(25, 335, 30, 55));
    EXPECT_EQ(findLabelIn<ActivityIndicator>(header, "刷新中")->frame(), Rect(25, 362, 20, 20));
    EXPECT_NE(findLabelIn<ImageView>(header, "刷新箭头")->image(), nullptr)
        << "blueArrow.png comes from the picture generator";
    EXPECT_TRUE(findLabelIn<ActivityIndicator>(header, "刷新中")->isHidden());
}

struct HeaderReleaseCase {
    const char* name;
    float pull;        // content offset reached, points above the top
    float velocity;    // of the release (negative: still moving down)
    bool pageLoading;  // the page reports a running load
    bool refreshes;
    // Read before the finger lifts. What the release itself leads to is told by refreshes.
    int stateWhileDragging;
};

// Builds on the header fixture, so each case starts with a new page, table and header.
class PullRefreshReleaseTest : public PullRefreshHeaderTest, public ::testing::WithParamInterface<HeaderReleaseCase> {};

TEST_P(PullRefreshReleaseTest, OnlyTheReleasePointAndTheLoadDecide) {
    const auto& c = GetParam();
    page->loading = c.pageLoading;
    table->beginDrag();
    // The finger moves twice the wanted distance because the rubber band halves it: a pull of 65
    // is a move of 130 and gives an offset of -65. Drag and release are separate calls so that the
    // state can be read in between.
    table->dragBy(0, -2 * c.pull);
    EXPECT_FLOAT_EQ(offsetY(), -c.pull);
    EXPECT_EQ(page->header->state(), c.stateWhileDragging);
    table->endDrag({0, c.velocity});
    // Lets the movement after the release come to rest; the offsets and insets below are end
    // values.
    advance(1);

    EXPECT_EQ(page->refreshes, c.refreshes ? 1 : 0);
    if (c.refreshes) {
        EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Loading);
        EXPECT_EQ(findLabelIn<Label>(page->header, "刷新状态")->text(), "加载中...");
        EXPECT_TRUE(findLabelIn<ActivityIndicator>(page->header, "刷新中")->isAnimating());
        EXPECT_TRUE(findLabelIn<ImageView>(page->header, "刷新箭头")->isHidden());
        // The inset is 60 although a pull must reach 65 to refresh, so the list moves back a
        // little from even the shortest pull that counts.
        EXPECT_EQ(table->contentInset(), (EdgeInsets{60, 0, 0, 0}));
        EXPECT_FLOAT_EQ(offsetY(), -60) << "the list rests with the header uncovered";
    } else {
        EXPECT_NE(page->header->state(), PullRefreshTableHeaderView::Loading);
        EXPECT_EQ(table->contentInset(), EdgeInsets{});
        EXPECT_FLOAT_EQ(offsetY(), 0);
    }
}

// At exactly 65 points the header still says Normal, yet the release refreshes: the text changes
// only beyond 65, while the release counts from 65 on. The two flings show that speed adds
// nothing: 40 points at -2500 stay short, 70 at the same speed refresh. With a load running, even
// 90 points neither change the state nor ask again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PullRefreshReleaseTest,
    ::testing::Values(
        HeaderReleaseCase{"ShortOfThreshold", 64, 0, false, false, PullRefreshTableHeaderView::Normal},
        HeaderReleaseCase{"ExactlyAtThreshold", 65, 0, false, true, PullRefreshTableHeaderView::Normal},
        HeaderReleaseCase{"PastThreshold", 90, 0, false, true, PullRefreshTableHeaderView::Pulling},
        HeaderReleaseCase{"FlingPastThreshold", 70, -2500, false, true, PullRefreshTableHeaderView::Pulling},
        HeaderReleaseCase{"FlingShortOfThreshold", 40, -2500, false, false, PullRefreshTableHeaderView::Normal},
        HeaderReleaseCase{"PastThresholdWhileLoading", 90, 0, true, false, PullRefreshTableHeaderView::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PullRefreshHeaderTest, AFingerDragPastTheThresholdRefreshesAndTheFinishedLoadReturnsToTop) {
    pullAndRelease(100);
    advance(1);
    ASSERT_EQ(page->refreshes, 1);
    ASSERT_EQ(page->header->state(), PullRefreshTableHeaderView::Loading);

    // Cleared before the header is told, so that a question about a running load asked during the
    // return is answered with no.
    page->loading = false;
    page->header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    advance(1);
    EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Normal);
    EXPECT_EQ(findLabelIn<Label>(page->header, "刷新状态")->text(), "下拉可以刷新...");
    EXPECT_EQ(table->contentInset(), EdgeInsets{});
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(findLabelIn<ImageView>(page->header, "刷新箭头")->isHidden());
}

TEST_F(PullRefreshHeaderTest, MovingBackAboveTheThresholdTurnsTheArrowBack) {
    table->beginDrag();
    table->dragBy(0, -180);
    EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Pulling);
    EXPECT_EQ(findLabelIn<Label>(page->header, "刷新状态")->text(), "松开即刷新...");
    EXPECT_TRUE(arrowTurned());
    // Only the pull away from the top is halved. The 180 points gave -90, while these 50 back
    // count in full: -90 + 50 = -40, less than the threshold of 65.
    table->dragBy(0, 50);
    EXPECT_FLOAT_EQ(offsetY(), -40);
    EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Normal);
    EXPECT_EQ(findLabelIn<Label>(page->header, "刷新状态")->text(), "下拉可以刷新...");
    EXPECT_FALSE(arrowTurned());
    table->endDrag();
    advance(1);
    EXPECT_EQ(page->refreshes, 0);
}

TEST_F(PullRefreshHeaderTest, DuringALoadTheInsetFollowsTheContent) {
    pullAndRelease(100);
    advance(1);
    ASSERT_EQ(page->header->state(), PullRefreshTableHeaderView::Loading);
    // Scrolling the content up past the top hides the header.
    drag(table, 200);
    advance(1);
    EXPECT_GT(offsetY(), 0);
    // With the offset above 0 the header is out of sight, and the inset kept for it is given up
    // although the load still runs.
    EXPECT_EQ(table->contentInset().top, 0);
    // Pulling down again uncovers it by at most 60 points.
    table->setContentOffset({0, 0});
    table->beginDrag();
    table->dragBy(0, -60);
    // The inset equals the depth of the pull up to 60: the finger's 60 points, halved, uncover 30.
    // The further 200 would go deeper, and the inset stops at 60.
    EXPECT_FLOAT_EQ(table->contentInset().top, 30);
    table->dragBy(0, -200);
    EXPECT_FLOAT_EQ(table->contentInset().top, 60);
    table->endDrag();
    EXPECT_EQ(page->refreshes, 1) << "a pull during a load asks for nothing more";
}

TEST_F(PullRefreshHeaderTest, StartedByThePageShowsTheHeaderWithoutAskingForARefresh) {
    page->header->startAnimatingWithScrollView(*table);
    advance(1);
    EXPECT_EQ(page->refreshes, 0);
    EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Loading);
    EXPECT_FLOAT_EQ(table->contentInset().top, 60);
    // The header itself scrolls to -65, five points past its inset, whereas a pull that was let go
    // rests at -60.
    EXPECT_FLOAT_EQ(offsetY(), -65);
}

TEST_F(PullRefreshHeaderTest, StartedByThePageOnAScrolledListDoesNotScroll) {
    table->setContentOffset({0, 200});
    page->header->startAnimatingWithScrollView(*table);
    advance(1);
    EXPECT_FLOAT_EQ(table->contentInset().top, 60);
    // Only the inset was added; the reader's place at 200 is left alone because the list wasn't at
    // its top.
    EXPECT_FLOAT_EQ(offsetY(), 200);
    page->header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    advance(1);
    EXPECT_EQ(table->contentOffset(), (Point{0, 0})) << "a finished load always returns to the top";
}

TEST_F(PullRefreshHeaderTest, LastUpdateShowsTheTwentyFourHourTimeAndIsRemembered) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 4 is May. The fields are local time,
    // and tm_isdst = -1 lets mktime find out about summer time itself. An hour of 14 can't be
    // mistaken for a twelve-hour clock.
    t.tm_year = 2015 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 12;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    page->lastUpdated = double(std::mktime(&t));
    page->header->refreshLastUpdatedDate();
    EXPECT_EQ(findLabelIn<Label>(page->header, "上次更新")->text(), "上次更新时间：14:05:09");
    // The whole line is stored, words included, not a number, so it can be shown again as it is.
    EXPECT_EQ(UserDefaults::standard().string(PullRefreshTableHeaderView::kLastRefreshKey), "上次更新时间：14:05:09");
}

// The time of the last update is handed to the writer: a refresh that starts and ends while the writer
// is held shows it and remembers it, without the main thread waiting for the disk.
TEST_F(PullRefreshHeaderTest, ARefreshRemembersItsTimeWithoutWaitingForTheDisk) {
    // Zero is a real time here, not a missing one; a missing one is made with reset(), as in the
    // next test.
    page->lastUpdated = 0;
    // Taken before the pull and compared at the end, so flushes made earlier in the program don't
    // count.
    const auto flushes = Sandbox::flushesOnMainThread();
    HeldWriter held;
    pullAndRelease(100);
    ASSERT_EQ(page->refreshes, 1);
    page->loading = false;
    page->header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    EXPECT_FALSE(held.waitedOut()) << "the main thread waited for the writer";
    const std::string shown = findLabelIn<Label>(page->header, "上次更新")->text();
    // Looks for the words alone, since the clock time of second 0 depends on the machine's time
    // zone.
    EXPECT_NE(shown.find("上次更新时间："), std::string::npos);
    EXPECT_EQ(UserDefaults::standard().string(PullRefreshTableHeaderView::kLastRefreshKey), shown);
    // Reads the file itself, because UserDefaults already answers with the new value from memory.
    // A file that doesn't exist yet reads as empty and passes too.
    std::ifstream onDisk(UserDefaults::standard().path(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(onDisk)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.find("上次更新"), std::string::npos) << "written before the writer was let go";
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes);
}

TEST_F(PullRefreshHeaderTest, WithoutALastUpdateTheLineStaysEmptyAndNothingIsWritten) {
    page->lastUpdated.reset();
    page->header->startAnimatingWithScrollView(*table);
    EXPECT_EQ(findLabelIn<Label>(page->header, "上次更新")->text(), "");
    // The key must be missing, not present with an empty text.
    EXPECT_FALSE(UserDefaults::standard().contains(PullRefreshTableHeaderView::kLastRefreshKey));
}

TEST_F(PullRefreshHeaderTest, AGoneDelegateCountsAsNotLoadingAndIsNotCalled) {
    page->header->setDelegate({});
    drag(table, -200);
    // The move of 200 points is a pull of 100, past the threshold. With nobody to ask, the header
    // takes it that no load is running and goes to Loading on its own.
    EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Loading);
    EXPECT_EQ(page->refreshes, 0);
}

}  // namespace
