/*
 * Checks how a grid of journal tiles, closed by a "more" tile, is laid out, rebuilt, badged and
 * edited. The fixture builds the grid in a window with an owner that supplies badges and
 * permissions and writes down each tap or edit it is told of. Tests then force layout passes, taps
 * and timed touches, and compare tile frames, tile identity and the owner's record. The owner has
 * to be set before the first layout, since building the tiles asks it for their badges.
 */
#include "browse/allOfJournal.h"
#include "browse/tests/BrowseTestSupport.h"
#include "core/views/ViewDisplay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

using namespace platform;
using namespace paperlark;

namespace {

// The grid's owner: a list, badge texts and a record of the calls.
class GridOwner : public allOfJournalDelegate {
public:
    // Asks for one rebuild at the next layout. The badge request clears it, so later passes do not
    // rebuild again.
    bool needReload = false;
    bool loggedIn = false;
    std::vector<std::optional<std::string>> badges;
    std::vector<std::string> calls;
    // The badges are asked for once per rebuild and not once per tile, so this also counts the
    // rebuilds.
    int badgeRequests = 0;
    int scrolls = 0;
    int dragEnds = 0;

    std::vector<std::optional<std::string>> menuViewUpdataNumberOfItems(allOfJournal&) override {
        ++badgeRequests;
        needReload = false;
        return badges;
    }
    void menuViewDidSelectItemAtIndex(allOfJournal&, std::size_t index) override {
        calls.push_back("open " + std::to_string(index));
    }
    void menuViewDelSelectItemAtIndex(allOfJournal&, std::size_t index) override {
        calls.push_back("delete " + std::to_string(index));
    }
    bool isNeedRload() override { return needReload; }
    void isEdit() override { calls.push_back("isEdit"); }
    void lookMoreJournal() override { calls.push_back("more"); }
    bool mayEditJournals() override { return loggedIn; }
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    // Counts only the ends reported with willDecelerate true, so a total equal to scrolls also
    // shows that this flag was set.
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        if (willDecelerate) ++dragEnds;
    }
};

// Ids run from 1001 in list order, so two lists made here share their ids.
Json journals(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(
            {{"itemID", std::to_string(1001 + i)}, {"itemName", "期刊" + std::to_string(i)}, {"picUrl", ""}});
    return list;
}

class allOfJournalTest : public browsetest::WidgetTest {
protected:
    // The tile scale comes from the screen width given to initwithXIB and not from the frame: a
    // 480 wide frame still gets 98 x 144 tiles. A test that wants another screen must set it
    // before this call.
    std::shared_ptr<allOfJournal> makeGrid(int n, Rect frame = {0, 0, 320, 456}) {
        grid = allOfJournal::initWithFrame(frame);
        grid->setAllOfJournalDelegate(owner);
        grid->initwithXIB(paperlark::ViewDisplay::of(*context).screenSize().width);
        grid->setTableData(journals(n));
        window()->addSubview(grid);
        grid->layoutIfNeeded();
        return grid;
    }
    std::shared_ptr<GridOwner> owner = std::make_shared<GridOwner>();
    std::shared_ptr<allOfJournal> grid;
};

TEST_F(allOfJournalTest, TilesFollowTheLayoutFormula) {
    makeGrid(6);
    ASSERT_EQ(grid->itemViews().size(), 7u);
    EXPECT_EQ(grid->itemSize(), Size(98, 144));
    // Three columns leave 320 - 3 * 98 = 26, and 26 / 4 = 6.5 rounds to a gap of 7. The top is 7 +
    // 5 = 12, and each row lies 144 + 7 + 5 = 156 below the last: 12, 168, 324.
    EXPECT_EQ(grid->itemViews()[0]->frame(), Rect(7, 12, 98, 144));
    EXPECT_EQ(grid->itemViews()[1]->frame(), Rect(112, 12, 98, 144));
    EXPECT_EQ(grid->itemViews()[4]->frame(), Rect(112, 168, 98, 144));
    EXPECT_TRUE(grid->itemViews()[6]->isMoreTile());
    EXPECT_EQ(grid->itemViews()[6]->frame(), Rect(7, 324, 98, 144)) << "first column of the third row";
    // The last row ends at 324 + 144 = 468, and one gap of 7 makes 475.
    EXPECT_EQ(grid->contentSize(), Size(320, 475));
    EXPECT_GE(owner->scrolls, 1);
    EXPECT_EQ(owner->scrolls, owner->dragEnds) << "each pass reports a scroll and a drag end";
}

