/*
 * Tests the overlays and buttons that screens put over or into their content: messages and waiting
 * boxes, bar buttons, the main button look, and the login, vote and praise panels. Most tests add
 * the view to the fixture's window, send taps or touches through it, and read the result from the
 * views found by label or title. The message tests share one timing rule, the reading time that
 * ShortMessageSlot gives for a text plus 0.5 s of fading, and step just short of and just past its
 * limits. The panel tests collect the actions sent in a recording target.
 */
#include "core/views/AlertView.h"
#include "core/views/LoginImageView.h"
#include "core/views/MainButton.h"
#include "core/views/Mybutton.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewEnvironment.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/foundation/Device.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ShortMessageSlot.h"
#include "platform/ui/TouchDispatcher.h"

using namespace platform;
using namespace paperlark;

namespace {

class AlertViewTest : public viewstest::ViewsTest {
protected:
    // Compares the direct superview, so a view nested deeper in the window doesn't count as on it.
    bool onWindow(const std::shared_ptr<View>& v) const { return v->superview() == window(); }
};

TEST_F(AlertViewTest, AMessageShowsWhileItIsReadThenGoesAndTapsReachWhatLiesBeneath) {
    // Covers the whole window and is added before the alert, so it lies beneath it. Its counter
    // then tells whether a tap passed through the alert or was taken by it.
    auto underneath = Button::create({0, 0, 320, 480});
    int taps = 0;
    underneath->addHandler(
        window(), [&](Control&) { ++taps; }, TouchUpInside);
    window()->addSubview(underneath);

    const std::string text = "亲，网络连接不畅";
    // The expected times come from the same function for the same text, so the test follows a
    // change of the reading speed without new numbers.
    const double shown = ShortMessageSlot::readingSeconds(text);
    // Watches the alert without holding it: once the block below ends, only the window can keep it
    // alive, and its expiry later proves the removal.
    std::weak_ptr<paperlark::AlertView> weak;
    {
        auto alert = paperlark::AlertView::initTheAlert();
        weak = alert;
        alert->showTheEndViewWithText(text);
        EXPECT_EQ(alert->frame(), window()->frame());
        EXPECT_EQ(findLabelIn<View>(alert, "提示框")->frame(), Rect(60, 340, 200, 30));
        EXPECT_EQ(findLabelIn<Label>(alert, "提示文字")->text(), text);
        EXPECT_FALSE(findLabelIn<View>(alert, "提示框")->isHidden());
    }
    ASSERT_FALSE(weak.expired()) << "the window holds it";
    tapAt({160, 240});
    EXPECT_EQ(taps, 1) << "a message takes no tap meant for the screen under it";
    tapAt({160, 355});
    EXPECT_EQ(taps, 2) << "not even one on the message's bar";
    // Stops 0.01 s before the end at shown + 0.5; the next step of 0.02 lands 0.01 s after it.
    advance(shown + 0.49);
    EXPECT_FALSE(weak.expired());
    advance(0.02);
    EXPECT_TRUE(weak.expired()) << "removed after its reading time shown and 0.5 s fading";
    tapAt({160, 240});
    EXPECT_EQ(taps, 3);
}

// Each message stays long enough to read: a second and a half at least, a longer text longer.
TEST_F(AlertViewTest, ALongerMessageStaysLonger) {
    EXPECT_GE(ShortMessageSlot::readingSeconds("网络连接不畅!"), 1.5);
    EXPECT_GE(ShortMessageSlot::readingSeconds("好"), 1.5);
    EXPECT_GT(ShortMessageSlot::readingSeconds("兴趣专科未保存，稍后再次发送"),
              ShortMessageSlot::readingSeconds("已经是最新版本了"));
}

// A newer message waits for the older one instead of covering or replacing it; one saying the same
// again is not repeated.
TEST_F(AlertViewTest, TheNewerMessageWaitsForTheOlder) {
    const double first = ShortMessageSlot::readingSeconds("一");
    paperlark::AlertView::init()->showEndViewWithText("一");
    // One second is inside the first message's time, which is 1.5 s at least, so both calls below
    // arrive while it is still on show.
    advance(1);
    paperlark::AlertView::init()->showEndViewWithText("二");
    paperlark::AlertView::init()->showEndViewWithText("一");
    ASSERT_EQ(window()->subviews().size(), 1u) << "two messages never overlap";
    EXPECT_EQ(findLabelIn<Label>(window()->subviews()[0], "提示文字")->text(), "一");
    // One second has gone already, so this brings the clock to 0.01 s after the first message has
    // ended, at first + 0.5.
    advance(first + 0.5 - 1 + 0.01);
    ASSERT_EQ(window()->subviews().size(), 1u) << "the older gone, the newer shows";
    EXPECT_EQ(findLabelIn<Label>(window()->subviews()[0], "提示文字")->text(), "二");
    EXPECT_FLOAT_EQ(findLabelIn<View>(window()->subviews()[0], "提示框")->alpha(), 0.7f);
    // Already 0.01 s into the second message, so this stops 0.01 s before its reading time is up.
    // The 0.53 s after that end 0.02 s beyond its fade, when a repeated first text would be on
    // show if it had been queued.
    advance(ShortMessageSlot::readingSeconds("二") - 0.02);
    EXPECT_EQ(window()->subviews().size(), 1u) << "the newer keeps its own time";
    advance(0.53);
    EXPECT_TRUE(window()->subviews().empty()) << "the repeated text was not shown again";
}

TEST_F(AlertViewTest, TheMessageStaysDarkWhileItIsReadThenFades) {
    const std::string text = "亲，好像未连接网络哦";
    auto alert = paperlark::AlertView::initTheAlert();
    alert->showTheEndViewWithText(text);
    EXPECT_FLOAT_EQ(findLabelIn<View>(alert, "提示框")->alpha(), 0.7f);
    advance(ShortMessageSlot::readingSeconds(text) - 0.01);
    EXPECT_FLOAT_EQ(findLabelIn<View>(alert, "提示框")->alpha(), 0.7f) << "fully shown while it is read";
    // Goes from 0.01 s before the end of the reading time to 0.01 s after it. The alpha then reads
    // 0.1, the end value of the fade, although the fade has only just begun.
    advance(0.02);
    EXPECT_FLOAT_EQ(findLabelIn<View>(alert, "提示框")->alpha(), 0.1f) << "then fading";
}

TEST_F(AlertViewTest, WaitingBoxThenNothingRemovesAtOnce) {
    auto underneath = Button::create({0, 0, 320, 480});
    int taps = 0;
    underneath->addHandler(
        window(), [&](Control&) { ++taps; }, TouchUpInside);
    window()->addSubview(underneath);
    auto alert = paperlark::AlertView::init();
    alert->showWaitingViewWithText("正在加载图片");
    EXPECT_TRUE(onWindow(alert));
    tapAt({160, 100});
    EXPECT_EQ(taps, 0) << "the waiting box holds the window";
    // Centred in the 320 by 480 window: (320 - 110) / 2 = 105 and (480 - 110) / 2 = 185.
    EXPECT_EQ(alert->waitingView()->frame(), Rect(105, 185, 110, 110));
    EXPECT_FALSE(alert->waitingView()->isHidden());
    EXPECT_TRUE(findLabelIn<ActivityIndicator>(alert, "等待中")->isAnimating());
    EXPECT_EQ(findLabelIn<Label>(alert, "等待文字")->text(), "正在加载图片");
    EXPECT_TRUE(findLabelIn<View>(alert, "提示框")->isHidden());
    // Without a text there is no message to read, so the alert leaves the window within the call;
    // no advance is needed before the next check.
    alert->showEndViewWithText();
    EXPECT_FALSE(onWindow(alert));
}

TEST_F(AlertViewTest, AResultHidesTheWaitingBoxAtOnce) {
    auto alert = paperlark::AlertView::init();
    alert->showWaitingViewWithText("请稍候");
    // The same alert goes from waiting to result. The box is hidden and its spinner stopped inside
    // this call, while the alert itself stays on the window to show the text.
    alert->showEndViewWithText("完成");
    EXPECT_TRUE(alert->waitingView()->isHidden());
    EXPECT_FALSE(findLabelIn<ActivityIndicator>(alert, "等待中")->isAnimating());
    EXPECT_FALSE(findLabelIn<View>(alert, "提示框")->isHidden());
    EXPECT_TRUE(onWindow(alert));
}

class BarButtonTest : public viewstest::ViewsTest {};

TEST_F(BarButtonTest, PicturesPerState) {
    // The frame is empty, yet the button measures 44 by 44: its size doesn't come from the frame
    // passed in.
    auto bar = NTBarBtnView::initWithFrame({}, "btn_bg_p_2.png", "btn_bg_n_2.png");
    auto button = bar->BarBtn();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), Rect(0, 0, 44, 44));
    auto normal = button->imageForState(StateNormal);
    auto pressed = button->imageForState(StateHighlighted);
    ASSERT_TRUE(normal && pressed);
    EXPECT_NE(normal->path(), pressed->path());
    EXPECT_EQ(button->imageForState(StateSelected), pressed);

    window()->addSubview(button);
    // One touch object serves both phases, so that the end belongs to the finger that went down.
    // It lies in the middle of the 44-point button.
    auto touch = TouchDispatcher::makeTouch({22, 22});
    window()->sendTouches(TouchSet{touch}, TouchPhase::Began);
    EXPECT_EQ(button->currentImage(), pressed) << "while the finger is down";
    window()->sendTouches(TouchSet{touch}, TouchPhase::Ended);
    EXPECT_EQ(button->currentImage(), normal);
    // Selected without a finger: the pressed picture now stays, where a moment ago it went away
    // with the touch.
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), pressed);
}

