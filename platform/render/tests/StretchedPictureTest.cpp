#include "platform/render/tests/RenderTestSupport.h"
#include "platform/ui/ImageView.h"

using namespace platform;
using rendertest::near;

namespace {

class StretchedPictureTest : public rendertest::RenderTest {};

// A button picture stretched to a width whose caps end inside a pixel: at 1x every pixel between the
// ends is the picture's colour, with no lighter line where the stretched middle meets a cap.
TEST_F(StretchedPictureTest, NoSeamWhereTheMiddleMeetsTheCaps) {
    struct Case {
        Rect frame;
        float scale;
        float pictureScale;
    };
    for (const Case& c : {Case{{10.5f, 10, 50.3f, 20}, 1, 1}, Case{{10, 10.25f, 61.7f, 20.5f}, 1, 2},
                          Case{{10.25f, 10, 50.3f, 20}, 2, 2}}) {
        auto root = View::create({0, 0, 100, 50});
        root->setBackgroundColor(Color::white());
        const int w = int(5 * c.pictureScale), h = int(5 * c.pictureScale);
        auto picture = rendertest::solid(w, h, 255, 0, 0, 255, c.pictureScale)->stretchableImage(2, 2);
        auto view = ImageView::create(c.frame);
        view->setImage(picture);
        root->addSubview(view);
        Surface s = Renderer::renderView(*root, {100, 50}, c.scale);
        const int y = int((c.frame.midY()) * c.scale);
        for (int x = int(std::ceil(c.frame.minX() * c.scale)); x < int(c.frame.maxX() * c.scale); ++x)
            ASSERT_TRUE(near(s.pixelAt(x, y), Color::red())) << "x " << x << " scale " << c.scale;
        const int x = int(c.frame.midX() * c.scale);
        for (int yy = int(std::ceil(c.frame.minY() * c.scale)); yy < int(c.frame.maxY() * c.scale); ++yy)
            ASSERT_TRUE(near(s.pixelAt(x, yy), Color::red())) << "y " << yy << " scale " << c.scale;
    }
}

}  // namespace