TEST_F(allOfJournalTest, WiderThanTallGivesFourColumnsAndTheEmptyListOnlyTheMoreTile) {
    makeGrid(5, {0, 0, 480, 300});
    // The fourth tile starts at 18 + 3 * (98 + 18) = 366.
    EXPECT_EQ(grid->itemViews()[3]->frame(), Rect(366, 23, 98, 144)) << "gap round(88 / 5) = 18";
    EXPECT_EQ(grid->itemViews()[4]->frame().y(), 23 + 18 + 5 + 144);

    makeGrid(0);
    ASSERT_EQ(grid->itemViews().size(), 1u);
    EXPECT_EQ(grid->itemViews()[0]->frame(), Rect(7, 12, 98, 144));
    // One row would need only 12 + 144 + 7 = 163, so the height falls back to the frame's 456 plus
    // 5, which keeps a short grid scrollable.
    EXPECT_EQ(grid->contentSize().height, 456 + 5);
}

TEST_F(allOfJournalTest, ScaledTilesOnAWiderScreen) {
    setScreen(375, 667);
    makeGrid(2, {0, 0, 375, 555});
    const float s = 375 / 320.f;
    EXPECT_FLOAT_EQ(grid->itemSize().width, 98 * s);
    EXPECT_FLOAT_EQ(grid->itemSize().height, 144 * s);
    // Here (375 - 344.53) / 4 = 7.6 gives a gap of 8. Only the gap is rounded; the tile sizes keep
    // their fractions.
    const float gap = std::round((375 - 3 * 98 * s) / 4);
    EXPECT_FLOAT_EQ(grid->itemViews()[1]->frame().x(), gap + gap + 98 * s);
    EXPECT_FLOAT_EQ(grid->itemViews()[0]->Label()->frame().y(), 130 * s);
}

TEST_F(allOfJournalTest, BadgesFollowTheirTexts) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {"0", std::nullopt}, {"(null)", std::nullopt}, {"null", std::nullopt}, {std::nullopt, std::nullopt}, {"7", "7"},
        {"12", "N"},         {"3abc", "3abc"}};
    for (const auto& c : cases) EXPECT_EQ(oneOfJournal::badgeText(c.text), c.shown) << c.text.value_or("none");

    owner->badges = {"7", "12", "0"};
    makeGrid(3);
    EXPECT_EQ(owner->badgeRequests, 1);
    EXPECT_FALSE(grid->itemViews()[0]->UpdataNum()->isHidden());
    EXPECT_EQ(grid->itemViews()[1]->UpadaLabel()->text(), "N");
    EXPECT_TRUE(grid->itemViews()[2]->UpdataNum()->isHidden());
    tap(grid->itemViews()[1]->Btn());
    EXPECT_EQ(owner->calls, std::vector<std::string>{"open 1"});
    // The tile hides its badge by itself: the owner's text is still "12" and no new request is
    // made.
    EXPECT_TRUE(grid->itemViews()[1]->UpdataNum()->isHidden()) << "a tapped journal's badge goes";
}

TEST_F(allOfJournalTest, RebuildsOnlyWhenAskedOrWhenTheCountChanges) {
    makeGrid(3);
    // Holding the old tile keeps it alive, so a new tile cannot reuse its address and the pointer
    // comparisons stay meaningful.
    auto first = grid->itemViews()[0];
    grid->setNeedsLayout();
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->itemViews()[0], first) << "unchanged list, answer no: tiles only move";
    owner->needReload = true;
    grid->setNeedsLayout();
    grid->layoutIfNeeded();
    EXPECT_NE(grid->itemViews()[0], first);
    EXPECT_EQ(owner->badgeRequests, 2);
    advance(0.3);
    EXPECT_EQ(first->superview(), nullptr) << "old tiles fade out, then leave";
    // The list is changed in place, without setTableData. The added journal repeats id 1001, yet
    // the count goes from 3 to 4, which is enough for a rebuild: four journals and the "more"
    // tile.
    grid->TableData().push_back(journals(1)[0]);
    grid->setNeedsLayout();
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->itemViews().size(), 5u);
}