class MainButtonTest : public viewstest::ViewsTest {};

// The main look shows its darker picture only in the state the screen chose as pressed: while a finger
// is down (highlighted) or once the button is selected; elsewhere the red one.
TEST_F(MainButtonTest, DarkensOnlyInItsPressedState) {
    // One choice of pressed state with the two moments that could darken the button. None of the
    // three cases darkens in both, which tells the highlighted and selected states apart.
    struct Case {
        MainButtonPressed pressed;
        bool darkWhileDown;
        bool darkWhenSelected;
    };
    for (const Case& c :
         {Case{MainButtonPressed::Selected, false, true}, Case{MainButtonPressed::Highlighted, true, false},
          Case{MainButtonPressed::None, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.pressed));
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({0, 0, 100, 40});
        applyMainButtonLook(*button, c.pressed);
        window()->addSubview(button);
        // The path of the background picture now drawn, or an empty string when there is none, so
        // that a missing picture fails the comparison instead of being dereferenced.
        auto picture = [&] { return button->currentBackgroundImage() ? button->currentBackgroundImage()->path() : ""; };
        // Maps the expectation to a file: true gives btn_bg_n_2.png, the darker picture, and false
        // gives btn_bg_p_2.png, the red one.
        auto dark = [](bool yes) {
            return ViewEnvironment::imageNamed(yes ? "btn_bg_n_2.png" : "btn_bg_p_2.png")->path();
        };

        EXPECT_EQ(picture(), dark(false));
        auto touch = TouchDispatcher::makeTouch({50, 20});
        window()->sendTouches(TouchSet{touch}, TouchPhase::Began);
        EXPECT_EQ(picture(), dark(c.darkWhileDown)) << "while the finger is down";
        window()->sendTouches(TouchSet{touch}, TouchPhase::Ended);
        // Lifting the finger must bring the red picture back in all three cases. It also gives the
        // selected check below a known start.
        EXPECT_EQ(picture(), dark(false));
        button->setSelected(true);
        EXPECT_EQ(picture(), dark(c.darkWhenSelected)) << "selected";
        // Takes this case's button off the window, so that the next one is alone under the touch
        // at (50, 20).
        button->removeFromSuperview();
    }
}

