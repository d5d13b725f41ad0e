/*
 * Checks the journal cells and the drop-down specialty selector by building real widgets, driving
 * them with synthetic touches and comparing frames, titles and delegate calls with fixed numbers.
 * The cell tests mostly read frames straight after construction. The selector tests share a
 * fixture that puts one view in the window and records what it asks of its delegate. They tap the
 * strip to fill and show two columns, then tap rows or drag the handle. Several of them depend on
 * the order and parameters of the shipped specialty list.
 */
#include "browse/JournalSubscriptionCell.h"
#include "browse/JournalTableViewCell.h"
#include "browse/NTButton.h"
#include "browse/NTDropSelectButton.h"
#include "browse/NTDropSelectView.h"
#include "browse/NTDropTableVIewCell.h"
#include "browse/allOfJournal.h"
#include "browse/tests/BrowseTestSupport.h"
#include "core/views/UNewTableView.h"
#include "core/views/ViewDisplay.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

using namespace platform;
using namespace paperlark;

namespace {

class JournalCellsTest : public browsetest::WidgetTest {};

TEST_F(JournalCellsTest, DropCellAndButton) {
    auto cell = NTDropTableVIewCell::initWithStyle(TableViewCellStyle::Default, "CellIdentify", 190);
    EXPECT_EQ(cell->headImage()->frame(), Rect(0, 0, 44, 44));
    EXPECT_EQ(cell->titleLabel()->frame(), Rect(44, 0, 140, 44));
    EXPECT_EQ(cell->endImage()->frame(), Rect(175, 0, 10, 44));
    EXPECT_EQ(cell->separator()->frame(), Rect(0, 43.5f, 190, 0.5f));

    // Zero is also the selectID that the recommended choice leaves behind, so that value alone
    // does not tell a fresh button from one where that entry was picked.
    auto button = NTDropSelectButton::buttonWithType();
    EXPECT_FALSE(button->hasChild());
    EXPECT_EQ(button->selectID(), 0);
    EXPECT_EQ(button->selectRow(), 0);
    EXPECT_FALSE(button->selectIndexPath());

    auto keyword = NTButton::buttonWithType();
    keyword->setKeyWord("糖尿病");
    EXPECT_EQ(keyword->keyWord(), "糖尿病");
}

TEST_F(JournalCellsTest, JournalRowFollowsTheScreenWidth) {
    // The screen must be set before the cell is built, because its width is read once and passed
    // in. At 375 the title ends at 64 + 235 = 299, one point short of the button at 300.
    setScreen(375, 667);
    auto cell = JournalSubscriptionCell::initTableCellWithStyle(
        TableViewCellStyle::Default, "CellIdentify", paperlark::ViewDisplay::of(*context).screenSize().width);
    EXPECT_EQ(cell->journalPicture()->frame(), Rect(10, 10, 44, 60));
    EXPECT_EQ(cell->titleLabel()->frame(), Rect(64, 10, 235, 20));
    EXPECT_EQ(cell->influenceNumber()->frame(), Rect(64, 35, 255, 20));
    EXPECT_EQ(cell->subscriptionLabel()->frame(), Rect(64, 52, 255, 20));
    EXPECT_EQ(cell->subscriptionButton()->frame(), Rect(300, 24.5f, 60, 25));
    EXPECT_EQ(cell->backgroundImage()->superview(), cell->contentView());
    EXPECT_EQ(cell->selectedBackgroundView()->frame(), Rect(0, 0, 375, 90));
}

TEST_F(JournalCellsTest, TwoJournalRowHangsItsBubblesAndKeepsThePressOnTheRight) {
    auto cell = JournalTableViewCell::initWithStyle(TableViewCellStyle::Default, "CellIdentify");
    cell->setFrame({0, 0, 320, 220});
    window()->addSubview(cell);
    // The negative y lets the bubble stick out 8 points above the cell. The right half begins at
    // 320 / 2 = 160, and its label keeps 20 points free on both sides: 180 to 300.
    EXPECT_EQ(cell->left().updataNum->frame(), Rect(113, -8, 44, 44));
    EXPECT_EQ(cell->left().upadaLabel->frame(), Rect(15, 15, 14, 14));
    EXPECT_EQ(cell->right().imageView->frame(), Rect(160, 10, 160, 175));
    EXPECT_EQ(cell->right().label->frame(), Rect(180, 170, 120, 40));
    EXPECT_TRUE(cell->left().btn->gestureRecognizers().empty());
    ASSERT_EQ(cell->right().btn->gestureRecognizers().size(), 1u);

    // Holds a touch for 0.6 seconds before moving and lifting it, so the two points differ and the
    // test can tell which one the cell stores.
    auto longPress = [&](Point at, Point release) {
        auto touch = TouchDispatcher::makeTouch(at);
        window()->sendTouches({touch}, TouchPhase::Began);
        advance(0.6);
        TouchDispatcher::moveTouch(touch, release);
        window()->sendTouches({touch}, TouchPhase::Ended);
        settle();
    };
    longPress({60, 60}, {62, 61});
    // The left button has no recognizer, so the stored point keeps its default. This press has to
    // come first, since the one on the right overwrites the point with its release position, (225,
    // 64) rather than (220, 60).
    EXPECT_EQ(cell->point(), Point());
    longPress({220, 60}, {225, 64});
    EXPECT_EQ(cell->point(), (Point{225, 64}));
}

// Puts both callbacks into one list, so a test can check their order as well as their parameters;
// "recommend" stands for the call that carries none.
class DropSelectOwner : public NTDropSelectViewDelegate {
public:
    std::vector<std::string> requests;
    void requestWithRecommend() override { requests.push_back("recommend"); }
    void requestWithSpeciality(const std::string& param) override { requests.push_back(param); }
};

class NTDropSelectViewTest : public browsetest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        drop = NTDropSelectView::initWithFrame({0, 0, 320, 44}, ViewDisplay::of(*context).screenSize());
        drop->setDelegate(owner);
        window()->addSubview(drop);
        window()->layoutIfNeeded();
    }
    // Layout runs first so that the table has a cell to hand out for the row. A failed ASSERT
    // returns from this helper only, and the calling test carries on without the tap.
    void tapRow(const std::shared_ptr<TableView>& table, long row) {
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell) << "row " << row;
        tap(cell);
    }
    std::string title() const { return drop->leftButton()->titleForState(StateNormal); }
    std::shared_ptr<DropSelectOwner> owner = std::make_shared<DropSelectOwner>();
    std::shared_ptr<NTDropSelectView> drop;
};

