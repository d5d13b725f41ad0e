/*
 * Tests a page control whose dots can carry pictures: without them it behaves as the platform's
 * own, and with them one picture marks the current page and another the rest, also after a tap.
 * The pictures are read back from the dots' subviews and compared by pointer, so a test keeps the
 * image it set and looks for that same object.
 */
#include "browse/MyPageContol.h"

#include <gtest/gtest.h>

#include "platform/testing/DriverTest.h"
#include "platform/ui/ImageView.h"

namespace paperlark {
namespace {

using namespace platform;

class MyPageContolTest : public DriverTest {
protected:
    static std::shared_ptr<const Image> picture(std::uint8_t shade) {
        return Image::withPixels(2, 2, std::vector<std::uint8_t>(16, shade));
    }
    // The picture each dot shows (null: none).
    static std::vector<std::shared_ptr<const Image>> dotPictures(MyPageContol& dots) {
        std::vector<std::shared_ptr<const Image>> out;
        for (const auto& dot : dots.subviews()) {
            // A dot with no view under the tag, or with one that is not an ImageView, casts to
            // null and counts as having no picture.
            auto view = std::dynamic_pointer_cast<ImageView>(dot->viewWithTag(MyPageContol::kDotPictureTag));
            out.push_back(view ? view->image() : nullptr);
        }
        return out;
    }
};

TEST_F(MyPageContolTest, WithoutPicturesItIsThePlatformControl) {
    auto dots = MyPageContol::initWithFrame({0, 0, 80, 23});
    dots->setNumberOfPages(5);
    dots->setCurrentPage(3);
    EXPECT_EQ(dots->currentPage(), 3);
    EXPECT_EQ(dots->subviews().size(), 5u);
    for (const auto& dot : dots->subviews()) EXPECT_TRUE(dot->subviews().empty());
    EXPECT_EQ(dots->subviews()[3]->backgroundColor(), dots->currentPageIndicatorTintColor());
}

TEST_F(MyPageContolTest, TheNormalPictureMarksTheCurrentPage) {
    auto dots = MyPageContol::initWithFrame({0, 0, 80, 23});
    dots->setNumberOfPages(5);
    auto current = picture(200), other = picture(50);
    dots->setImagePageStateNormal(current);
    dots->setImagePageStateHighlighted(other);
    dots->setCurrentPage(2);
    EXPECT_EQ(dotPictures(*dots), (std::vector<std::shared_ptr<const Image>>{other, other, current, other, other}));

    // A tap right of the current dot moves one page and the pictures follow.
    window()->addSubview(dots);
    tapAt({70, 11});
    EXPECT_EQ(dots->currentPage(), 3);
    EXPECT_EQ(dotPictures(*dots)[3], current);
    EXPECT_EQ(dotPictures(*dots)[2], other);
}

TEST_F(MyPageContolTest, AMissingPictureLeavesItsDotsBare) {
    auto dots = MyPageContol::initWithFrame({0, 0, 80, 23});
    dots->setNumberOfPages(3);
    auto current = picture(200);
    dots->setImagePageStateNormal(current);
    // No page was set, so the first dot is the current one and takes the normal picture; the two
    // others would need the highlighted picture, which was not given.
    EXPECT_EQ(dotPictures(*dots), (std::vector<std::shared_ptr<const Image>>{current, nullptr, nullptr}));
}

}  // namespace
}  // namespace paperlark
