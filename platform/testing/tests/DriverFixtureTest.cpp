/*
 * Tests the DriverTest fixture on small screens: views are added to a shown controller, the
 * fixture's taps, drags and typing act on them, and both the return values and the effects are
 * checked. The dump and the searches run over visible and hidden views side by side. The last test
 * drives a fixture by hand through set-up, teardown and destruction, to check that its sandbox
 * folder is gone although a background thread wrote to it late.
 */
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollViewDelegate.h"

using namespace platform;

namespace {
std::shared_ptr<Label> label(const std::string& text, const Rect& frame) {
    auto l = Label::create(frame);
    l->setText(text);
    return l;
}
}  // namespace

class DriverFixtureTest : public DriverTest {};

TEST_F(DriverFixtureTest, EachTestStartsWithAFreshSandboxAndAKeyWindow) {
    EXPECT_EQ(Sandbox::root(), sandboxRoot());
    EXPECT_TRUE(Sandbox::writeFileAtomic(Sandbox::documents() + "/a.txt", "x"));
    EXPECT_EQ(Application::shared().keyWindow(), window());
    EXPECT_EQ(window()->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_TRUE(openedURLs().empty());
}

TEST_F(DriverFixtureTest, DumpShowsOnlyVisibleViewsInDrawingOrder) {
    auto root = ViewController::create();
    show(root);
    auto v = root->view();
    auto box = View::create({10, 100, 200, 50});
    box->setClipsToBounds(true);
    // The dump adds the box's origin to the label's, giving (10+5, 100+5), and rounds the height
    // to 19.09.
    box->addSubview(label("里面", {5, 5, 60, 19.0900002f}));
    // Starts at window x 310, still inside the 320 wide window, so it is the box's clip, ending at
    // x 210, that drops it.
    box->addSubview(label("剪掉", {300, 5, 60, 20}));  // outside the clipping box
    v->addSubview(box);
    auto hidden = label("隐藏", {0, 0, 50, 20});
    hidden->setHidden(true);
    v->addSubview(hidden);
    auto clear = label("透明", {0, 0, 50, 20});
    clear->setAlpha(0);
    v->addSubview(clear);
    v->addSubview(label("屏幕外", {0, 900, 50, 20}));
    // A view of no size is not shown, but what it holds is.
    auto holder = View::create({0, 300, 0, 0});
    // The line break must come out as a backslash and an n. The line is indented like a child of
    // the root view, because the holder is not listed and adds no level.
    holder->addSubview(label("第二行\n", {20, 0, 80, 20}));
    v->addSubview(holder);
    auto button = Button::create({100, 400, 80, 40});
    button->setTitle("确定", StateNormal);
    button->setEnabled(false);
    v->addSubview(button);

    std::string dump = dumpScreen();
    EXPECT_EQ(dump.find("隐藏"), std::string::npos);
    EXPECT_EQ(dump.find("透明"), std::string::npos);
    EXPECT_EQ(dump.find("屏幕外"), std::string::npos);
    EXPECT_EQ(dump.find("剪掉"), std::string::npos);
    // The state is read from the button itself, so the test does not depend on how a disabled
    // button words it.
    std::string expectedStart =
        "Window (0,0,320,568)\n"
        "  View (0,0,320,568)\n"
        "    View (10,100,200,50)\n"
        "      Label (15,105,60,19.09) '里面'\n"
        "    Label (20,300,80,20) '第二行\\n'\n"
        "    Button (100,400,80,40) '确定' [" +
        button->dumpState() + "]\n";
    EXPECT_EQ(dump.substr(0, expectedStart.size()), expectedStart) << dump;
    EXPECT_EQ(dump, dumpScreen()) << "the dump is deterministic";
}

TEST_F(DriverFixtureTest, TapsGoToWhateverIsOnTop) {
    auto root = ViewController::create();
    show(root);
    int taps = 0;
    auto button = Button::create({20, 200, 100, 44});
    button->setTitle("下载", StateNormal);
    button->addHandler(
        root, [&](Control&) { ++taps; }, TouchUpInside);
    root->view()->addSubview(button);
    EXPECT_TRUE(tapText("下载"));
    EXPECT_EQ(taps, 1);
    // A covering view swallows the tap.
    auto overlay = View::create({0, 0, 320, 568});
    root->view()->addSubview(overlay);
    // tap() returns the view that got the touch, here the overlay, though the button was asked
    // for.
    EXPECT_EQ(tap(button), overlay);
    EXPECT_EQ(taps, 1);
    // The overlay still lies over the button, but with interaction off the touch goes past it to
    // the view beneath, so the count rises from 1 to 2.
    overlay->setUserInteractionEnabled(false);
    EXPECT_EQ(tap(button), button);
    EXPECT_EQ(taps, 2);
}

TEST_F(DriverFixtureTest, FindsViewsByTextClassAndTag) {
    auto root = ViewController::create();
    show(root);
    auto a = label("甲", {0, 100, 50, 20}), b = label("乙", {0, 130, 50, 20});
    b->setTag(42);
    root->view()->addSubview(a);
    root->view()->addSubview(b);
    auto hiddenButton = Button::create({0, 200, 50, 20});
    hiddenButton->setHidden(true);
    root->view()->addSubview(hiddenButton);
    EXPECT_EQ(findText("甲"), a);
    EXPECT_EQ(findTextContaining("乙"), b);
    EXPECT_EQ(findText("丙"), nullptr);
    EXPECT_EQ(findTag(42), b);
    EXPECT_EQ(findAll<Label>(), (std::vector<std::shared_ptr<Label>>{a, b}));
    EXPECT_TRUE(findAll<Button>().empty());
    EXPECT_EQ(findAll<Button>(false).size(), 1u);
}

TEST_F(DriverFixtureTest, FindsAndTapsViewsByAccessibilityLabelWhichTheDumpLeavesOut) {
    auto root = ViewController::create();
    show(root);
    int taps = 0;
    auto play = Button::create({20, 200, 44, 44});
    play->addHandler(
        root, [&](Control&) { ++taps; }, TouchUpInside);
    auto behind = label("甲", {0, 100, 50, 20}), front = label("乙", {0, 130, 50, 20});
    auto hidden = View::create({0, 300, 50, 20});
    hidden->setHidden(true);
    for (auto& v : std::vector<std::shared_ptr<View>>{play, behind, front, hidden}) root->view()->addSubview(v);
    EXPECT_EQ(play->accessibilityLabel(), "");
    // Taken before the labels are set and compared afterwards, so a label that reached the dump
    // would show as a difference.
    const std::string unlabelled = dumpScreen();

    play->setAccessibilityLabel("播放");
    behind->setAccessibilityLabel("标题");
    front->setAccessibilityLabel("标题");
    hidden->setAccessibilityLabel("提示");
    EXPECT_EQ(dumpScreen(), unlabelled);
    EXPECT_EQ(findLabel("播放"), play);
    EXPECT_EQ(findLabel<Button>("播放"), play);
    EXPECT_EQ(findLabel<Label>("播放"), nullptr);
    EXPECT_EQ(findLabel<Label>("标题"), front) << "the frontmost wins";
    EXPECT_EQ(findLabel(""), nullptr) << "an empty label names nothing";
    EXPECT_EQ(findLabel("提示"), nullptr);
    EXPECT_EQ(findLabel("提示", false), hidden);
    EXPECT_EQ(findLabelIn(root->view(), "提示"), hidden);
    EXPECT_EQ(findLabelIn<Label>(root->view(), "标题"), front);
    // The root of the search counts as a match itself, but its siblings are out of reach: play
    // lies beside this view, not under it.
    EXPECT_EQ(findLabelIn(behind, "标题"), behind);
    EXPECT_EQ(findLabelIn(behind, "播放"), nullptr);
    EXPECT_EQ(findLabelIn<Button>(root, "播放"), play);
    EXPECT_TRUE(tapLabel("播放"));
    EXPECT_EQ(taps, 1);
}

namespace {
// Writes down the drag callbacks as they come, with the decelerate flag in the text, so that one
// comparison checks their order, their number and the flag.
struct DragLog : ScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "end decelerating" : "end");
    }
};
}  // namespace

