/*
 * Exercises a one-line notice that lives in a window of its own. The tests read its layout before
 * it is shown, follow it from showWithMessage through fade in, stay, fade out and hiding, and
 * check that a text too wide for the label is cut. Time is stepped with advance, so what a line
 * expects depends on the sum of the steps before it.
 */
#include "core/views/NetworkAlert.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/ui/Application.h"

using namespace platform;
using namespace paperlark;

namespace {

class NetworkAlertTest : public viewstest::ViewsTest {};

TEST_F(NetworkAlertTest, LaysOutAStatusBarSizedNotice) {
    auto alert = NetworkAlert::init(320);
    EXPECT_EQ(alert->frame(), Rect(0, 0, 320, 20));
    EXPECT_FLOAT_EQ(alert->windowLevel(), kWindowLevelAlert);
    EXPECT_TRUE(alert->isHidden());
    EXPECT_EQ(alert->view()->frame(), alert->frame());
    EXPECT_FLOAT_EQ(alert->view()->alpha(), 0);
    EXPECT_EQ(alert->view()->backgroundColor(), Color::white());
    EXPECT_EQ(findLabelIn<ImageView>(alert, "网络提示图标")->frame(), Rect(7, 2.5f, 15, 15));
    EXPECT_NE(findLabelIn<ImageView>(alert, "网络提示图标")->image(), nullptr)
        << "alertTip.png comes from the picture generator";
    EXPECT_EQ(alert->message()->frame(), Rect(30, 0, 200, 20));
    EXPECT_EQ(alert->message()->font(), Font::boldSystemFontOfSize(12));
    EXPECT_EQ(alert->message()->textAlignment(), TextAlignment::Left);
}

TEST_F(NetworkAlertTest, FadesInStaysTwoSecondsFadesOutAndHides) {
    auto mainWindow = window();
    // A weak pointer, so that after the inner block has dropped the test's own reference, lock()
    // succeeds only if something else keeps the shown window alive.
    std::weak_ptr<NetworkAlert> weak;
    {
        auto alert = NetworkAlert::init(320);
        weak = alert;
        alert->showWithMessage("网络已断开");
    }
    auto alert = weak.lock();
    ASSERT_TRUE(alert) << "the application holds the shown window";
    EXPECT_FALSE(alert->isHidden());
    EXPECT_TRUE(alert->isKeyWindow());
    EXPECT_EQ(alert->message()->text(), "网络已断开");
    EXPECT_FLOAT_EQ(alert->view()->alpha(), 1);

    advance(0.5);  // faded in
    advance(1.9);
    EXPECT_FLOAT_EQ(alert->view()->alpha(), 1) << "still on show before its 2 s are up";
    EXPECT_EQ(alert->view()->superview(), alert);
    advance(0.2);  // the fade out has begun
    // 0.5 + 1.9 + 0.2 = 2.6 s have passed, just beyond the 2.5 s of fade in and stay. The alpha
    // reads its end value 0 as soon as the fade begins, so it can't tell when the notice is gone;
    // the superview and isHidden do, at 3.1 s.
    EXPECT_FLOAT_EQ(alert->view()->alpha(), 0);
    EXPECT_FALSE(alert->isHidden());
    advance(0.5);
    EXPECT_EQ(alert->view()->superview(), nullptr);
    EXPECT_TRUE(alert->isHidden());
    EXPECT_TRUE(mainWindow->isKeyWindow()) << "the taps go back to the application's window";
}

TEST_F(NetworkAlertTest, ALongMessageIsCutByTheLabel) {
    auto alert = NetworkAlert::init(320);
    std::string text;
    // Six times 13 characters make 78, far more than fit in 200 points at a 12-point font.
    for (int i = 0; i < 6; ++i) text += "当前网络不可用，请检查设置";
    alert->showWithMessage(text);
    EXPECT_FLOAT_EQ(alert->message()->frame().width(), 200);
    auto lines = alert->message()->displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].width, 200);
    EXPECT_NE(lines[0].text, text);
}

}  // namespace
