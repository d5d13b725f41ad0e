/*
 * Checks the layout and the state of single cells outside any table. A cell is made, given a frame
 * and laid out, and the frames of its labels, content view and accessory are compared with
 * worked-out numbers. The state tests switch selection, highlighting and editing and look at what
 * changes in the labels and subviews.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

// Sets its parts up in the constructor, before anything owns it.
class BuiltCell : public TableViewCell {
public:
    static std::shared_ptr<BuiltCell> make() { return std::shared_ptr<BuiltCell>(new BuiltCell()); }

private:
    // These calls run while no shared_ptr owns the cell, so attaching the parts has to wait; the
    // layout test finds them in place later.
    BuiltCell() : TableViewCell(TableViewCellStyle::Value1, "Built") {
        textLabel()->setText("字号");
        detailTextLabel()->setText("大");
        setBackgroundView(View::create());
        setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
};

class TableViewCellTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::reset(true); }
};

}  // namespace

TEST_F(TableViewCellTest, StylesLayOutTheirLabels) {
    auto plain = TableViewCell::initWithStyle(TableViewCellStyle::Default, "a");
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    plain->textLabel()->setText("期刊");
    plain->setFrame({0, 0, 320, 44});
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->contentView()->superview(), plain);
    EXPECT_EQ(plain->textLabel()->superview(), plain->contentView());
    // 15 points of margin on both sides: 320 - 30 = 290.
    EXPECT_EQ(plain->textLabel()->frame(), (Rect{15, 0, 290, 44}));

    auto subtitle = TableViewCell::initWithStyle(TableViewCellStyle::Subtitle, "b");
    subtitle->textLabel()->setText("标题");
    subtitle->detailTextLabel()->setText("副标题");
    subtitle->setFrame({0, 0, 320, 60});
    subtitle->layoutIfNeeded();
    Rect t = subtitle->textLabel()->frame(), d = subtitle->detailTextLabel()->frame();
    EXPECT_EQ(t.maxY(), d.y());
    EXPECT_NEAR(t.y() - 0, 60 - d.maxY(), 0.01);  // the pair is centred
    EXPECT_GT(t.height(), d.height());

    auto built = BuiltCell::make();
    built->setFrame({0, 0, 320, 44});
    built->layoutIfNeeded();
    // Parts set in the constructor are placed once the cell is owned: background, content.
    ASSERT_EQ(built->subviews().size(), 2u);
    // Earlier subviews lie behind later ones, so the background has to come first. The count of 2
    // also shows that the disclosure indicator is not a subview.
    EXPECT_EQ(built->subviews()[0], built->backgroundView());
    EXPECT_EQ(built->subviews()[1], built->contentView());
    EXPECT_EQ(built->contentView()->frame().width(), 320 - 33);  // room for the disclosure indicator
    Rect detail = built->detailTextLabel()->frame();
    // The detail text ends 15 before the right edge of the content, at 272, and the title has to
    // end before the detail begins.
    EXPECT_EQ(detail.maxX(), 320 - 33 - 15);
    EXPECT_LE(built->textLabel()->frame().maxX(), detail.x());
}

TEST_F(TableViewCellTest, SelectionHighlightsAndReuseClearsIt) {
    auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Subtitle, "c");
    cell->textLabel()->setText("x");
    auto selectedBackground = View::create();
    cell->setSelectedBackgroundView(selectedBackground);
    cell->setSelected(true);
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(selectedBackground->superview(), cell);
    EXPECT_EQ(cell->dumpState(), "selected");
    cell->setHighlighted(true);
    EXPECT_EQ(cell->dumpState(), "selected,highlighted");
    // Clears what the former row left behind. The selected background is taken out of the cell,
    // not just hidden.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(selectedBackground->superview(), nullptr);
    // No highlight at all with selection style none.
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(selectedBackground->superview(), nullptr);
}

TEST_F(TableViewCellTest, AccessoryViewSitsAtTheRightAndHidesWhileEditing) {
    auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "d");
    auto accessory = View::create({0, 0, 30, 20});
    cell->setAccessoryView(accessory);
    cell->setFrame({0, 0, 320, 44});
    cell->layoutIfNeeded();
    // 320 - 30 - 15 = 275 across and (44 - 20) / 2 = 12 down; the content view gives up the
    // accessory's 30 and the margin of 15.
    EXPECT_EQ(accessory->frame(), (Rect{275, 12, 30, 20}));
    EXPECT_EQ(cell->contentView()->frame().width(), 320 - 45);
    // Shows without another layout call from the test: the accessory is hidden and its 45 points
    // go back to the content.
    cell->setEditing(true);
    EXPECT_TRUE(accessory->isHidden());
    EXPECT_EQ(cell->contentView()->frame().width(), 320);  // no editing style: no control, no indent
    EXPECT_EQ(cell->editingControl(), nullptr);
}
