// The driver's gestures and keys go through the desktop window's input path (HostPointer,
// HostKeyboard): wheel, drags routed by direction, double-click, long press, picker wheels, table
// editing, keys in text fields, Tab, Escape and Return.
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/DriverTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {

// A screen built by a function, so each test lays out only what it needs.
class PlainScreen : public ViewController {
public:
    static std::shared_ptr<PlainScreen> make(std::string title, std::function<void(PlainScreen&)> build) {
        auto s = std::shared_ptr<PlainScreen>(new PlainScreen());
        s->setTitle(std::move(title));
        s->build_ = std::move(build);
        return s;
    }
    void viewDidLoad() override {
        if (build_) build_(*this);
    }
    bool accessibilityPerformEscape() override { return escape && escape(); }
    // The screen's own way back, when it has one.
    std::function<bool()> escape;

private:
    PlainScreen() = default;
    std::function<void(PlainScreen&)> build_;
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> rows;
    std::vector<long> selected;
    long tableViewNumberOfRowsInSection(TableView&, long) override { return long(rows.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(rows[std::size_t(p.row)]);
        return cell;
    }
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void tableViewCommitEditingStyle(TableView& t, TableViewCellEditingStyle, const IndexPath& p) override {
        rows.erase(rows.begin() + p.row);
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::None);
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p.row); }
};

class Wheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<int> told;
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return 10; }
    std::string titleForRow(PickerView&, int row, int) override { return "第" + std::to_string(row) + "项"; }
    void didSelectRow(PickerView&, int row, int) override { told.push_back(row); }
};

// Remembers the tap count of the last touch that began on it.
class TapCounter : public View {
public:
    explicit TapCounter(const Rect& frame) : View(frame) {}
    int lastTapCount = 0;
    void touchesBegan(const TouchSet& touches, const Event&) override {
        if (!touches.empty()) lastTapCount = touches.front()->tapCount;
    }
};

class InputPathTest : public DriverTest {
protected:
    std::shared_ptr<PlainScreen> showScreen(std::function<void(PlainScreen&)> build) {
        auto screen = PlainScreen::make("输入", std::move(build));
        show(screen);
        return screen;
    }
};

}  // namespace

TEST_F(InputPathTest, SidewaysDragsTurnThePagerAndUpDownDragsScrollThePage) {
    std::shared_ptr<ScrollView> pager, page;
    showScreen([&](PlainScreen& s) {
        pager = ScrollView::create(s.view()->bounds());
        pager->setPagingEnabled(true);
        pager->setContentSize({320 * 3, s.view()->bounds().height()});
        page = ScrollView::create({0, 0, 320, s.view()->bounds().height()});
        page->setContentSize({320, 2000});
        pager->addSubview(page);
        s.view()->addSubview(pager);
    });
    // Over the tall page, a sideways drag still turns the pager's page.
    drag(page, 0, 200, 600);
    advance(1);
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(page->contentOffset().y, 0);
    pager->setContentOffset({0, 0});
    // An up-and-down drag moves the page within the pager.
    drag(page, 300);
    advance(1);
    EXPECT_EQ(pager->contentOffset().x, 0);
    EXPECT_EQ(page->contentOffset().y, 300);
}

TEST_F(InputPathTest, DoubleClickIsATapWithTwoTapsAndAPressHeldIsALongPress) {
    int doubles = 0, longs = 0;
    std::shared_ptr<TapCounter> picture;
    std::shared_ptr<ScrollView> scroller;
    auto owner = std::make_shared<int>(0);
    showScreen([&](PlainScreen& s) {
        scroller = ScrollView::create(s.view()->bounds());
        scroller->setContentSize({320, 2000});
        picture = std::make_shared<TapCounter>(Rect{20, 20, 280, 280});
        auto twice = TapGestureRecognizer::create(owner, [&](GestureRecognizer&) { ++doubles; });
        twice->setNumberOfTapsRequired(2);
        picture->addGestureRecognizer(twice);
        auto hold = LongPressGestureRecognizer::create(owner, [&](GestureRecognizer& r) {
            if (r.state() == GestureState::Began) ++longs;
        });
        picture->addGestureRecognizer(hold);
        scroller->addSubview(picture);
        s.view()->addSubview(scroller);
    });
    doubleTap(picture);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(picture->lastTapCount, 2);
    advance(1);
    tap(picture);
    EXPECT_EQ(picture->lastTapCount, 1) << "a click long after the last is a first tap again";

    longPress(picture, 0.6);
    EXPECT_EQ(longs, 1);
    // A press let go before the time is no long press.
    longPress(picture, 0.3);
    EXPECT_EQ(longs, 1);

    // After a long press the moves stay with the touched view: the scroller does not move.
    Point centre = picture->convertPointToView(picture->bounds().center(), nullptr);
    pointerDown(centre);
    advance(0.6);
    pointerMove({centre.x, centre.y - 100});
    pointerUp({centre.x, centre.y - 100});
    EXPECT_EQ(longs, 2);
    EXPECT_EQ(scroller->contentOffset().y, 0);
}

