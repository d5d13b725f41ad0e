/*
 * Drives buttons, alerts, action sheets, progress overlays and text fields through a test window,
 * then checks what they show and which callbacks arrive in what order. Alerts and overlays are not
 * handed a window here: they reach it through a process-wide presentation host, which the fixture
 * points at the test window before a test and clears afterwards. Delays run on the main run loop,
 * whose clock the tests move with advance(), so timing can be checked to a hundredth of a second.
 * Delegates record their callbacks as strings, which lets one comparison cover both content and
 * order.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PresentationHost.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ShortMessageSlot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using namespace platform;
using uitest::TestWindow;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        // The slot is reached through static calls and shared between overlays, so a message left
        // over from one test could keep the next test's message waiting.
        ShortMessageSlot::reset();
        window = TestWindow::make();
        // The host function is stored globally. Capturing the window weakly keeps that global from
        // owning it, so the window can go away with the fixture and the host then yields null.
        std::weak_ptr<TestWindow> weak = window;
        setPresentationHost([weak] { return std::shared_ptr<View>(weak.lock()); });
    }
    // The host outlives the fixture object, so it is cleared here; otherwise code running between
    // tests would still find a host whose window has expired.
    void TearDown() override { setPresentationHost(nullptr); }
    std::shared_ptr<TestWindow> window;
};

TEST_F(ControlsTest, ButtonStatesFallBackToNormal) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitle("下载", StateNormal);
    b->setTitle("已选", StateSelected);
    // Titles and colours are set for different states on purpose: highlighted gets a colour but no
    // title, which shows that each attribute falls back by itself. While highlighted, the colour
    // is red and the title is still the normal one.
    b->setTitleColor(Color::red(), StateHighlighted);
    b->setTitleColor(Color::black(), StateNormal);
    EXPECT_EQ(b->currentTitle(), "下载");
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "已选");
    EXPECT_EQ(b->dumpText(), "已选");
    EXPECT_EQ(b->titleLabel()->text(), "已选");
    b->setSelected(false);
    b->setHighlighted(true);
    EXPECT_EQ(b->currentTitle(), "下载");  // no highlighted title: normal's
    EXPECT_EQ(b->currentTitleColor(), Color::red());
    b->setHighlighted(false);
    b->setEnabled(false);
    EXPECT_EQ(b->state(), std::uint32_t(StateDisabled));
    EXPECT_EQ(b->dumpState(), "disabled");
}

TEST_F(ControlsTest, DisabledButtonIgnoresTapsButStillSwallowsThem) {
    auto b = Button::create({0, 0, 100, 50});
    window->addSubview(b);
    std::vector<std::string> events;
    b->addHandler(
        window, [&](Control&) { events.push_back("down"); }, TouchDown);
    b->addHandler(
        window, [&](Control&) { events.push_back("up inside"); }, TouchUpInside);
    b->addHandler(
        window, [&](Control&) { events.push_back("up outside"); }, TouchUpOutside);
    // The point is the centre of the 100 x 50 button, so press and release both land inside. The
    // drag below starts at the same point but releases at 200, 200, beyond both edges, which turns
    // the final event into "up outside".
    window->tapAt({50, 25});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
    window->drag({50, 25}, {200, 200});
    EXPECT_EQ(events.back(), "up outside");
    events.clear();
    b->setEnabled(false);
    window->tapAt({50, 25});
    EXPECT_TRUE(events.empty());
    // A disabled button is still the hit view, so a tap on it stops there and is not passed to
    // what lies behind. Switching user interaction off takes the button out of hit testing, and
    // the same point then finds the window.
    EXPECT_EQ(window->hitTest({50, 25}), b);  // enabled and interaction are separate
    b->setEnabled(true);
    b->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({50, 25}), window);
}

namespace {
// Offers the three method shapes that addAction accepts in this test: no argument, the sending
// button, and an int that receives the button's tag. Each one logs differently, so the log tells
// which shape ran and with what value.
struct ActionOwner {
    std::vector<std::string> log;
    void plain() { log.push_back("plain"); }
    void withSender(Button& sender) { log.push_back("sender " + sender.currentTitle()); }
    void withTag(int tag) { log.push_back("tag " + std::to_string(tag)); }
};
}  // namespace

TEST_F(ControlsTest, ActionsReachTheirOwnerWhileItLives) {
    auto b = Button::create({0, 0, 100, 50});
    b->setTitle("确定", StateNormal);
    b->setTag(7);
    window->addSubview(b);
    auto owner = std::make_shared<ActionOwner>();
    b->addAction(owner, &ActionOwner::plain);
    b->addAction(owner, &ActionOwner::withSender);
    b->addAction(std::weak_ptr<ActionOwner>(owner), &ActionOwner::withTag);
    // Registered last but logged first, because the press comes before the release. The other
    // three run on release in the order they were added, which gives plain, then plain, sender and
    // tag.
    b->addAction(owner, &ActionOwner::plain, TouchDown);
    window->tapAt({50, 25});
    EXPECT_EQ(owner->log, (std::vector<std::string>{"plain", "plain", "sender 确定", "tag 7"}));

    // A destroyed owner hears nothing more, and the tap still lands on the button.
    std::weak_ptr<ActionOwner> gone = owner;
    // This must drop the last strong reference. If the button kept its owner alive, gone.expired()
    // would fail below; the extra handler proves that the tap was still delivered after the dead
    // actions were skipped.
    owner.reset();
    int others = 0;
    b->addHandler(
        window, [&](Control&) { ++others; }, TouchUpInside);
    window->tapAt({50, 25});
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(others, 1);
}

namespace {
// Logs the three dismissal callbacks with their button index. The click entry also carries the
// alert's tag, which shows that the alert passed to the delegate is the one that was tapped.
struct AlertRecorder : AlertViewDelegate {
    std::vector<std::string> log;
    void clickedButtonAtIndex(AlertView& a, int i) override {
        log.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag()));
    }
    void willDismissWithButtonIndex(AlertView&, int i) override { log.push_back("will " + std::to_string(i)); }
    void didDismissWithButtonIndex(AlertView&, int i) override { log.push_back("did " + std::to_string(i)); }
};
}  // namespace

TEST_F(ControlsTest, AlertButtonIndicesCancelFirstAndDelegateOrder) {
    auto recorder = std::make_shared<AlertRecorder>();
    // The cancel button takes index 0 and the others follow in list order, so 删除 is 1 and 稍后 is 2.
    // With three buttons, index 3 is one past the end and must still be answered.
    auto alert = AlertView::create("提示", "确定删除？", recorder, "取消", {"删除", "稍后"});
    alert->setTag(42);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "稍后");
    EXPECT_EQ(alert->buttonTitleAtIndex(3), "");
    ASSERT_TRUE(alert->show());
    EXPECT_EQ(window->subviews().back(), alert);
    // buttons() uses the same numbering as the callbacks, so element 1 reports index 1. All three
    // callbacks have arrived and the alert has left the window by the time the tap returns; the
    // clock is not advanced.
    window->tapAt(TestWindow::centreOf(alert->buttons()[1]));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"clicked 1 tag 42", "will 1", "did 1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->superview(), nullptr);

    // Without a cancel button its index is -1 and the other buttons start at 0 instead of 1, so
    // callers cannot assume that index 0 means cancel.
    auto plain = AlertView::create("", "网络错误", recorder, "", {"确定"});
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), 0);
}

TEST_F(ControlsTest, TheAlertLayoutMakesRoomForATextViewUnderTheLastLabel) {
    // A 284-point-wide dialog 150 high: a label ending at 80, a 200 x 60 text view and two buttons.
    // Each case: where the text view comes among the buttons, then the buttons' y.
    struct Case {
        // An insertion position in the list label, first, second: 1 puts the text view before both
        // buttons, 2 puts it between them. The position matters because the layout depends on
        // subview order.
        int textViewAt;
        float firstButtonY, secondButtonY;
    };
    for (const Case& c : std::vector<Case>{{1, 180, 180}, {2, 120, 180}}) {
        SCOPED_TRACE(c.textViewAt);
        auto dialog = View::create({18, 100, 284, 150});
        auto label = Label::create({12, 50, 260, 30});
        label->setText("内容");
        auto text = TextView::create({0, 0, 200, 60});
        auto first = Button::buttonWithType(ButtonType::Custom);
        auto second = Button::buttonWithType(ButtonType::Custom);
        first->setFrame({10, 100, 127, 40});
        second->setFrame({147, 100, 127, 40});
        std::vector<std::shared_ptr<View>> order = {label, first, second};
        order.insert(order.begin() + c.textViewAt, text);
        for (auto& v : order) dialog->addSubview(v);
        AlertView::layOutMessageViews(*dialog);
        // The text view starts where the label ends, 50 + 30 = 80, and is centred at (284 - 200) /
        // 2 = 42. The dialog grows by the text view's height, 150 + 60 = 210.
        EXPECT_EQ(text->frame(), Rect(42, 80, 200, 60));
        EXPECT_EQ(dialog->bounds().height(), 210);
        // Expected button tops are 30 less than a dialog height. A button after the text view gets
        // 210 - 30 = 180, while one before it gets 150 - 30 = 120, from the height before the
        // dialog grew.
        EXPECT_EQ(first->frame(), Rect(10, c.firstButtonY, 127, 40));
        EXPECT_EQ(second->frame(), Rect(147, c.secondButtonY, 127, 40));
        EXPECT_EQ(label->frame(), Rect(12, 50, 260, 30));
    }
}

TEST_F(ControlsTest, TheQuitAlertShowsOneCancelButtonAndItsMessageView) {
    // This factory also presents the alert, so there is no show() call, and the alert is already
    // the window's front view on the next line.
    auto alert = AlertView::AlertViewQuitTitle("退出", "确定退出吗？", "知道了");
    ASSERT_EQ(window->subviews().back(), alert);
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->delegate(), nullptr);
    auto button = alert->buttons()[0];
    // Copied by value because the layout below moves the button. Its old bottom edge is the base
    // from which the dialog's new height is checked.
    const Rect plainButton = button->frame();
    // A null message view must be accepted and add nothing: the final height grows by 60, the
    // height of the one real text view.
    alert->addMessageView(nullptr);
    auto text = TextView::create({0, 0, 200, 60});
    alert->addMessageView(text);
    alert->layoutIfNeeded();
    // Under the message, centred, and the dialog as much taller.
    auto dialog = text->superview();
    ASSERT_EQ(dialog, button->superview());
    EXPECT_EQ(text->frame().x(), (dialog->bounds().width() - 200) / 2);
    EXPECT_GT(text->frame().y(), 40);
    EXPECT_EQ(dialog->bounds().height(), plainButton.maxY() + 60);
    EXPECT_EQ(button->frame().y(), dialog->bounds().height() - 30);
    window->tapAt(TestWindow::centreOf(button));
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(ControlsTest, AlertsStackAndProgrammaticDismissSkipsClicked) {
    auto recorder = std::make_shared<AlertRecorder>();
    auto first = AlertView::create("一", "", recorder, "好");
    auto second = AlertView::create("二", "", recorder, "好");
    first->show();
    second->show();
    EXPECT_EQ(window->subviews().back(), second);
    // The top alert covers the one below: taps reach only it.
    EXPECT_TRUE(window->hitTest(TestWindow::centreOf(first->buttons()[0]))->isDescendantOfView(second));
    // Dismissing from code reports will and did but no click, since nobody tapped. Both alerts
    // share one recorder, so an unexpected callback from the first alert would show up in this log
    // too.
    second->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"will 0", "did 0"}));
    EXPECT_EQ(window->subviews().back(), first);
    // With no host there is nowhere to put an alert, and show() reports that by returning false.
    setPresentationHost(nullptr);
    EXPECT_FALSE(AlertView::create("x", "", recorder, "y")->show());
}

TEST_F(ControlsTest, ActionSheetIndicesDestructiveFirstCancelLast) {
    // Here the destructive button is 0, the two others are 1 and 2, and cancel comes last at 3.
    // This differs from an alert, where cancel is 0.
    auto sheet = ActionSheet::create("分享", {}, "取消", "删除", {"微信", "邮件"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "微信");
    auto v = View::create({0, 0, 10, 10});
    window->addSubview(v);
    // The view given is only 10 x 10. The sheet goes on the window that contains it, not into the
    // view itself.
    ASSERT_TRUE(sheet->showInView(v));
    EXPECT_EQ(sheet->superview(), window);
}

TEST_F(ControlsTest, ProgressOverlayIsReusedAndHidesAfterDelayOnTheClock) {
    auto hud = ProgressOverlay::create();
    ASSERT_TRUE(hud->showWaiting("加载中..."));
    EXPECT_TRUE(hud->indicator()->isAnimating());
    EXPECT_EQ(window->hitTest({5, 5}), hud);  // swallows touches
    hud->hideAfterDelay(0.8);
    RunLoop::main().advance(0.5);
    // Half a second of the 0.8 has passed. Were the old hide still pending, it would fire 0.3
    // seconds into the one-second advance below and the overlay would be gone before isShowing()
    // is checked.
    hud->showText("网络错误");  // cancels the pending hide
    EXPECT_FALSE(hud->indicator()->isAnimating());
    EXPECT_TRUE(hud->indicator()->isHidden());
    EXPECT_NE(window->hitTest({5, 5}), hud) << "a message lets touches through";
    RunLoop::main().advance(1.0);
    EXPECT_TRUE(hud->isShowing());
    // A message stays at least as long as it takes to read, whatever delay it is given.
    hud->hideAfterDelay(0.5);
    // The requested 0.5 is raised to the reading time, counted here from the hideAfterDelay() call
    // although the message has already been up for a second. The checks sit 0.01 before and 0.01
    // after that moment.
    RunLoop::main().advance(ShortMessageSlot::readingSeconds("网络错误") - 0.01);
    EXPECT_TRUE(hud->isShowing());
    RunLoop::main().advance(0.02);
    EXPECT_FALSE(hud->isShowing());
    // Hiding takes the overlay out of the window's subviews, rather than just making it invisible.
    EXPECT_EQ(std::count(window->subviews().begin(), window->subviews().end(), hud), 0);
}

// A second overlay's message waits until the first one's has gone; its delay counts from when it shows.
TEST_F(ControlsTest, AProgressOverlaysMessageWaitsForTheOneOnScreen) {
    auto first = ProgressOverlay::create();
    auto second = ProgressOverlay::create();
    ASSERT_TRUE(first->showText("网络连接不畅!"));
    first->hideAfterDelay(0.5);
    RunLoop::main().advance(0.5);
    // showText() returns true for a message that has only been queued, so the result does not mean
    // that it is on screen; isShowing() tells that.
    ASSERT_TRUE(second->showText("已经是最新版本了"));
    second->hideAfterDelay(0.5);
    EXPECT_TRUE(first->isShowing());
    EXPECT_FALSE(second->isShowing()) << "it waits: no two messages over each other";
    // Half a second is already used, so this lands 0.01 after the first message's reading time
    // ends. The second message appears at that moment, and its own reading time starts then, not
    // when it was queued: it is still up 0.01 before that time has passed and gone 0.02 after.
    RunLoop::main().advance(ShortMessageSlot::readingSeconds("网络连接不畅!") - 0.5 + 0.01);
    EXPECT_FALSE(first->isShowing());
    EXPECT_TRUE(second->isShowing());
    RunLoop::main().advance(ShortMessageSlot::readingSeconds("已经是最新版本了") - 0.02);
    EXPECT_TRUE(second->isShowing());
    RunLoop::main().advance(0.03);
    EXPECT_FALSE(second->isShowing());
}

namespace {
// Logs editing callbacks and lets a test steer the answers: allowBegin decides whether editing may
// start, and maxLength limits the text.
struct FieldDelegate : TextFieldDelegate {
    std::vector<std::string> log;
    std::size_t maxLength = 100;
    bool allowBegin = true;
    bool shouldBeginEditing(TextField&) { return allowBegin; }
    bool textFieldShouldBeginEditing(TextField&) override {
        log.push_back("should begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("did begin"); }
    void textFieldDidEndEditing(TextField&) override { log.push_back("did end"); }
    bool shouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
        // Computes the length after the edit in UTF-16 units, not in bytes of the string. With
        // four characters present and a limit of 4, inserting X gives 4 - 0 + 1 = 5 and is
        // refused. The replaced range must lie within the text, or the subtraction no longer gives
        // a real length.
        return utf16Length(f.text()) - r.length + utf16Length(s) <= maxLength;
    }
    bool textFieldShouldReturn(TextField& f) override {
        log.push_back("return");
        f.resignFirstResponder();
        return true;
    }
};
}  // namespace

TEST_F(ControlsTest, TextFieldDelegateCanRefuseChangesAndBeginning) {
    auto field = TextField::create({10, 10, 200, 30});
    auto other = TextField::create({10, 50, 200, 30});
    window->addSubview(field);
    window->addSubview(other);
    auto d = std::make_shared<FieldDelegate>();
    d->maxLength = 4;
    field->setDelegate(d);
    int changes = 0;
    field->addHandler(
        window, [&](Control&) { ++changes; }, EditingChanged);

    window->tapAt({50, 20});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(d->log, (std::vector<std::string>{"should begin", "did begin"}));
    EXPECT_TRUE(field->insertText("心脏"));
    EXPECT_TRUE(field->insertText("病学"));
    EXPECT_FALSE(field->insertText("X"));  // over the limit: refused
    EXPECT_EQ(field->text(), "心脏病学");
    // The two accepted insertions each sent EditingChanged; the refused one sent nothing.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), "心脏病");

    // One first responder per window: the other field takes over.
    EXPECT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(d->log.back(), "did end");
    EXPECT_EQ(window->currentFirstResponder(), other);
    window->endEditing(true);
    EXPECT_EQ(window->currentFirstResponder(), nullptr);

    d->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    d->allowBegin = true;
    field->becomeFirstResponder();
    // A newline acts as the return key. The delegate's return method resigns the field, which is
    // why "did end" is the last entry and the field is no longer editing.
    field->insertText("\n");
    EXPECT_EQ(d->log.back(), "did end");
    EXPECT_FALSE(field->isEditing());
    // Not in a window: cannot edit.
    EXPECT_FALSE(TextField::create()->becomeFirstResponder());
}

TEST_F(ControlsTest, SecureFieldDumpsDotsAndRemovedFieldResigns) {
    auto field = TextField::create({0, 0, 100, 30});
    field->setPlaceholder("密码");
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->dumpText(), "密码");
    // Dots are counted in UTF-16 units: a and b give one each and the emoji two, so four. Deleting
    // backward later removes the whole emoji, both units, and leaves "ab".
    field->setText("ab😀");
    EXPECT_EQ(field->dumpText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");  // emoji is 2 units
    window->addSubview(field);
    field->becomeFirstResponder();
    field->deleteBackward();
    EXPECT_EQ(field->text(), "ab");
    // Leaving the window must end editing as well; otherwise the window would go on naming a
    // removed field as its first responder.
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(window->currentFirstResponder(), nullptr);
}
