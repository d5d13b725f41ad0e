// The magnifier decodes a large picture no larger than it shows it at its largest scale, and still
// measures the lens in the picture's own points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "article/ContentImageViewController.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/tests/PngBytes.h"

using namespace platform;

namespace paperlark::testing {
namespace {

class MagnifierPictureSize : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        screen = ContentImageViewController::init();
        nav->pushViewController(screen, false);
        advance(1);
        view = screen->fileContent();
    }
    void TearDown() override {
        view.reset();
        screen.reset();
        ArticlePageTest::TearDown();
    }
    void doubleTap() {
        for (int n = 1; n <= 2; ++n) {
            auto touch = TouchDispatcher::makeTouch(view->convertPointToView({160, 200}, nullptr), n);
            window()->sendTouches({touch}, TouchPhase::Began);
            window()->sendTouches({touch}, TouchPhase::Ended);
            advance(0.1);
        }
        advance(1);
    }
    std::shared_ptr<ContentImageViewController> screen;
    std::shared_ptr<MoveScaleImageView> view;
};

TEST_F(MagnifierPictureSize, ALargePictureIsDecodedAtMostAtTheLargestShownSize) {
    const std::string bytes = pngtest::grey(2400, 1800);
    services.server->handle("/files/large/grey.png", "",
                            [bytes](const standin::Request&) { return standin::Reply::text(bytes, 200, "image/png"); });
    view->loadImageFromURL(baseUrl() + "/files/large/grey.png");
    ASSERT_TRUE(waitIdle());
    const auto picture = view->originImage();
    ASSERT_NE(picture, nullptr);
    const float scale = std::max(1.f, Screen::main().scale());
    const Size shown = view->bounds().size;
    EXPECT_LE(picture->pixelWidth(), int(std::ceil(shown.width * MoveScaleImageView::kMaxScale * scale)));
    EXPECT_LE(picture->pixelHeight(), int(std::ceil(shown.height * MoveScaleImageView::kMaxScale * scale)));
    EXPECT_LT(picture->pixelWidth(), 2400);
    // Still placed and measured at its own size in points.
    EXPECT_NEAR(picture->size().width, 2400, 2);
    EXPECT_NEAR(picture->size().height, 1800, 2);
    EXPECT_NEAR(view->imageView()->frame().width(), 2400, 2);

    // The lens at the next scale covers the view's size over that scale, in the picture's points.
    doubleTap();
    const float lensScale = view->scale();
    ASSERT_GT(lensScale, 0);
    EXPECT_NEAR(view->lensRect().width(), shown.width / lensScale, 0.5f);
    EXPECT_NEAR(view->lensRect().height(), shown.height / lensScale, 0.5f);
    ASSERT_NE(view->imageView()->image(), nullptr);
    EXPECT_LE(view->imageView()->image()->pixelWidth(),
              int(std::ceil(shown.width * MoveScaleImageView::kMaxScale * scale)));
}

}  // namespace
}  // namespace paperlark::testing