TEST_F(NTDropSelectViewTest, OpensToItsGeometry) {
    ASSERT_GE(drop->TableData().size(), 3u) << "the shipped specialty list";
    EXPECT_EQ(title(), "专科推荐");
    EXPECT_EQ(drop->leftTable()->numberOfRowsInSection(0), 0) << "closed: empty columns";
    tap(drop->leftButton());
    EXPECT_TRUE(drop->isOpen());
    EXPECT_EQ(drop->frame(), Rect(0, 0, 320, 416));
    EXPECT_EQ(drop->BgView()->frame(), Rect(0, 44, 320, 386));
    EXPECT_EQ(drop->DropView()->frame(), Rect(0, 44, 320, 300));
    EXPECT_EQ(drop->FootMoveView()->frame(), Rect(0, 280, 320, 20));
    EXPECT_EQ(drop->leftTable()->frame(), Rect(0, 0, 190, 280));
    EXPECT_EQ(drop->rightTable()->frame(), Rect(190, 0, 130, 280));
    EXPECT_EQ(drop->leftTable()->numberOfRowsInSection(0), static_cast<long>(drop->TableData().size()));
    EXPECT_EQ(drop->leftTable()->indexPathForSelectedRow(), IndexPath::indexPathForRow(0, 0));

    // The panel ends at 44 + 300 = 344 and the open view at 416, so y = 400 lands between them, on
    // the background.
    tapAt({160, 400});
    EXPECT_FALSE(drop->isOpen()) << "a tap on the dimmed area closes without a choice";
    EXPECT_EQ(drop->frame(), Rect(0, 0, 320, 44));
    EXPECT_TRUE(owner->requests.empty());
}

