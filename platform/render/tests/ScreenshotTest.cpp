/*
 * Renders the sample screen and checks it both as a picture file read back from disk and as a
 * surface probed pixel by pixel. Probe positions are in points, with the scale passed beside them,
 * so they match the layout's own numbers. The last test covers two refusals: a path that cannot be
 * written and a null root view.
 */
#include <filesystem>

#include "platform/render/BarPainter.h"
#include "platform/render/SampleScreen.h"
#include "platform/render/tests/RenderTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"

using namespace platform;
using rendertest::near;

namespace {

class ScreenshotTest : public rendertest::RenderTest {};

TEST_F(ScreenshotTest, SampleScreenIsWrittenAsAPictureOfTheScreenSizeTimesTheScale) {
    auto root = SampleScreen::make();
    auto path = tempDir() / "sample.png";
    ASSERT_TRUE(Renderer::screenshot(root, path.string(), 2));
    auto picture = Image::imageWithContentsOfFile(path.string(), 1);
    ASSERT_TRUE(picture);
    // At scale 2 these are 320 by 568 points; loading at scale 1 has no bearing on the pixel
    // counts.
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

TEST_F(ScreenshotTest, SampleScreenShowsItsBarsRowsAndText) {
    auto root = SampleScreen::make({320, 568}, false);
    auto table = SampleScreen::tableOf(root);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->visibleCells().size(), 12u);
    Surface s = Renderer::renderView(*root, {320, 568}, 2);
    ASSERT_TRUE(s);
    // Status strip, navigation bar, the white table and the dark tab bar.
    EXPECT_TRUE(near(at(s, 2, 2, 2), Color::black()));
    EXPECT_TRUE(near(at(s, 160, 62, 2), BarPainter::barColor(BarStyle::Default, Color::clear())));
    EXPECT_TRUE(near(at(s, 300, 548, 2), Color::white(0.08f, 1)));
    // Each row's title is drawn beside its picture.
    for (int row = 0; row < 12; ++row) {
        // The row's rectangle is in the table's own coordinates and has to be brought into those
        // of the whole screen before it can be probed.
        Rect r = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
        EXPECT_GT(darkPixels(s, {60, r.y(), 200, 20}, 2), 50) << "row " << row;
    }
}

TEST_F(ScreenshotTest, UnwritablePathFails) {
    auto root = SampleScreen::make();
    EXPECT_FALSE(Renderer::screenshot(root, (tempDir() / "missing" / "dir" / "x.png").string()));
    EXPECT_FALSE(Renderer::screenshot(nullptr, (tempDir() / "x.png").string()));
}

}  // namespace