TEST_F(InputPathTest, APickerWheelTurnsByDragWheelAndClick) {
    auto wheel = std::make_shared<Wheel>();
    std::shared_ptr<PickerView> picker;
    showScreen([&](PlainScreen& s) {
        picker = PickerView::create({0, 300, 320, 216});
        picker->setDataSource(wheel);
        picker->setDelegate(wheel);
        s.view()->addSubview(picker);
    });
    EXPECT_EQ(picker->dumpText(), "第0项");
    // Dragging the wheel up by two rows brings row 2 into the band; the delegate hears it once.
    dragAt(picker->convertPointToView(picker->bounds().center(), nullptr), 88);
    EXPECT_EQ(picker->dumpText(), "第2项");
    EXPECT_EQ(wheel->told, (std::vector<int>{2}));
    // Three wheel steps down turn it three rows on; one up turns it back one.
    this->wheel(picker, -3);
    this->wheel(picker, 1);
    EXPECT_EQ(picker->dumpText(), "第4项");
    // A click on the row drawn below the band turns it there.
    Point band = picker->convertPointToView(picker->bounds().center(), nullptr);
    tapAt({band.x, band.y + 44});
    EXPECT_EQ(picker->dumpText(), "第5项");
    EXPECT_EQ(wheel->told, (std::vector<int>{2, 5, 4, 5}));
    EXPECT_TRUE(isShowing("第5项"));
}

