// The help overlays, the picture wall and the rate card on the key window.
#include <gtest/gtest.h>

#include "core/data/ApplicationConfig.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ViewDisplay.h"
#include "library/AllHelpView.h"
#include "library/NTWriteCommentView.h"
#include "library/VersionCheckUpdate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerAnimation.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Drives the help overlays, the picture wall and the rate card with simulated touches and checks
// three kinds of effect: what the delegate heard, whether the view still has a superview, and what
// the settings file holds. The fixture puts a plain view controller on the screen first, then each
// test shows its overlay over it. The overlays leave by animation, so a test looks at the running
// state straight after a touch and at the window again after advancing the clock. The settings
// tests rely on order: the part that needs no file comes before the part that creates one.
struct CountingDelegate : AllHelpViewDelegate {
    int swipes = 0, evaluations = 0;
    void handleSwipe() override { ++swipes; }
    void evaluate() override { ++evaluations; }
};

// Prepares the phone-sized screen and holds the helpers for looking at the window and swiping. The
// order in SetUp matters: the screen size is set before anything is shown, because the overlays
// take their frames from it.
class HelpOverlayTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        displayTheScreen();  // the library's screens lay themselves out for the phone's screen
        show(platform::ViewController::create());
        settle();
    }
    // A view taken off the window loses its superview, so this also tells when an overlay has
    // finished leaving.
    bool onWindow(const std::shared_ptr<platform::View>& view) { return view->superview() != nullptr; }
    // Looks at the window's direct subviews only. The cast skips views that are no help overlay,
    // and the type then tells the wall's help from the others.
    int helpsOnWindow(const std::string& type) {
        int count = 0;
        for (const auto& view : window()->subviews())
            if (auto help = std::dynamic_pointer_cast<AllHelpView>(view); help && help->type() == type) ++count;
        return count;
    }
    // A finger drawn across the overlay's picture from x = begin to x = end, at the screen's middle.
    void swipe(float begin, float end) {
        // The distance is begin minus end, so a finger moving right gives a negative value: from
        // 40 to 200 it is -160, and from 200 to 40 it is 160.
        dragAt({begin, window()->bounds().height() / 2}, 0, begin - end, 1200);
        // Short enough that the slide is still running, which lets a test read the animation
        // before the overlay is gone.
        advance(0.1);
    }
    // Shared by all overlays of one test, so its counts add up until a test resets them.
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

