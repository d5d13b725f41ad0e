/*
 * Drives scrollTableView through taps, drags and direct calls, then checks its title strip, its
 * paging area and what it tells its owner. Views are built by make with a fresh recording owner,
 * 60-point rows and a height of 400. Selection comes in by three ways: selectTheOne, a tap on a
 * title, or the paging area settling. They are expected to leave the same state behind: the index,
 * the highlighted title and the last title told to the owner agree.
 */
#include "core/views/UNewTableView.h"
#include "core/views/scrollTableView.h"
#include "core/views/tests/ViewsTestSupport.h"

using namespace platform;
using namespace paperlark;

namespace {

// Records the reported titles in order, with nullopt kept as an entry of its own, so a test can
// tell "told of no title" from "not told".
class OwnerStub : public scrollTableViewDelegate {
public:
    std::vector<std::optional<std::string>> changes;
    void changeSelectView(const std::optional<std::string>& title) override { changes.push_back(title); }
};

class ScrollTableViewTest : public viewstest::ViewsTest {
protected:
    // Replaces owner as well, so changes holds only what the latest view reported. A test that
    // needs a display mode must set its provider before calling this.
    std::shared_ptr<scrollTableView> make(std::vector<std::string> titles, float width = 320) {
        owner = std::make_shared<OwnerStub>();
        auto view = scrollTableView::initWithTheFrame({0, 0, width, 400}, std::move(titles), 60, owner, display());
        window()->addSubview(view);
        return view;
    }
    // The strip's first subview is not a title button, so title i sits at i + 1. A wrong index
    // throws from at, and a subview that is no Button comes back as null.
    std::shared_ptr<Button> titleButton(const std::shared_ptr<scrollTableView>& view, std::size_t i) {
        return std::dynamic_pointer_cast<Button>(view->titleScrollView()->subviews().at(i + 1));
    }
    // Swipes the paging area by a finger drag and lets it settle.
    void swipe(const std::shared_ptr<scrollTableView>& view, float dx, float velocity = 0) {
        // A positive dx moves on to later pages: 200 from page 0 ends on page 1.
        drag(view->tableScrollView(), 0, dx, velocity);
        // The settling runs on the virtual clock, so without this step the checks would see the
        // page still on its way.
        advance(1);
    }