TEST_F(InputPathTest, EditingControlAndSwipeShowTheDeleteButtonThatDeletes) {
    auto rows = std::make_shared<Rows>();
    rows->rows = {"心衰指南", "房颤进展", "卒中预防"};
    std::shared_ptr<TableView> table;
    showScreen([&](PlainScreen& s) {
        table = TableView::initWithFrame(s.view()->bounds());
        table->setDataSource(rows);
        table->setDelegate(rows);
        s.view()->addSubview(table);
    });
    // Not editing: a sideways swipe over a row shows its delete button; it deletes.
    auto row = findText("房颤进展");
    ASSERT_TRUE(row);
    dragAt(row->convertPointToView(row->bounds().center(), nullptr), 0, 80);
    ASSERT_TRUE(isShowing(TableView::kDefaultDeleteTitle));
    EXPECT_TRUE(rows->selected.empty());
    ASSERT_TRUE(tapText(TableView::kDefaultDeleteTitle));
    EXPECT_EQ(rows->rows, (std::vector<std::string>{"心衰指南", "卒中预防"}));
    EXPECT_FALSE(isShowing("房颤进展"));

    // Editing: each row shows the round control; a tap on it shows the delete button.
    table->setEditing(true);
    settle();
    auto cell = std::dynamic_pointer_cast<TableViewCell>(findText("卒中预防")->superview()->superview());
    ASSERT_TRUE(cell && cell->editingControl());
    EXPECT_FALSE(isShowing(TableView::kDefaultDeleteTitle));
    tap(cell->editingControl());
    ASSERT_TRUE(isShowing(TableView::kDefaultDeleteTitle));
    ASSERT_TRUE(tapText(TableView::kDefaultDeleteTitle));
    EXPECT_EQ(rows->rows, (std::vector<std::string>{"心衰指南"}));
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(InputPathTest, CaretKeysDeleteAndClipboardKeysEditTheField) {
    std::shared_ptr<TextField> field, second;
    showScreen([&](PlainScreen& s) {
        field = TextField::create({20, 100, 280, 31});
        second = TextField::create({20, 150, 280, 31});
        s.view()->addSubview(field);
        s.view()->addSubview(second);
    });
    ASSERT_TRUE(tap(field));
    ASSERT_TRUE(typeText(field, "心衰指南"));
    struct Step {
        std::function<bool()> keys;
        const char* text;
        TextRange caret;
    };
    // Each step's keys, then the text and the caret or selection.
    const std::vector<Step> steps = {
        {[&] { return pressKey(HostKey::Left) && pressKey(HostKey::Left); }, "心衰指南", {2, 0}},
        {[&] { return typeText(field, "诊疗"); }, "心衰诊疗指南", {4, 0}},
        {[&] { return pressKey(HostKey::Home) && pressKey(HostKey::Delete); }, "衰诊疗指南", {0, 0}},
        {[&] { return pressKey(HostKey::End) && pressKey(HostKey::Backspace); }, "衰诊疗指", {4, 0}},
        {[&] { return pressShortcut('a'); }, "衰诊疗指", {0, 4}},
        {[&] { return pressShortcut('c') && pressKey(HostKey::Right); }, "衰诊疗指", {4, 0}},
        {[&] { return pressShortcut('v'); }, "衰诊疗指衰诊疗指", {8, 0}},
        {[&] { return pressShortcut('a') && pressShortcut('x'); }, "", {0, 0}},
        {[&] { return pressShortcut('v'); }, "衰诊疗指衰诊疗指", {8, 0}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(steps[i].keys());
        EXPECT_EQ(field->text(), steps[i].text);
        EXPECT_EQ(field->selectedRange().location, steps[i].caret.location);
        EXPECT_EQ(field->selectedRange().length, steps[i].caret.length);
    }
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "衰诊疗指衰诊疗指");

    // Tab and Shift-Tab move between the screen's fields, round and round.
    EXPECT_TRUE(pressKey(HostKey::Tab));
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_TRUE(pressKey(HostKey::Tab));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(pressKey(HostKey::Tab, ModShift));
    EXPECT_TRUE(second->isFirstResponder());
}

TEST_F(InputPathTest, AClickPutsTheCaretAtTheCharacterAndADragSelects) {
    std::shared_ptr<TextField> field, other;
    showScreen([&](PlainScreen& s) {
        field = TextField::create({20, 100, 280, 31});
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        other = TextField::create({20, 150, 280, 31});
        s.view()->addSubview(field);
        s.view()->addSubview(other);
    });
    ASSERT_TRUE(tap(field));
    ASSERT_TRUE(typeText(field, "心衰诊疗指南"));
    ASSERT_TRUE(tap(other));
    // The window point just right of the boundary after the first n characters as drawn.
    const std::string text = field->text();
    auto after = [&](std::size_t n) {
        const std::string head = text.substr(0, utf8OffsetOfUtf16(text, n));
        const float x = field->textRect().x() + TextMetrics::widthOfLine(head, field->font()) + 2;
        return field->convertPointToView({x, field->bounds().midY()}, nullptr);
    };
    auto click = [&](Point p) {
        pointerDown(p);
        pointerUp(p);
    };
    // A click in a field that is not editing starts editing with the caret where it was clicked.
    click(after(2));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->selectedRange().location, 2u);
    ASSERT_TRUE(typeText(field, "心"));
    EXPECT_EQ(field->text(), "心衰心诊疗指南");
    // Clicks in the editing field move the caret; past the end of the text it goes to the end.
    struct Click {
        Point at;
        std::size_t caret;
    };
    const Point end = field->convertPointToView({field->bounds().maxX() - 10, field->bounds().midY()}, nullptr);
    for (const Click& c : std::vector<Click>{{after(0), 0}, {after(5), 5}, {end, 7}}) {
        SCOPED_TRACE(c.caret);
        click(c.at);
        EXPECT_EQ(field->selectedRange().location, c.caret);
        EXPECT_EQ(field->selectedRange().length, 0u);
    }
    // Pressing and moving sideways selects from the press to the mouse, either way.
    pointerDown(after(1));
    pointerMove(after(3));
    pointerMove(after(4));
    pointerUp(after(4));
    EXPECT_EQ(field->selectedText(), "衰心诊");
    EXPECT_TRUE(pressShortcut('c'));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "衰心诊");
    pointerDown(after(6));
    pointerMove(after(2));
    pointerUp(after(2));
    EXPECT_EQ(field->selectedText(), "心诊疗指");
    EXPECT_TRUE(typeText(field, "治"));
    EXPECT_EQ(field->text(), "心衰治南");
}