TEST_F(NTDropSelectViewTest, ChoosingEntriesTellsTheOwner) {
    tap(drop->leftButton());
    // A parent with children only fills the right column: no request goes out until a child is
    // tapped. A parent without children, like row 3 below, reports its own parameter at once.
    tapRow(drop->leftTable(), 1);  // 内科, with sub-specialties
    EXPECT_TRUE(drop->isOpen());
    drop->rightTable()->layoutIfNeeded();
    EXPECT_EQ(drop->rightTable()->numberOfRowsInSection(0), 6);
    tapRow(drop->rightTable(), 1);
    EXPECT_EQ(owner->requests, std::vector<std::string>{"302"});
    EXPECT_EQ(title(), "呼吸内科");
    EXPECT_FALSE(drop->isOpen());
    EXPECT_TRUE(drop->leftButton()->hasChild());
    EXPECT_EQ(drop->leftButton()->selectID(), 1);

    tap(drop->leftButton());
    EXPECT_EQ(drop->leftTable()->indexPathForSelectedRow(), IndexPath::indexPathForRow(1, 0)) << "the parent again";
    drop->rightTable()->layoutIfNeeded();
    EXPECT_EQ(drop->rightTable()->numberOfRowsInSection(0), 6);
    tapRow(drop->leftTable(), 3);  // 妇产科, no sub-specialties
    EXPECT_EQ(owner->requests.back(), "309");
    EXPECT_EQ(title(), "妇产科");

    tap(drop->leftButton());
    EXPECT_EQ(drop->leftTable()->contentOffset().y, 3 * 44) << "the chosen row scrolled to the top";
    // With the offset at 132, row 0 lies above the visible part, so the table is scrolled back
    // before that row is tapped.
    drop->leftTable()->setContentOffset({0, 0});
    tapRow(drop->leftTable(), 0);
    EXPECT_EQ(owner->requests.back(), "recommend");
    EXPECT_EQ(title(), "专科推荐") << "the strip names the recommended choice again";
    EXPECT_EQ(drop->leftButton()->selectID(), 0);
}

TEST_F(NTDropSelectViewTest, DraggingTheHandle) {
    // The finger on the handle, moved to a height of the drop view's own.
    auto at = [&](float y) {
        const Point handle = drop->FootMoveView()->convertPointToView(drop->FootMoveView()->bounds().center(), nullptr);
        return Point{handle.x, drop->convertPointToView({0, y}, nullptr).y};
    };
    auto press = [&] {
        pointerDown(drop->FootMoveView()->convertPointToView(drop->FootMoveView()->bounds().center(), nullptr));
    };
    tap(drop->leftButton());
    press();
    pointerMove(at(500));
    EXPECT_EQ(drop->DropView()->frame().height(), 300) << "never beyond the full height";
    pointerMove(at(54));
    // The panel's height is the finger's y minus the 44 point strip: 54 - 44 = 10. That is less
    // than the handle's usual 20, so the handle shrinks to 10 and the columns get an empty frame.
    EXPECT_EQ(drop->DropView()->frame(), Rect(0, 44, 320, 10));
    EXPECT_EQ(drop->leftTable()->frame(), Rect());
    EXPECT_EQ(drop->FootMoveView()->frame(), Rect(0, 0, 320, 10));
    pointerMove(at(200));
    // 200 - 44 leaves a panel of 156, and taking off the 20 point handle gives columns of 136.
    EXPECT_EQ(drop->leftTable()->frame(), Rect(0, 0, 190, 136));
    pointerUp(at(200));
    EXPECT_FALSE(drop->isOpen()) << "let go above the full height";

    tap(drop->leftButton());
    tap(drop->leftButton());
    EXPECT_TRUE(drop->isOpen()) << "tapping the strip while open opens it again";
    EXPECT_EQ(drop->DropView()->frame().height(), 300);
    press();
    // 400 - 44 = 356 is past the full 300, so this release keeps the view open, unlike the one at
    // 200.
    pointerMove(at(400));
    pointerUp(at(400));
    EXPECT_TRUE(drop->isOpen());
}

TEST_F(NTDropSelectViewTest, AChildlessParentMarkedWithChildrenShowsAnEmptyColumn) {
    // The entry sets hasChild but carries no list of children. The flag alone decides that the tap
    // keeps the view open and sends no request, and the missing list counts as zero rows.
    drop->setTableData(Json::array({{{"medialName", "其他"}, {"id", 9}, {"param", "9"}, {"hasChild", true}}}));
    tap(drop->leftButton());
    tapRow(drop->leftTable(), 0);
    EXPECT_TRUE(drop->isOpen());
    EXPECT_EQ(drop->rightTable()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(owner->requests.empty());
}

}  // namespace