    std::shared_ptr<OwnerStub> owner;
};

// Three titles on a width of 320 give buttons of 320 / 3 = 106.67 and a content width of 3 x 320 =
// 960. The strip takes 37 of the 400 points of height, which leaves 363 for the tables.
TEST_F(ScrollTableViewTest, BuildsOneTablePerTitleWithEqualButtons) {
    auto view = make({"推荐", "最新", "热门"});
    EXPECT_FLOAT_EQ(view->titleScrollView()->frame().height(), 37);
    auto box = view->selectBtton();
    EXPECT_NEAR(box->frame().width(), 106.67, 0.01);
    EXPECT_FLOAT_EQ(view->tableScrollView()->contentSize().width, 960);
    EXPECT_FLOAT_EQ(view->currentX(), 320);
    const auto& tables = view->tableScrollView()->subviews();
    ASSERT_EQ(tables.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto table = std::dynamic_pointer_cast<UNewTableView>(tables[i]);
        ASSERT_TRUE(table);
        // Tables are tagged from 1024 up in title order: 1024, 1025, 1026.
        EXPECT_EQ(table->tag(), 1024 + long(i));
        EXPECT_EQ(table->frame(), Rect(320.f * float(i), 0, 320, 363));
        EXPECT_FLOAT_EQ(table->rowHeight(), 60);
        EXPECT_EQ(table->delegate(), owner);
        // The tolerance also covers the rounded factor: 106.67 x 2 is 213.34, while the third
        // button starts at 213.33.
        EXPECT_NEAR(titleButton(view, i)->frame().x(), 106.67 * double(i), 0.01);
    }
}

// The strip is 37 high without a provided mode, 40 for 750 x 1334 and 42 for 1242 x 2208.
TEST_F(ScrollTableViewTest, StripSizeFollowsTheDisplayMode) {
    display().setScreenModeProvider([] { return std::optional<Size>(Size{750, 1334}); });
    EXPECT_FLOAT_EQ(make({"a"})->titleScrollView()->frame().height(), 40);
    display().setScreenModeProvider([] { return std::optional<Size>(Size{1242, 2208}); });
    auto view = make({"a"});
    EXPECT_FLOAT_EQ(view->titleScrollView()->frame().height(), 42);
    EXPECT_FLOAT_EQ(titleButton(view, 0)->titleLabel()->font().pointSize(), 16);
}

TEST_F(ScrollTableViewTest, TappingATitleHighlightsItJumpsAndTellsTheOwner) {
    auto view = make({"推荐", "最新", "热门"});
    view->selectTheOne(0);
    ASSERT_EQ(owner->changes.size(), 1u);
    EXPECT_EQ(owner->changes[0], "推荐");

    tap(titleButton(view, 2));
    EXPECT_EQ(owner->changes.back(), "热门");
    EXPECT_EQ(view->selectIndex(), 2);
    EXPECT_TRUE(titleButton(view, 2)->isSelected());
    EXPECT_FALSE(titleButton(view, 0)->isSelected());
    EXPECT_EQ(titleButton(view, 2)->currentTitleColor(), Color::fromHex("#AE2C27"));
    // Page 2 starts at 2 x 320 = 640, while the highlight moves by button widths, 2 x 106.67 =
    // 213.33.
    EXPECT_FLOAT_EQ(view->tableScrollView()->contentOffset().x, 640);
    EXPECT_NEAR(view->selectBtton()->frame().x(), 213.33, 0.01);
}

TEST_F(ScrollTableViewTest, SwipingMovesTheHighlightAndTheEndOfTheSwipeSelects) {
    auto view = make({"推荐", "最新", "热门"});
    view->selectTheOne(0);
    swipe(view, 200);  // past half a page: snaps to page 1
    EXPECT_FLOAT_EQ(view->tableScrollView()->contentOffset().x, 320);
    EXPECT_NEAR(view->selectBtton()->frame().x(), 106.67, 0.01);
    EXPECT_EQ(owner->changes.back(), "最新");
    EXPECT_EQ(view->selectIndex(), 1);
    EXPECT_TRUE(titleButton(view, 1)->isSelected());
}

TEST_F(ScrollTableViewTest, APageIndexPastTheLastTitleIsClamped) {
    auto view = make({"推荐", "最新"});
    view->selectTheOne(1);
    // The paging area comes to rest beyond its last page (a bounce cut short).
    view->tableScrollView()->setContentOffset({700, 0});
    // Setting the offset is not a drag, so the settling callback is called by hand. 700 / 320 is
    // 2.19, which gives page 2, and with two titles the last index is 1.
    view->scrollViewDidSettle(*view->tableScrollView());
    EXPECT_EQ(view->selectIndex(), 1);
    EXPECT_EQ(owner->changes.back(), "最新");
    view->selectTheOne(5);
    EXPECT_EQ(view->selectIndex(), 1);
}

// An offset of 1.6 pages selects page 1, where rounding would give 2.
TEST_F(ScrollTableViewTest, TheEndOfASwipeTruncatesThePage) {
    auto view = make({"a", "b", "c"});
    view->tableScrollView()->setContentOffset({1.6f * 320, 0});
    view->scrollViewDidSettle(*view->tableScrollView());
    EXPECT_EQ(view->selectIndex(), 1);
}

TEST_F(ScrollTableViewTest, AWideTitleWidensItsButtonAndTheStrip) {
    auto view = make({"短", "一个非常非常非常非常长的标题文字", "短"});
    EXPECT_GT(titleButton(view, 1)->frame().width(), 320.f / 3);
    EXPECT_GT(view->titleScrollView()->contentSize().width, 320);
    // The highlight has the first button's width until the wide title is selected, then takes over
    // that button's whole frame.
    EXPECT_NEAR(view->selectBtton()->frame().width(), 106.67, 0.01);
    view->selectTheOne(1);
    EXPECT_EQ(view->selectBtton()->frame(), titleButton(view, 1)->frame());
}

// An empty title list still yields one table, tagged 0 instead of 1024, but no strip. Selecting
// any index then reports nullopt and leaves the index at 0.
TEST_F(ScrollTableViewTest, WithoutTitlesOneTableAndNothingToTell) {
    auto view = make({});
    EXPECT_EQ(view->titleScrollView(), nullptr);
    ASSERT_EQ(view->tableScrollView()->subviews().size(), 1u);
    EXPECT_EQ(view->tableScrollView()->subviews()[0]->tag(), 0);
    view->selectTheOne(3);
    ASSERT_EQ(owner->changes.size(), 1u);
    EXPECT_EQ(owner->changes[0], std::nullopt);
    EXPECT_EQ(view->selectIndex(), 0);
}

}  // namespace