TEST_F(InputPathTest, AQuickStrokeSwipesButAPressHeldAndThenMovedDoesNot) {
    int swipes = 0;
    std::shared_ptr<View> page;
    auto owner = std::make_shared<int>(0);
    showScreen([&](PlainScreen& s) {
        page = View::create({0, 0, 320, 400});
        page->addGestureRecognizer(SwipeGestureRecognizer::create(owner, [&](GestureRecognizer&) { ++swipes; }));
        s.view()->addSubview(page);
    });
    const Point from = page->convertPointToView({60, 200}, nullptr);
    const Point to{from.x + 200, from.y};
    dragAt(from, 0, -200);
    EXPECT_EQ(swipes, 1);
    // Held still past the long-press time, then moved: choosing text, not going back.
    pointerDown(from);
    advance(0.8);
    pointerMove({from.x + 100, from.y});
    pointerMove(to);
    pointerUp(to);
    EXPECT_EQ(swipes, 1);
}

TEST_F(InputPathTest, EscapeCancelsAlertsThenGoesBackAndReturnPressesTheDefaultButton) {
    std::vector<std::string> heard;
    auto root = PlainScreen::make("列表", {});
    auto nav = NavigationController::initWithRootViewController(root);
    show(nav);
    nav->pushViewController(PlainScreen::make("详情", {}), false);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);

    struct Listener : AlertViewDelegate {
        std::vector<int> clicked;
        void clickedButtonAtIndex(AlertView&, int index) override { clicked.push_back(index); }
    };
    auto listener = std::make_shared<Listener>();
    AlertView::create("删除收藏?", "", listener, "取消", {"确定"})->show();
    settle();
    // Escape cancels the alert and leaves the screen where it is.
    EXPECT_TRUE(pressKey(HostKey::Escape));
    EXPECT_EQ(listener->clicked, (std::vector<int>{0}));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Return presses the alert's key button: the cancel one, until Tab or an arrow moves on (marked).
    AlertView::create("删除收藏?", "", listener, "取消", {"确定"})->show();
    settle();
    EXPECT_TRUE(pressKey(HostKey::Return));
    EXPECT_EQ(listener->clicked, (std::vector<int>{0, 0}));
    auto alert = AlertView::create("删除收藏?", "", listener, "取消", {"确定"});
    alert->show();
    settle();
    EXPECT_TRUE(pressKey(HostKey::Tab));
    EXPECT_EQ(alert->keyButtonIndex(), 1);
    EXPECT_NE(alert->buttons()[1]->backgroundColor().a, 0.f) << "the key button is marked";
    EXPECT_TRUE(pressKey(HostKey::Right));
    EXPECT_TRUE(pressKey(HostKey::Left));
    EXPECT_TRUE(pressKey(HostKey::Return));
    EXPECT_EQ(listener->clicked, (std::vector<int>{0, 0, 1}));
    // A screen whose way back is a button of its own goes back through it.
    auto own = PlainScreen::make("搜索", {});
    own->escape = [&] {
        heard.push_back("取消");
        nav->popViewController(false);
        return true;
    };
    nav->pushViewController(own, false);
    settle();
    EXPECT_TRUE(pressKey(HostKey::Escape));
    EXPECT_EQ(heard, (std::vector<std::string>{"取消"}));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // A screen that shows no way back (a step to finish by a choice) is not left.
    auto step = PlainScreen::make("完善信息", {});
    step->navigationItem()->setHidesBackButton(true);
    nav->pushViewController(step, false);
    settle();
    EXPECT_FALSE(pressKey(HostKey::Escape));
    advance(0.5);
    EXPECT_EQ(nav->topViewController(), step);
    nav->popViewController(false);
    settle();
    // With nothing over it, Escape goes back; on the root screen there is nowhere to go.
    EXPECT_TRUE(pressKey(HostKey::Escape));
    advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(isShowing("列表"));
    EXPECT_FALSE(pressKey(HostKey::Escape));

    // A presented screen is dismissed.
    root->presentViewController(PlainScreen::make("登录", {}), false);
    settle();
    ASSERT_TRUE(nav->presentedViewController());
    EXPECT_TRUE(pressKey(HostKey::Escape));
    advance(0.5);
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(InputPathTest, APickerBarCancelsOnEscapeAndTakesTheRowOnReturn) {
    int cancels = 0, dones = 0;
    std::shared_ptr<PickerBar> bar;
    showScreen([&](PlainScreen& s) {
        bar = PickerBar::create(320);
        bar->setFrame({0, 300, 320, PickerBar::kHeight});
        bar->setOnCancel([&] { ++cancels; });
        bar->setOnDone([&] { ++dones; });
        s.view()->addSubview(bar);
    });
    EXPECT_TRUE(isShowing(PickerBar::kCancelTitle));
    EXPECT_TRUE(isShowing(PickerBar::kDoneTitle));
    EXPECT_TRUE(pressKey(HostKey::Escape));
    EXPECT_TRUE(pressKey(HostKey::Return));
    tapText(PickerBar::kDoneTitle);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(dones, 2);
}