TEST_F(BarButtonTest, ItemsFollowTheSystemVersion) {
    // On the version the test starts with, the button comes second, after a space item of width
    // -10. On 6.1, set further down, the space is left out and the button is the only item.
    auto items = NTBarBtnView::initWithFrame({}, "a", "b")->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->isSpace());
    EXPECT_FLOAT_EQ(items[0]->width(), -10);
    Device::current().setSystemVersion("6.1");
    // A new bar is made after the version has changed, so the test says nothing about a bar that
    // was built before.
    auto bar = NTBarBtnView::initWithFrame({}, "a", "b");
    ASSERT_EQ(bar->items().size(), 1u);
    EXPECT_EQ(bar->items()[0]->customView(), bar->BarBtn());
    EXPECT_EQ(bar->BarBtn()->imageForState(StateNormal), nullptr) << "no picture of that name";
    // Without picture names no button is made, so callers of BarBtn must be ready for null.
    EXPECT_EQ(NTBarBtnView::initWithFrame({})->BarBtn(), nullptr);
}

// A page answering the panels' actions.
class PanelTarget : public Responder {
public:
    // The action names in the order they arrived, so a test can check both which were sent and in
    // what sequence.
    std::vector<std::string> calls;
    // Starts at -1 because 0 is the number of a fresh Mybutton: reading 0 later proves that such a
    // button was the sender.
    long lastNumber = -1;
    void listen(const std::string& action) {
        // The action is captured by copy, since the handler runs long after the reference passed
        // to listen has ended. The bare this is enough because the handler is set on the object
        // itself.
        setActionHandler(action, [this, action](const std::shared_ptr<Responder>& sender) {
            calls.push_back(action);
            // A sender that is no Mybutton fails the cast and leaves the last number as it was;
            // its action is recorded all the same.
            if (auto b = std::dynamic_pointer_cast<Mybutton>(sender)) lastNumber = b->number();
        });
    }
};

// Searches depth first, the root itself before its subviews, and returns the first button with
// exactly this title. Null means that no button in the tree has it.
std::shared_ptr<Button> findButton(const std::shared_ptr<View>& root, const std::string& title) {
    if (auto b = std::dynamic_pointer_cast<Button>(root); b && b->currentTitle() == title) return b;
    for (auto& sub : root->subviews())
        if (auto found = findButton(sub, title)) return found;
    return nullptr;
}

class PanelsTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        target = std::make_shared<PanelTarget>();
        // The names must match the panels' actions to the letter, including the trailing colon of
        // the two vote actions. A name that isn't listed here has no handler and never reaches
        // calls.
        for (auto a : {"doOther", "loginAutor", "registerAutor", "supportAction:", "opposeAction:"}) target->listen(a);
    }
    std::shared_ptr<PanelTarget> target;
};

TEST_F(PanelsTest, LoginPanelSendsItsActions) {
    auto panel = LoginImageView::init()->addLoginImageView(target, {0, 0, 320, 480});
    window()->addSubview(panel);
    // The second subview is the panel proper, over the full-size first layer. at() throws if it is
    // missing, so the test fails instead of reading past the end.
    auto inner = panel->subviews().at(1);
    // Centred in 320 by 480: (320 - 260) / 2 = 30 and (480 - 200) / 2 = 140. The tap at (5, 5)
    // below is therefore well outside it.
    EXPECT_EQ(inner->frame(), Rect(30, 140, 260, 200));
    tap(findButton(panel, "登录"));
    tap(findButton(panel, "免费注册"));
    tapAt({5, 5});  // the dimmed surround
    EXPECT_EQ(target->calls, (std::vector<std::string>{"loginAutor", "registerAutor", "doOther"}));
}

TEST_F(PanelsTest, VotePanelIsCentredAndSendsTheButton) {
    ViewEnvironment::setScreenSizeProvider([] { return Size{375, 667}; });
    auto panel = LoginImageView::init()->addCommentImageView(target, {1, 2, 3, 4});
    // Centred on the 375-point screen, an x of 83.5 means a panel 375 - 2 × 83.5 = 208 points
    // wide. The frame {1, 2, 3, 4} passed in has no say in where it lies.
    EXPECT_EQ(panel->frame().origin, (Point{83.5f, 100}));
    window()->addSubview(panel);
    auto support = std::dynamic_pointer_cast<Mybutton>(findButton(panel, "支持+1"));
    ASSERT_TRUE(support);
    // Only the support button gets a number. The oppose button is tapped last and still has 0, so
    // lastNumber must end at 0 and not stay at 7.
    support->setNumber(7);
    tap(support);
    tap(findButton(panel, "反对—1"));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"supportAction:", "opposeAction:"}));
    EXPECT_EQ(target->lastNumber, 0);
}

TEST_F(PanelsTest, VotePanelAsksForTheReadersViewAboveItsButtons) {
    auto panel = LoginImageView::init()->addCommentImageView(target, {});
    window()->addSubview(panel);
    // Drawn at scale 2, two pixels to a point, which is why the heading's edges are doubled in the
    // loops: 168 by 50 points are scanned as 336 by 100 pixels.
    const Surface drawn = Renderer::renderView(*window(), window()->bounds().size, 2);
    // Dark text over the buttons: the panel says what it is for, not an empty grey bar.
    const Rect heading = panel->convertRectToView({20, 10, 168, 50}, nullptr);
    int ink = 0;
    for (int y = int(heading.minY() * 2); y < int(heading.maxY() * 2); ++y)
        for (int x = int(heading.minX() * 2); x < int(heading.maxX() * 2); ++x) {
            const Color c = drawn.pixelAt(x, y);
            // Three channels summing to less than 1.2 average under 0.4 each, which counts as
            // dark. More than 200 such pixels are asked for, so a few stray dark ones don't pass
            // for text.
            if (c.r + c.g + c.b < 1.2f) ++ink;
        }
    EXPECT_GT(ink, 200);
}

TEST_F(PanelsTest, PraisePanelCountsTheCurrentVote) {
    auto factory = LoginImageView::init();
    // The count passed in leaves out the vote being cast, so 4 reads as 5 in the text, and 9 given
    // to supportNumber reads as 10. No target is needed, as nothing is tapped.
    factory->addSupportImageView(nullptr, {}, 4);
    EXPECT_EQ(factory->textLabel()->text(), "已有5个会员赞");
    factory->supportNumber(9);
    EXPECT_EQ(factory->textLabel()->text(), "已有10个会员赞");
}

// Checks the defaults first, number 0, an empty name and no path, then that values set are read
// back. It needs neither a window nor the fixture.
TEST(MybuttonTest, CarriesItsValues) {
    auto button = Mybutton::buttonWithType(ButtonType::Custom);
    EXPECT_EQ(button->number(), 0);
    EXPECT_TRUE(button->itemName().empty());
    EXPECT_FALSE(button->path());
    button->setNumber(7);
    button->setItemName("心血管");
    button->setItemID("c42");
    EXPECT_EQ(button->number(), 7);
    EXPECT_EQ(button->itemID(), "c42");
}

}  // namespace
