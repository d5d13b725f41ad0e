/*
 * Exercises bars, pickers, small controls and the text edit menu inside a test window, mostly
 * through simulated taps and drags at window coordinates. Delegates and handlers write to logs or
 * counters, which lets a test tell changes made by the user from values set in code. The window
 * also takes the named actions of bar buttons and menu items that have no target of their own.
 * Views must be laid out before a test computes the centre to tap.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

using namespace platform;
using uitest::TestWindow;

// The run loop is reset before the window is made, so the window and the controls added to it
// start on a fresh clock.
class BarsAndPickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        window = TestWindow::make();
    }
    std::shared_ptr<TestWindow> window;
};

TEST_F(BarsAndPickersTest, PageControlDotIIsSubviewIAndTapsMoveOnePage) {
    auto pc = PageControl::create({0, 0, 320, 36});
    window->addSubview(pc);
    pc->setNumberOfPages(4);
    ASSERT_EQ(pc->subviews().size(), 4u);
    pc->setCurrentPage(2);
    EXPECT_EQ(pc->subviews()[2]->backgroundColor(), pc->currentPageIndicatorTintColor());
    EXPECT_EQ(pc->subviews()[0]->backgroundColor(), pc->pageIndicatorTintColor());
    // The order of the dots on screen is checked through their frames, which need a layout pass
    // first.
    pc->layoutIfNeeded();
    EXPECT_LT(pc->subviews()[0]->frame().x(), pc->subviews()[1]->frame().x());
    int changes = 0;
    pc->addHandler(
        window, [&](Control&) { ++changes; }, ValueChanged);
    // x 300 lies right of the middle of the 320-wide control, so the tap moves from page 2 to 3.
    // The second tap finds the last page and must not send ValueChanged, which leaves the count at
    // 1.
    window->tapAt({300, 18});
    EXPECT_EQ(pc->currentPage(), 3);
    window->tapAt({300, 18});  // already last
    EXPECT_EQ(changes, 1);
    // Fewer pages pull the current one back into range: page 3 becomes 1 when only two are left.
    // Setting -5 likewise ends at 0.
    pc->setNumberOfPages(2);
    EXPECT_EQ(pc->subviews().size(), 2u);
    EXPECT_EQ(pc->currentPage(), 1);
    pc->setCurrentPage(-5);
    EXPECT_EQ(pc->currentPage(), 0);
}

TEST_F(BarsAndPickersTest, SwitchSliderAndSegmentsSendValueChanged) {
    // The frame given is empty, yet the tap at (20, 15) below has to hit the switch, so its size
    // does not depend on this argument.
    auto sw = Switch::create({0, 0, 0, 0});
    auto slider = Slider::create({0, 100, 230, 30});
    auto seg = SegmentedControl::create({"期刊", "文章"}, {0, 200, 200, 30});
    for (std::shared_ptr<View> v :
         {std::shared_ptr<View>(sw), std::shared_ptr<View>(slider), std::shared_ptr<View>(seg)})
        window->addSubview(v);
    std::vector<std::string> log;
    sw->addHandler(
        window, [&](Control&) { log.push_back(sw->isOn() ? "on" : "off"); }, ValueChanged);
    slider->addHandler(
        window, [&](Control&) { log.push_back("slide"); }, ValueChanged);
    seg->addHandler(
        window, [&](Control&) { log.push_back("seg " + std::to_string(seg->selectedSegmentIndex())); }, ValueChanged);
    window->tapAt({20, 15});
    // Four drag steps give four "slide" entries, so the slider reports while it moves and not only
    // at the end. The drag stops 15 points short of the right edge of the 230-wide slider and
    // still reaches the full value of 1.
    window->drag({15, 115}, {215, 115}, 4);
    // The control is 200 wide with two segments, so x 150 falls in the second one, index 1.
    window->tapAt({150, 215});
    window->tapAt({150, 215});  // same segment: no change
    EXPECT_EQ(log, (std::vector<std::string>{"on", "slide", "slide", "slide", "slide", "seg 1"}));
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    slider->setValue(7);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_EQ(seg->dumpText(), "期刊 | 文章");
}

namespace {
// Source and delegate for a picker with two components: the first has as many rows as the test
// sets in rows, the second has 3. Titles and logged selections share the form component:row, so
// "1:2" means row 2 of the second component.
struct Years : PickerViewDataSource, PickerViewDelegate {
    int rows = 10;
    std::vector<std::string> selected;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int c) override { return c == 0 ? rows : 3; }
    std::string titleForRow(PickerView&, int row, int c) override {
        return std::to_string(c) + ":" + std::to_string(row);
    }
    void didSelectRow(PickerView&, int row, int c) override {
        selected.push_back(std::to_string(c) + ":" + std::to_string(row));
    }
};
}  // namespace

TEST_F(BarsAndPickersTest, PickerReloadClampsSelection) {
    auto years = std::make_shared<Years>();
    auto picker = PickerView::create();
    picker->setDataSource(years);
    picker->setDelegate(years);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    picker->selectRow(8, 0, false);
    // Row 99 of a component with 3 rows becomes 2, the last index. Neither selection made in code
    // reaches the delegate, while spinToRow, which stands for the user's gesture, does.
    picker->selectRow(99, 1, false);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_TRUE(years->selected.empty());
    picker->spinToRow(1, 1);
    EXPECT_EQ(years->selected, std::vector<std::string>{"1:1"});
    // Row 8 was selected out of 10. With 5 rows left, the reload moves the selection to 4; with
    // none left it becomes -1, and the component's text is empty. The second component keeps row 1
    // through the full reload, which gives " | 1:1".
    years->rows = 5;
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    years->rows = 0;
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    EXPECT_EQ(picker->dumpText(), " | 1:1");
}

TEST_F(BarsAndPickersTest, TextViewCopiesSelectionThroughTheEditMenu) {
    auto tv = TextView::create({0, 0, 300, 200});
    window->addSubview(tv);
    TextAttributes attrs;
    attrs.font = Font::systemFontOfSize(16);
    attrs.lineSpacing = 4;
    tv->setAttributedText("急性心肌梗死的诊断", attrs);
    tv->setEditable(false);
    // The expected height is 16 * 1.193 + 16 = 35.088. The line spacing of 4 is not part of it, as
    // the nine characters fit on one line of this width.
    EXPECT_NEAR(tv->sizeThatFits({300, 0}).height, 16 * 1.193f + 16, 0.01f);
    ASSERT_TRUE(tv->becomeFirstResponder());
    // The range is a start and a length counted in characters, not UTF-8 bytes: start 2 and length
    // 4 pick the third to sixth characters.
    tv->setSelectedRange({2, 4});
    EXPECT_EQ(tv->selectedText(), "心肌梗死");
    auto& menu = EditMenu::sharedMenu();
    int highlights = 0;
    window->setActionHandler("highlight:", [&](const auto&) { ++highlights; });
    // An item is shown only if something answers its action. The window handles "highlight:" but
    // nothing handles "nothing:", so the second item is left out, and the custom item follows the
    // built-in copy and select-all entries.
    menu.setMenuItems({{"标注", "highlight:"}, {"无效", "nothing:"}});
    menu.setTargetRect({0, 0, 10, 10}, tv);
    menu.setMenuVisible(true);
    std::vector<std::string> titles;
    for (auto& item : menu.visibleItems()) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"拷贝", "全选", "标注"}));
    EXPECT_TRUE(menu.performItem("copy:"));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "心肌梗死");
    EXPECT_TRUE(menu.performItem("highlight:"));
    EXPECT_EQ(highlights, 1);
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(tv->insertText("x"));  // read-only
}

namespace {
// Serves both bar tests. allowPop is the answer given to the navigation bar, and the question is
// logged before it is answered, so refused pops show up in the log too.
struct BarRecorder : NavigationBarDelegate, TabBarDelegate {
    std::vector<std::string> log;
    bool allowPop = true;
    bool shouldPopItem(NavigationBar&, NavigationItem& item) override {
        log.push_back("should pop " + item.title());
        return allowPop;
    }
    void didSelectItem(TabBar&, TabBarItem& item) override { log.push_back("tab " + item.title()); }
};
}  // namespace

TEST_F(BarsAndPickersTest, NavigationBarBackButtonAndItems) {
    auto bar = NavigationBar::create({0, 0, 320, 44});
    window->addSubview(bar);
    auto rec = std::make_shared<BarRecorder>();
    bar->setDelegate(rec);
    auto home = NavigationItem::create("首页");
    auto detail = NavigationItem::create("文章详情");
    int shares = 0;
    // The button has no target, so its action has to find the handler registered on the window.
    auto share = BarButtonItem::withTitle("分享", BarButtonItemStyle::Bordered, nullptr, "share:");
    window->setActionHandler("share:", [&](const auto&) { ++shares; });
    detail->setRightBarButtonItem(share);
    bar->pushNavigationItem(home);
    // The first item has nothing below it and gets no back button. Once a second is pushed, the
    // button carries the title of the item underneath.
    EXPECT_EQ(bar->backButton(), nullptr);
    bar->pushNavigationItem(detail);
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "首页");
    EXPECT_EQ(bar->titleLabel()->text(), "文章详情");
    window->layoutIfNeeded();
    window->tapAt(TestWindow::centreOf(share->itemView()));
    EXPECT_EQ(shares, 1);
    // A refusal leaves the item on top and a consent pops it. The delegate is asked once per tap,
    // which explains the two equal log entries.
    rec->allowPop = false;
    window->tapAt(TestWindow::centreOf(bar->backButton()));
    EXPECT_EQ(bar->topItem(), detail);
    rec->allowPop = true;
    window->tapAt(TestWindow::centreOf(bar->backButton()));
    EXPECT_EQ(bar->topItem(), home);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"should pop 文章详情", "should pop 文章详情"}));
    // The flag wins over the stack: home lies below again, but no back button is made.
    detail->setHidesBackButton(true);
    bar->pushNavigationItem(detail);
    EXPECT_EQ(bar->backButton(), nullptr);
}

TEST_F(BarsAndPickersTest, ButtonsGivenToTheShownItemAppearAndGoAtOnce) {
    auto bar = NavigationBar::create({0, 0, 320, 44});
    window->addSubview(bar);
    auto shown = NavigationItem::create("期刊");
    auto below = NavigationItem::create("首页");
    bar->pushNavigationItem(below);
    bar->pushNavigationItem(shown);
    int edits = 0;
    auto edit = BarButtonItem::withTitle("编辑", BarButtonItemStyle::Bordered, nullptr, "edit:");
    window->setActionHandler("edit:", [&](const auto&) { ++edits; });
    // Both items get their buttons after they were pushed. The bar takes up the top item's button
    // straight away, while the one given to the item below gets no superview. Clearing the list
    // takes the shown button's view off the bar again.
    shown->setRightBarButtonItems({edit});
    below->setRightBarButtonItem(BarButtonItem::withTitle("下面", BarButtonItemStyle::Plain, nullptr, "below:"));
    window->layoutIfNeeded();
    ASSERT_EQ(edit->itemView()->superview(), bar);
    window->tapAt(TestWindow::centreOf(edit->itemView()));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(below->rightBarButtonItem()->itemView()->superview(), nullptr) << "an item not on show stays away";
    shown->setRightBarButtonItems({});
    EXPECT_EQ(edit->itemView()->superview(), nullptr);
}

TEST_F(BarsAndPickersTest, ToolbarSpacesAndTabBarSelection) {
    auto toolbar = Toolbar::create({0, 0, 320, 44});
    auto a = BarButtonItem::withTitle("上一篇", BarButtonItemStyle::Plain, nullptr, "prev:");
    auto b = BarButtonItem::withTitle("下一篇", BarButtonItemStyle::Plain, nullptr, "next:");
    toolbar->setItems({BarButtonItem::fixedSpace(20), a, BarButtonItem::flexibleSpace(), b});
    // The toolbar is not in the window, so it is laid out directly.
    toolbar->layoutIfNeeded();
    // Spaces take part in layout but make no views, so four items give two subviews. The fixed
    // space of 20 puts the first button at 26, and the flexible one pushes the second until its
    // right edge is at 320 - 6 - 10 = 304.
    EXPECT_EQ(toolbar->subviews().size(), 2u);
    EXPECT_FLOAT_EQ(a->itemView()->frame().x(), 26);
    EXPECT_NEAR(b->itemView()->frame().maxX(), 320 - 6 - 10, 0.01f);

    auto tabs = TabBar::create({0, 431, 320, 49});
    window->addSubview(tabs);
    auto rec = std::make_shared<BarRecorder>();
    tabs->setDelegate(rec);
    auto t1 = TabBarItem::create("首页", nullptr), t2 = TabBarItem::create("我的", nullptr);
    t2->setBadgeValue("3");
    tabs->setItems({t1, t2});
    // Selecting in code must not call the delegate, so the log is still empty here; only the tap
    // below adds an entry.
    tabs->setSelectedItem(t1);
    EXPECT_TRUE(rec->log.empty());
    EXPECT_EQ(tabs->buttonAtIndex(1)->dumpText(), "我的 (3)");
    window->layoutIfNeeded();
    window->tapAt(TestWindow::centreOf(tabs->buttonAtIndex(1)));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(tabs->buttonAtIndex(1)->isSelected());
    EXPECT_EQ(rec->log, std::vector<std::string>{"tab 我的"});
}