TEST_F(InputPathTest, ClipboardKeysEditAnEditableTextView) {
    std::shared_ptr<TextView> box, shown;
    showScreen([&](PlainScreen& s) {
        box = TextView::create({20, 100, 280, 120});
        shown = TextView::create({20, 240, 280, 60});
        shown->setEditable(false);
        shown->setText("只读的摘要");
        s.view()->addSubview(box);
        s.view()->addSubview(shown);
    });
    Pasteboard::generalPasteboard().setString("心衰\n指南");
    ASSERT_TRUE(tap(box));
    ASSERT_TRUE(box->isFirstResponder());
    // Pasted at the caret, line breaks kept (a text view holds lines).
    EXPECT_TRUE(pressShortcut('v'));
    EXPECT_EQ(box->text(), "心衰\n指南");
    EXPECT_TRUE(pressShortcut('a'));
    EXPECT_TRUE(pressShortcut('x'));
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "心衰\n指南");
    EXPECT_TRUE(pressShortcut('v'));
    EXPECT_TRUE(pressShortcut('v'));
    EXPECT_EQ(box->text(), "心衰\n指南心衰\n指南");
    // A read-only text view copies but takes nothing.
    shown->becomeFirstResponder();
    EXPECT_TRUE(pressShortcut('a'));
    EXPECT_TRUE(pressShortcut('c'));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "只读的摘要");
    EXPECT_FALSE(pressShortcut('v'));
    EXPECT_FALSE(pressShortcut('x'));
    EXPECT_EQ(shown->text(), "只读的摘要");
}

namespace {

// A zoomable page of a row of pages, as a document's or a picture viewer's.
class ZoomPage : public ScrollView, public ScrollViewDelegate {
public:
    static std::shared_ptr<ZoomPage> make(const Rect& frame) {
        auto page = std::shared_ptr<ZoomPage>(new ZoomPage(frame));
        page->content = View::create({0, 0, frame.width(), frame.height()});
        page->addSubview(page->content);
        page->setContentSize(frame.size);
        page->setMinimumZoomScale(1);
        page->setMaximumZoomScale(4);
        page->setDelegate(std::weak_ptr<ScrollViewDelegate>(page));
        return page;
    }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return content; }
    // A view is scaled about its centre: the scaled content's top left stays at the content's.
    void scrollViewDidZoom(ScrollView&) override {
        content->setCenter({contentSize().width / 2, contentSize().height / 2});
    }
    std::shared_ptr<View> content;

private:
    explicit ZoomPage(const Rect& frame) : ScrollView(frame) {}
};

}  // namespace

