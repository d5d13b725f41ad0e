/*
 * Checks how pictures are fitted into a box of pixels: larger ones are scaled down with their
 * proportions kept, smaller ones stay as they are, and oversized or unreadable input gives
 * nothing. Most inputs are grey PNGs built in memory, either whole or with a header announcing a
 * size and hardly any data behind it. Tests that measure files write them under Sandbox::caches()
 * and keep a TempSandbox alive for their whole body.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/tests/PngBytes.h"

using namespace platform;

TEST(ImageFitting, PicturesAreDecodedAtMostAtTheSizeTheyAreShownAt) {
    // The tighter side sets the factor for both. For 3000 x 1000 in 640 x 1136 it is 640/3000,
    // giving a height of 213.3, so 213. For 640 x 961 in 640 x 960 it is 960/961, giving a width
    // of 639.3, so 639.
    const struct {
        std::uint32_t width, height;
        int maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {300, 200, 640, 960, 300, 200},    // small enough: as it is
        {2000, 3000, 640, 960, 640, 960},  // scaled down, proportions kept
        {3000, 1000, 640, 1136, 640, 213},
        {640, 961, 640, 960, 639, 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The last argument becomes the picture's scale only; the box and the expected sizes stay
        // in pixels.
        const auto image = ImageFitting::imageWithData(pngtest::grey(c.width, c.height), c.maxWidth, c.maxHeight, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.expectedWidth);
        EXPECT_EQ(image->pixelHeight(), c.expectedHeight);
        EXPECT_EQ(image->scale(), 2);
        const auto png = ImageFitting::pngFitting(pngtest::grey(c.width, c.height), c.maxWidth, c.maxHeight);
        ASSERT_TRUE(png);
        // The box is larger than any case, so this second decoding does not scale and shows the
        // size pngFitting wrote.
        const auto again = ImageFitting::imageWithData(*png, 100000, 100000);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->pixelWidth(), c.expectedWidth);
    }
}

TEST(ImageFitting, APictureKeepingItsSizeHasFewerPixelsButTheSamePoints) {
    const struct {
        std::uint32_t width, height;
        int maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {300, 200, 640, 960, 300, 200},    // small enough: as it is
        {2000, 3000, 640, 960, 640, 960},  // fewer pixels, proportions kept
        {3000, 1000, 640, 1136, 640, 213},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto image = ImageFitting::imageKeepingSize(pngtest::grey(c.width, c.height), c.maxWidth, c.maxHeight);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.expectedWidth);
        EXPECT_EQ(image->pixelHeight(), c.expectedHeight);
        // Points stay those of the full picture. For 3000 x 1000 cut to 640 x 213 pixels, a scale
        // of 640/3000 gives back 3000 points across but 998.4 down, because the height was rounded
        // to whole pixels; hence the tolerance.
        EXPECT_FLOAT_EQ(image->size().width, float(c.width));
        EXPECT_NEAR(image->size().height, float(c.height), 3);
    }
    EXPECT_FALSE(ImageFitting::imageKeepingSize(pngtest::announcing(20000, 20000), 640, 960));
    EXPECT_FALSE(ImageFitting::imageKeepingSize("<html></html>", 640, 960));
    // A box without area gives nothing, even for a sound picture.
    EXPECT_FALSE(ImageFitting::imageKeepingSize(pngtest::grey(10, 10), 0, 0));
}

TEST(ImageFitting, HugeDimensionsAreNeverDecodedAndNonPicturesGiveNothing) {
    TempSandbox sandbox;
    // The smallest, 7000 x 7000, is 49 million pixels and already refused, while the 6 million of
    // 2000 x 3000 above are decoded. As RGBA, 60000 x 60000 would need 14.4 GB.
    const std::string huge[] = {pngtest::announcing(60000, 60000), pngtest::announcing(20000, 20000),
                                pngtest::announcing(7000, 7000)};
    for (const auto& bytes : huge) {
        EXPECT_FALSE(ImageFitting::imageWithData(bytes, 640, 960));
        EXPECT_FALSE(ImageFitting::pngFitting(bytes, 640, 960));
    }
    EXPECT_FALSE(ImageFitting::imageWithData("", 640, 960));
    EXPECT_FALSE(ImageFitting::imageWithData("<html></html>", 640, 960));
    EXPECT_FALSE(ImageFitting::imageWithData(pngtest::grey(10, 10), 0, 0));

    const std::string file = Sandbox::caches() + "/big.png";
    ASSERT_TRUE(Sandbox::writeFileAtomic(file, pngtest::announcing(50000, 40000)));
    // Measuring has no such limit: a file too large to decode still reports its size.
    const auto size = ImageFitting::pixelSizeOfFile(file);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 50000);
    EXPECT_EQ(size->height, 40000);
    EXPECT_FALSE(ImageFitting::pixelSizeOfFile(Sandbox::caches() + "/missing.png"));
}

// A PNG is measured from its header alone; any other file through the general loader.
TEST(ImageFitting, FileSizesComeFromThePngHeaderOrTheGeneralLoader) {
    TempSandbox sandbox;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 7, 3);
    gdk_pixbuf_fill(pixbuf, 0x336699ff);
    const std::string jpeg = Sandbox::caches() + "/photo.jpg";
    // The first nullptr ignores error details, the second ends the list of save options.
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, jpeg.c_str(), "jpeg", nullptr, nullptr));
    g_object_unref(pixbuf);
    const auto jpegSize = ImageFitting::pixelSizeOfFile(jpeg);
    ASSERT_TRUE(jpegSize);
    EXPECT_EQ(jpegSize->width, 7);
    EXPECT_EQ(jpegSize->height, 3);

    // A PNG's height ends at byte 24: signature 8, chunk length 4, type 4, width 4, height 4. Cut
    // to 20 bytes, the file still has its width but no height, so it has no size.
    const struct {
        const char* name;
        std::string bytes;
        int width, height;  // 0: no size
    } cases[] = {
        {"whole", pngtest::grey(12, 5), 12, 5},
        {"header only", pngtest::header(640, 1136), 640, 1136},
        {"no width", pngtest::announcing(0, 5), 0, 0},
        {"past the format's limit", pngtest::announcing(0x80000000u, 5), 0, 0},
        {"cut in the header", pngtest::grey(12, 5).substr(0, 20), 0, 0},
        {"not a picture", "<html>a page, not a picture</html>", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One name serves all cases, so a size remembered by path would fail here.
        const std::string file = Sandbox::caches() + "/case.png";
        ASSERT_TRUE(Sandbox::writeFileAtomic(file, c.bytes));
        const auto size = ImageFitting::pixelSizeOfFile(file);
        // Stops on a mismatch, so the reads below happen only where a size is both expected and
        // present.
        ASSERT_EQ(size.has_value(), c.width > 0);
        if (!size) continue;
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}