TEST_F(allOfJournalTest, EditModeAndRemoval) {
    makeGrid(5);
    tap(grid->itemViews()[5]->Btn());
    EXPECT_EQ(owner->calls, std::vector<std::string>{"more"});
    owner->calls.clear();

    // Called directly, this does not report isEdit to the owner; the record below holds the
    // deletion alone.
    grid->needEdit();
    EXPECT_TRUE(grid->itemViews()[5]->isHidden());
    EXPECT_FALSE(grid->itemViews()[0]->deleBtn()->isHidden());
    EXPECT_TRUE(grid->itemViews()[0]->layer()->animationForKey(oneOfJournal::kShakeKey));
    EXPECT_FALSE(grid->itemViews()[0]->Btn()->isEnabled());

    // The press only informs the owner. The tile stays until removeitemFromALLWith is called.
    tap(grid->itemViews()[1]->deleBtn());
    EXPECT_EQ(owner->calls, std::vector<std::string>{"delete 1"});
    const auto secondFrame = grid->itemViews()[1]->frame();
    auto removed = grid->itemViews()[1];
    grid->removeitemFromALLWith(1);
    // Tile and record must both go before the next layout. With only one removed, the counts would
    // differ and the grid would rebuild, losing the edit state.
    grid->TableData().erase(1);
    ASSERT_EQ(grid->itemViews().size(), 5u);
    EXPECT_EQ(grid->itemViews()[1]->frame(), secondFrame);
    // The tiles behind the gap are renumbered, the "more" tile included, so a later deletion
    // reports the right position.
    for (long k = 1; k < 5; ++k) EXPECT_EQ(grid->itemViews()[static_cast<std::size_t>(k)]->index(), k);
    advance(0.25);
    EXPECT_EQ(removed->superview(), nullptr);
    grid->setNeedsLayout();
    grid->layoutIfNeeded();
    EXPECT_TRUE(grid->itemViews()[0]->isEditing()) << "no rebuild after a removal";

    grid->press();
    EXPECT_FALSE(grid->itemViews()[4]->isHidden());
    EXPECT_TRUE(grid->itemViews()[0]->deleBtn()->isHidden());
    EXPECT_FALSE(grid->itemViews()[0]->layer()->animationForKey(oneOfJournal::kShakeKey));
}

TEST_F(allOfJournalTest, ALongPressEditsOnlyWhenTheOwnerSaysTheReaderIsLoggedIn) {
    makeGrid(3);
    auto pressOn = [&](const std::shared_ptr<View>& view) {
        // A null target converts to window coordinates, which the touch needs.
        const Point at = view->convertPointToView({20, 20}, nullptr);
        auto touch = TouchDispatcher::makeTouch(at);
        window()->sendTouches({touch}, TouchPhase::Began);
        // The touch is held for 0.6 seconds between its two phases, so it counts as a long press.
        advance(0.6);
        window()->sendTouches({touch}, TouchPhase::Ended);
        settle();
    };
    pressOn(grid->itemViews()[0]);
    EXPECT_FALSE(grid->itemViews()[0]->isEditing());
    // The empty record also shows that releasing a refused long press does not open the journal.
    EXPECT_TRUE(owner->calls.empty());

    owner->loggedIn = true;
    pressOn(grid->itemViews()[0]);
    EXPECT_TRUE(grid->itemViews()[2]->isEditing());
    EXPECT_TRUE(grid->itemViews()[3]->isHidden());
    // Three journals give three calls, so the owner must accept being told more than once for one
    // press.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"isEdit", "isEdit", "isEdit"}));
}

}  // namespace