TEST_F(DriverFixtureTest, DragMovesTheContentAndLetsGo) {
    auto root = ViewController::create();
    show(root);
    auto scroll = ScrollView::create({0, 0, 320, 400});
    scroll->setContentSize({320, 2000});
    auto log = std::make_shared<DragLog>();
    scroll->setDelegate(log);
    root->view()->addSubview(scroll);
    // A positive distance raises the offset and a negative one lowers it: 0 + 120 = 120, and below
    // 120 - 40 = 80.
    drag(scroll, 120);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 120}));
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(log->calls, (std::vector<std::string>{"begin", "end"}));
    drag(scroll, -40, 0, 0);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 80}));
}

TEST_F(DriverFixtureTest, TypingGoesThroughTheDelegateAndEditingEvents) {
    // Judges by the first byte alone, which suits text that comes one character at a time. An
    // empty replacement, as in a deletion, passes.
    struct DigitsOnly : TextFieldDelegate {
        bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& s) override {
            return s.empty() || (s[0] >= '0' && s[0] <= '9');
        }
    };
    auto root = ViewController::create();
    show(root);
    auto field = TextField::create({10, 100, 200, 30});
    auto digits = std::make_shared<DigitsOnly>();
    field->setDelegate(digits);
    int changes = 0;
    field->addHandler(
        root, [&](Control&) { ++changes; }, EditingChanged);
    root->view()->addSubview(field);
    // The characters are offered one by one: 1 and 2 are taken, a is refused. The refusal makes
    // typeText() return false and sends no change event, hence two changes.
    EXPECT_FALSE(typeText(field, "1a2"));
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(window()->firstResponder(), field);
    auto free = TextField::create({10, 150, 200, 30});
    root->view()->addSubview(free);
    EXPECT_TRUE(typeText(free, "心脏病"));
    EXPECT_EQ(free->text(), "心脏病");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(DriverFixtureTest, OpenedURLsAreListed) {
    Application::shared().openURL("http://example.com/x");
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"http://example.com/x"}));
}

