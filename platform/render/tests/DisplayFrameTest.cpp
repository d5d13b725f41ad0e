#include "platform/render/DisplayFrame.h"
#include "platform/render/tests/RenderTestSupport.h"
#include "platform/ui/Screen.h"

using namespace platform;
using rendertest::near;

namespace {

class DisplayFrameTest : public rendertest::RenderTest {
protected:
    void TearDown() override { Screen::main().reset(); }
};

// The window as the display shows it: darkened to the screen's brightness, the whole brightness scale
// spread over the backlight's range (0 at its lowest, each step a little darker), and as drawn again
// once the brightness is back at full.
TEST_F(DisplayFrameTest, TheWindowDimsToTheScreensBrightness) {
    auto window = View::create({0, 0, 40, 40});
    window->setBackgroundColor(Color::white());
    auto red = View::create({0, 0, 20, 20});
    red->setBackgroundColor(Color::red());
    window->addSubview(red);
    struct Case {
        float brightness;
        Color white, red;
    };
    const auto lit = [](float share) { return kLowestBacklight + (1 - kLowestBacklight) * share; };
    for (const Case& c :
         {Case{1, Color::white(), Color::red()}, Case{0.5f, Color::white(lit(0.5f), 1), Color::rgba(lit(0.5f), 0, 0)},
          Case{0.2f, Color::white(lit(0.2f), 1), Color::rgba(lit(0.2f), 0, 0)},
          // The lowest backlight still lights the screen: 0 is its floor.
          Case{0, Color::white(kLowestBacklight, 1), Color::rgba(kLowestBacklight, 0, 0)},
          Case{1, Color::white(), Color::red()}}) {
        Screen::main().setBrightness(c.brightness);
        Surface s = renderDisplayFrame(*window, {40, 40}, 2);
        ASSERT_TRUE(s);
        EXPECT_EQ(s.pixelWidth(), 80);
        EXPECT_TRUE(near(at(s, 30, 30, 2), c.white)) << c.brightness;
        EXPECT_TRUE(near(at(s, 5, 5, 2), c.red)) << c.brightness;
    }
}

}  // namespace