TEST_F(InputPathTest, TheWheelTurnsARowOfPagesScrollsAZoomedPageAndZoomsWithControl) {
    std::shared_ptr<ScrollView> pager, list;
    std::vector<std::shared_ptr<ZoomPage>> pages;
    showScreen([&](PlainScreen& s) {
        const float h = 400;
        pager = ScrollView::create({0, 0, 320, h});
        pager->setPagingEnabled(true);
        pager->setContentSize({320 * 3, h});
        for (int i = 0; i < 3; ++i) {
            pages.push_back(ZoomPage::make({320.f * float(i), 0, 320, h}));
            pager->addSubview(pages.back());
        }
        s.view()->addSubview(pager);
        // A list under the row: its wheel scrolls it, whatever lies around.
        list = ScrollView::create({0, h, 320, 60});
        list->setContentSize({320, 600});
        s.view()->addSubview(list);
    });
    // Unzoomed, a burst of wheel steps down turns one page; up turns back.
    wheel(pages[0], -1);
    wheel(pages[0], -1);
    advance(1);
    EXPECT_EQ(pager->contentOffset().x, 320);
    wheel(pages[1], 1);
    advance(1);
    EXPECT_EQ(pager->contentOffset().x, 0);
    // Control zooms about the mouse: the page point under it stays under it.
    const Point mouse = pages[0]->convertPointToView({160, 200}, nullptr);
    const Point before = pages[0]->content->convertPointFromView(mouse, nullptr);
    wheel(pages[0], 2, 0, ModControl);
    EXPECT_NEAR(pages[0]->zoomScale(), 1.5625f, 0.001f);
    const Point after = pages[0]->content->convertPointFromView(mouse, nullptr);
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
    // Zoomed, the wheel scrolls the page; only a new burst at its end turns the page.
    const float top = pages[0]->contentOffset().y;
    wheel(pages[0], -1);
    advance(1);
    EXPECT_GT(pages[0]->contentOffset().y, top);
    EXPECT_EQ(pager->contentOffset().x, 0);
    wheel(pages[0], -20);
    advance(1);
    EXPECT_EQ(pages[0]->contentOffset().y, pages[0]->maxContentOffset().y);
    EXPECT_EQ(pager->contentOffset().x, 0);
    wheel(pages[0], -1);
    advance(1);
    EXPECT_EQ(pager->contentOffset().x, 320);
    // Control and the wheel down zoom out, no further than the whole page.
    wheel(pages[1], 3, 0, ModControl);
    ASSERT_GT(pages[1]->zoomScale(), 1);
    wheel(pages[1], -10, 0, ModControl);
    EXPECT_EQ(pages[1]->zoomScale(), 1);
    EXPECT_EQ(pager->contentOffset().x, 320);
    // The list below scrolls as before.
    wheel(list, -1);
    advance(1);
    EXPECT_EQ(list->contentOffset().y, HostPointer::kWheelStep);
    EXPECT_EQ(pager->contentOffset().x, 320);
}

TEST_F(InputPathTest, ALabelTitleViewIsNotShortenedWhileTheBarHasRoom) {
    auto root = PlainScreen::make("列表", {});
    auto nav = NavigationController::initWithRootViewController(root);
    show(nav);
    auto page = PlainScreen::make("服务和隐私条款", [](PlainScreen& s) {
        // As the web pages make their title: a label narrower than its text.
        auto title = Label::create({0, 0, 100, 44});
        title->setText(s.title());
        title->setFont(Font::boldSystemFontOfSize(18));
        title->setTextAlignment(TextAlignment::Center);
        s.navigationItem()->setTitleView(title);
    });
    nav->pushViewController(page, false);
    settle();
    window()->layoutIfNeeded();
    auto title = std::dynamic_pointer_cast<Label>(page->navigationItem()->titleView());
    ASSERT_TRUE(title);
    const float needed = TextMetrics::widthOfLine(title->text(), title->font());
    EXPECT_GE(title->frame().width(), needed);
    EXPECT_LE(title->frame().maxX(), nav->navigationBar()->bounds().width());
    // Centred on the bar.
    EXPECT_NEAR(title->frame().midX(), nav->navigationBar()->bounds().width() / 2, 1);
}