namespace {
// A driver fixture set up and taken down by hand, to watch what it leaves.
class HandHeldDriverTest : public DriverTest {
public:
    // Google Test declares TestBody() pure virtual, so without this body the class could not be
    // created by hand.
    void TestBody() override {}
    void start() { SetUp(); }
    void finish() { TearDown(); }
    const std::string& root() const { return sandboxRoot(); }
};
}  // namespace

TEST(DriverFixtureLifetime, TheSandboxGoesOnlyAfterTheTestsBackgroundWork) {
    // The thread holds this by reference, so it must outlive the thread; waitAll() below sees to
    // that.
    std::atomic<bool> release{false};
    auto fixture = std::make_unique<HandHeldDriverTest>();
    fixture->start();
    const std::string root = fixture->root();
    ASSERT_FALSE(root.empty());
    // Work still under way when the test's teardown has run (as the fixture's screens start it when
    // they go), writing into the sandbox.
    BackgroundThreads::detachThread("late-writer", [&release, root] {
        while (!release.load()) std::this_thread::yield();
        Sandbox::ensureDirectory(root + "/Documents");
        Sandbox::writeFileAtomic(root + "/Documents/late.plist", "late");
    });
    fixture->finish();
    // The write can start only now that teardown is over. Had teardown removed the folder, the
    // writer would make it again and the check below would fail.
    release = true;
    fixture.reset();
    // The check needs the writer finished; without the wait the folder could come back after it.
    BackgroundThreads::waitAll();
    EXPECT_FALSE(std::filesystem::exists(root)) << "the folder was made anew after its removal";
    std::error_code ignored;
    // Clears up after a failed check, since EXPECT_FALSE lets the test go on.
    std::filesystem::remove_all(root, ignored);
}