// The slide follows the finger: a swipe to the right brings the push in from the left, a swipe to
// the left from the right. The "cyclecontent" help slides out like the others but expects no call
// to the delegate.
TEST_F(HelpOverlayTest, ASwipeTellsTheDelegateExceptOnTheArticleHelpAndSlidesTheOverlayOut) {
    const struct {
        const char* type;
        float begin, end;
        int swipes;
        platform::TransitionSubtype from;
    } cases[] = {{"cleaning", 40, 200, 1, platform::TransitionSubtype::FromLeft},
                 {"wall", 200, 40, 1, platform::TransitionSubtype::FromRight},
                 {"cyclecontent", 40, 200, 0, platform::TransitionSubtype::FromLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The delegate outlives each round. Without the reset the second case would count 2 swipes
        // instead of 1.
        delegate->swipes = 0;
        auto help = AllHelpView::initWithFrame(ViewDisplay::of(*context).screenSize(), c.type, delegate);
        EXPECT_EQ(help->frame(), (platform::Rect{0, 0, 320, 568}));
        help->show();
        ASSERT_TRUE(onWindow(help));
        swipe(c.begin, c.end);
        EXPECT_EQ(delegate->swipes, c.swipes);
        // Read before the clock moves on by half a second, since the overlay has left the window
        // by then.
        auto push = help->layer()->animationForKey("push");
        ASSERT_TRUE(push);
        EXPECT_EQ(push->transitionType(), platform::TransitionType::Push);
        EXPECT_EQ(push->transitionSubtype(), c.from);
        advance(0.5);
        EXPECT_FALSE(onWindow(help));
    }
}

TEST_F(HelpOverlayTest, TheListHelpsControlTellsTheDelegateAndFadesAway) {
    auto help = AllHelpView::initWithFrame(ViewDisplay::of(*context).screenSize(), "list", delegate);
    help->show();
    std::shared_ptr<platform::Button> control;
    // The search covers the whole screen, so only a button inside this overlay is accepted.
    for (const auto& button : findAll<platform::Button>())
        if (button->isDescendantOfView(help)) control = button;
    ASSERT_TRUE(control);
    ASSERT_TRUE(tap(control));
    EXPECT_EQ(delegate->swipes, 1);
    // The delegate has heard the tap while the overlay is still on the window. The fade needs
    // time, and only the check after half a second finds it gone.
    EXPECT_TRUE(onWindow(help));
    advance(0.5);
    EXPECT_FALSE(onWindow(help));
}

// Three prompts in a row: one rates, one is dismissed for good without a settings file, one with
// it. The middle one must run before any setting is written, or it would no longer show the case
// without a file.
TEST_F(HelpOverlayTest, TheRatePromptRatesOrClosesAndNeverShowNeedsTheSettingsFile) {
    auto prompt = AllHelpView::initWithFrame(ViewDisplay::of(*context).screenSize(), "evaluate", delegate);
    prompt->show();
    ASSERT_TRUE(tapText("写评论"));
    EXPECT_EQ(delegate->evaluations, 1);
    advance(0.5);
    EXPECT_FALSE(onWindow(prompt));

    // Without the settings file nothing is written, and the prompt closes.
    ASSERT_FALSE(ApplicationConfig::exists());
    prompt = AllHelpView::initWithFrame(ViewDisplay::of(*context).screenSize(), "evaluate", delegate);
    prompt->show();
    ASSERT_TRUE(tapText("不再提示"));
    advance(0.5);
    EXPECT_FALSE(onWindow(prompt));
    EXPECT_FALSE(ApplicationConfig::exists());

    // With true as the last argument the file is created if there is none. The value "x" is there
    // to show later that the prompt adds its own entry and keeps the others.
    ApplicationConfig::set("startTime", "x", true);
    prompt = AllHelpView::initWithFrame(ViewDisplay::of(*context).screenSize(), "evaluate", delegate);
    prompt->show();
    ASSERT_TRUE(tapText("不再提示"));
    EXPECT_EQ(ApplicationConfig::value("neverShow"), "yes");
    EXPECT_EQ(ApplicationConfig::value("startTime"), "x");
}

TEST_F(HelpOverlayTest, TheWallOpensItsHelpOncePerVersionAndLeavesWithItsHelp) {
    ApplicationConfig::set("startTime", "x", true);
    auto wall = WallView::initWithFrame({0, 0, 320, 480});
    const std::string picture = wall->pictureName();
    // Strings compare character by character, so the order alone is not enough: "10.jpg" lies
    // between "1.jpg" and "8.jpg", because '0' sorts after '.'. The length of five rejects it.
    EXPECT_TRUE(picture >= "1.jpg" && picture <= "8.jpg" && picture.size() == 5) << picture;
    wall->show();
    ASSERT_TRUE(onWindow(wall));
    EXPECT_EQ(ApplicationConfig::value("wall1.6.1"), "1");
    ASSERT_EQ(helpsOnWindow("wall"), 1);
    // A swipe on the help takes the wall away with it.
    std::shared_ptr<AllHelpView> help;
    for (const auto& view : window()->subviews())
        if (auto found = std::dynamic_pointer_cast<AllHelpView>(view)) help = found;
    swipe(200, 40);
    advance(0.5);
    EXPECT_FALSE(onWindow(help));
    EXPECT_FALSE(onWindow(wall));

    // The first wall left its mark for this version, so the second opens without a help, and the
    // swipe now reaches the wall itself.
    auto again = WallView::initWithFrame({0, 0, 320, 480});
    again->show();
    EXPECT_EQ(helpsOnWindow("wall"), 0);
    swipe(240, 60);
    advance(0.5);
    EXPECT_FALSE(onWindow(again));
}

TEST_F(HelpOverlayTest, TheRateCardRecordsTheRatingOnceAndOnlyInAnExistingFile) {
    auto card = NTWriteCommentView::initCommentViewOnTheWindow();
    card->showTheLoginWarn();
    ASSERT_TRUE(onWindow(card));
    // The panel: 170 points high at the bottom, its buttons 15 points from each edge.
    auto rate = std::dynamic_pointer_cast<platform::Button>(findText("给个好评"));
    ASSERT_TRUE(rate);
    // The screen is 320 points wide, and 15 points on each side leave 290.
    EXPECT_EQ(rate->frame().size.width, 290);
    EXPECT_EQ(rate->superview()->frame().origin.y, card->frame().size.height - 170);
    ASSERT_TRUE(tapText("下次再说"));
    EXPECT_FALSE(onWindow(card));
    EXPECT_FALSE(ApplicationConfig::exists());

    // The round without a file has to come first, because the other round creates one that would
    // stay. The review page opens both times; the rating is recorded only where a file was already
    // there.
    for (bool fileThere : {false, true}) {
        if (fileThere) ApplicationConfig::set("channelName", "APPStore", true);
        card = NTWriteCommentView::initCommentViewOnTheWindow();
        card->showTheLoginWarn();
        ASSERT_TRUE(tapText("给个好评"));
        EXPECT_FALSE(onWindow(card));
        EXPECT_EQ(platform::Application::shared().openedURLs().back(), VersionCheckUpdate::reviewPageURL());
        EXPECT_EQ(ApplicationConfig::exists(), fileThere);
    }
    EXPECT_EQ(ApplicationConfig::value("evaluate1.6.1"), "1");
    EXPECT_EQ(ApplicationConfig::value("channelName"), "APPStore");
}

}  // namespace
}  // namespace paperlark::testing
