// Pictures from outside that announce sizes no decoder should take on, or thousands of frames: each is
// generated here, refused from its header (or cut to its first frame), and never decoded whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/tests/HostilePictures.h"
#include "platform/ui/tests/PngBytes.h"

using namespace platform;
using namespace hostilepictures;

TEST(HostilePicture, HugeAnnouncedSizesAreRefusedByEveryDecoder) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"PNG of 30000 x 30000", pngtest::announcing(30000, 30000)},
        {"PNG of 16000 x 16000", pngtest::announcing(16000, 16000)},
        {"JPEG of 30000 x 30000", announcingJpeg(JCS_RGB, 3, 30000, 30000)},
        {"CMYK JPEG of 30000 x 30000", announcingJpeg(JCS_CMYK, 4, 30000, 30000)},
        {"GIF screen of 30000 x 30000", gif(30000, 30000, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::imageWithData(c.bytes), nullptr);
        EXPECT_EQ(ImageFitting::imageWithData(c.bytes, 320, 480), nullptr);
        EXPECT_EQ(ImageFitting::imageForShownSize(c.bytes, {100, 100}), nullptr);
    }
}

TEST(HostilePicture, SmallPicturesOfTheSameKindsStillDecode) {
    const std::string kinds[] = {smallJpeg(JCS_RGB, 3), smallJpeg(JCS_CMYK, 4), gif(3, 2, 1), pngtest::grey(5, 4)};
    for (const auto& bytes : kinds) {
        auto image = Image::imageWithData(bytes);
        ASSERT_TRUE(image);
        EXPECT_GT(image->rgba().size(), 0u);
    }
}

TEST(HostilePicture, AGifOfTenThousandFramesGivesItsFirstFrameOnly) {
    // A screen of 2000 x 2000: decoding every frame would composite each at that size.
    const std::string many = gif(2000, 2000, 10000);
    auto image = Image::imageWithData(many);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 2000);
    EXPECT_EQ(image->pixelHeight(), 2000);
    auto fitted = ImageFitting::imageWithData(many, 200, 200);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->pixelWidth(), 200);
}

TEST(HostilePicture, APictureIsDecodedNoLargerThanItIsShown) {
    auto image = ImageFitting::imageForShownSize(pngtest::grey(3000, 1500), {100, 50});
    ASSERT_TRUE(image);
    EXPECT_LE(image->pixelWidth(), 100 * 3);
    EXPECT_LE(image->pixelHeight(), 50 * 3);
}
