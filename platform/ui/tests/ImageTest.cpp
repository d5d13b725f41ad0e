/*
 * Follows pictures from file or memory to pixels: their size in points, their straight RGBA bytes
 * and the premultiplied ARGB words used for drawing. Most source files are written with GdkPixbuf
 * into a directory of the test process and read back through Image. PNG and JPEG pixels are
 * decoded on first use, so reading and drawing are separate paths, and some tests load the same
 * file again to start from an undecoded picture. Later tests cover damaged data, @2x names,
 * cropping and stretchable caps.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// Writes a w x h picture in format ("png", "jpeg", "gif" is not writable: see below) filled with rgb.
void writePicture(const fs::path& path, int w, int h, const char* format) {
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    // The fill value is read as RGBA, so this is red, not opaque black; without an alpha channel
    // its last byte is ignored.
    gdk_pixbuf_fill(pb, 0xff000000);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(gdk_pixbuf_save(pb, path.c_str(), format, nullptr, nullptr));
    g_object_unref(pb);
}

// A 3x2 GIF89a with two frames; the first is red.
const unsigned char kGif[] = {'G',  'I', 'F',  '8',  '9', 'a', 3,  0,    2, 0, 0x80, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0x21,
                              0xf9, 4,   0,    10,   0,   0,   0,  0x2c, 0, 0, 0,    0, 3, 0,    2, 0, 0, 2,    2, 0x84,
                              0x51, 0,   0x21, 0xf9, 4,   0,   10, 0,    0, 0, 0x2c, 0, 0, 0,    0, 3, 0, 2,    0, 0,
                              2,    2,   0x8c, 0x53, 0,   0x3b};
}  // namespace

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("ui-image-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ImageTest, DecodesPngJpegAndFirstGifFrame) {
    writePicture(dir / "a.png", 4, 6, "png");
    writePicture(dir / "b.jpg", 8, 2, "jpeg");
    { std::ofstream(dir / "c.gif", std::ios::binary).write(reinterpret_cast<const char*>(kGif), sizeof kGif); }
    // The stream that wrote the GIF was a temporary, closed at the end of its statement, so all
    // files are complete before the first is read.
    auto png = Image::imageWithContentsOfFile((dir / "a.png").string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), (Size{4, 6}));
    EXPECT_EQ(png->rgba()[0], 0xff);
    auto jpg = Image::imageWithContentsOfFile((dir / "b.jpg").string());
    ASSERT_TRUE(jpg);
    // JPEG is lossy, so its red need not come back as exactly 0xff; only the size is compared.
    EXPECT_EQ(jpg->size(), (Size{8, 2}));
    auto gif = Image::imageWithContentsOfFile((dir / "c.gif").string());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->size(), (Size{3, 2}));
    EXPECT_EQ(gif->rgba()[0], 0xff);  // red
    EXPECT_EQ(gif->rgba()[1], 0);
}

// A JPEG is measured when made and decoded when first read or drawn: the same pixels as the general
// loader gives, opaque, and as drawing words the same colours.
TEST_F(ImageTest, JpegPixelsMatchTheGeneralLoader) {
    // Neither side is a multiple of the 8-pixel JPEG block, so the decoder has to cut the last
    // blocks.
    const int w = 13, h = 7;
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    const int stride = gdk_pixbuf_get_rowstride(pb);
    guchar* data = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            guchar* p = data + y * stride + x * 3;
            // The values stay within a byte: at most 19 x 12 = 228 and 35 x 6 = 210, and at least
            // 200 - 9 x 12 = 92.
            p[0] = guchar(19 * x), p[1] = guchar(35 * y), p[2] = guchar(200 - 9 * x);
        }
    const fs::path file = dir / "gradient.jpg";
    ASSERT_TRUE(gdk_pixbuf_save(pb, file.c_str(), "jpeg", nullptr, nullptr));
    g_object_unref(pb);
    // Read back from the same file, so both sides carry the same compression loss; the gradient's
    // own values would not match exactly.
    GdkPixbuf* reference = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    ASSERT_TRUE(reference);
    const int refStride = gdk_pixbuf_get_rowstride(reference);
    const guchar* ref = gdk_pixbuf_read_pixels(reference);

    auto image = Image::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), w);
    ASSERT_EQ(image->pixelHeight(), h);
    // A second picture whose rgba() is never called, so drawing starts from the undecoded JPEG.
    auto drawn = Image::imageWithContentsOfFile(file.string());
    std::vector<std::uint8_t> words(std::size_t(w * h * 4));
    drawn->copyPremultipliedArgb(words.data(), std::size_t(w * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guchar* r = ref + y * refStride + x * 3;
            const std::uint8_t* p = image->rgba().data() + (y * w + x) * 4;
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{r[0], r[1], r[2], 255}))
                << x << "," << y;
            std::uint32_t word;
            // Copied out rather than cast, since the buffer holds bytes. The word has alpha on top
            // in the machine's own byte order.
            std::memcpy(&word, words.data() + (y * w + x) * 4, 4);
            // With alpha 255, premultiplying changes nothing: a pixel of 10, 20, 30 is 0xff0a141e.
            EXPECT_EQ(word, 0xff000000u | (std::uint32_t(r[0]) << 16) | (std::uint32_t(r[1]) << 8) | r[2]);
        }
    g_object_unref(reference);
}

// Pictures with and without alpha give the same straight RGBA pixels, also when the decoded rows are
// padded (3 pixels of 3 bytes); and drawn, the same premultiplied words.
TEST_F(ImageTest, PixelsComeOutAsStraightRgbaWithOrWithoutAlpha) {
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        const int w = 3, h = 2;
        GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, h);
        const int channels = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
        guchar* data = gdk_pixbuf_get_pixels(pb);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Steps by channels within a row and by stride between rows: 3 pixels of 3 bytes
                // fill 9, and the row may be longer.
                guchar* p = data + y * stride + x * channels;
                p[0] = guchar(10 * x + 1), p[1] = guchar(20 * y + 2), p[2] = 3;
                if (alpha) p[3] = guchar(100 + x);
            }
        const fs::path file = dir / (alpha ? "alpha.png" : "plain.png");
        ASSERT_TRUE(gdk_pixbuf_save(pb, file.c_str(), "png", nullptr, nullptr));
        g_object_unref(pb);
        auto image = Image::imageWithContentsOfFile(file.string());
        ASSERT_TRUE(image);
        ASSERT_EQ(image->rgba().size(), std::size_t(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = image->rgba().data() + (y * w + x) * 4;
                EXPECT_EQ(p[0], 10 * x + 1);
                EXPECT_EQ(p[1], 20 * y + 2);
                EXPECT_EQ(p[2], 3);
                EXPECT_EQ(p[3], alpha ? 100 + x : 255);
            }
        // Drawn: premultiplied ARGB words, the same whether the PNG was decoded before or goes straight
        // into them, and when they were made ahead (from the PNG or from the decoded pixels).
        auto fresh = Image::imageWithContentsOfFile(file.string());
        // Made ready for drawing before its pixels were ever read, so the words come from the PNG
        // itself.
        auto prepared = Image::imageWithContentsOfFile(file.string());
        prepared->prepareForDrawing();
        // Has only decoded pixels and no PNG behind it, so its words are made from those.
        auto preparedDecoded = Image::withPixels(w, h, image->rgba());
        preparedDecoded->prepareForDrawing();
        // Straight pixels cannot be worked back from the words without loss: 21 at alpha 102
        // premultiplies to 8, which gives back 20.
        EXPECT_EQ(prepared->rgba(), image->rgba()) << "made ahead for drawing, the pixels still read straight";
        // Each row takes 3 x 4 bytes of pixels and 8 spare ones, so the copy must honour the given
        // row length.
        const std::size_t rowBytes = w * 4 + 8;
        for (const auto& source : {fresh, image, prepared, preparedDecoded}) {
            std::vector<std::uint8_t> rows(rowBytes * h, 0xee);
            source->copyPremultipliedArgb(rows.data(), rowBytes);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint32_t word;
                    std::memcpy(&word, rows.data() + y * rowBytes + x * 4, 4);
                    const std::uint32_t a = alpha ? 100 + x : 255;
                    // Adding 127 rounds to the nearest: 22 at alpha 100 is 8.6 and becomes 9,
                    // where plain division would give 8. At alpha 255 the value is unchanged.
                    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                    EXPECT_EQ(word, (a << 24) | (pre(10 * x + 1) << 16) | (pre(20 * y + 2) << 8) | pre(3));
                }
            // Byte 12 is the first after the top row's pixels and must keep its filler.
            EXPECT_EQ(rows[w * 4], 0xee) << "the row's padding is left alone";
        }
    }
}

TEST_F(ImageTest, BadInputGivesNull) {
    { std::ofstream(dir / "bad.png") << "not a picture"; }
    EXPECT_EQ(Image::imageWithContentsOfFile((dir / "bad.png").string()), nullptr);
    EXPECT_EQ(Image::imageWithContentsOfFile((dir / "missing.png").string()), nullptr);
    EXPECT_EQ(Image::imageWithData(""), nullptr);
    EXPECT_EQ(Image::imageNamed(dir.string(), "../etc/passwd", 2), nullptr);
}

// PNGs and JPEGs are measured when made and decoded when their pixels are first read: damaged image
// data behind a sound header (flipped bytes in a PNG's data, a JPEG cut off in its scan) gives the
// header's size and transparent pixels, drawn or read, never a crash or a torn read.
TEST_F(ImageTest, DamagedImageDataGivesTransparentPixelsOfTheHeadersSize) {
    for (const std::string format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        const fs::path file = dir / ("sound." + format);
        writePicture(file, 40, 30, format.c_str());
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses stop this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string damaged = bytes;
        if (format == "png") {
            const auto data = bytes.find("IDAT");
            ASSERT_NE(data, std::string::npos);
            // Past the 4 letters of the chunk type and the 2 bytes of the zlib header, six bytes
            // of compressed data are inverted. The header chunk stays whole, so the size can still
            // be read.
            for (std::size_t i = data + 6; i < data + 12; ++i) damaged[i] = char(~damaged[i]);
        } else {
            const auto scan = bytes.find("\xFF\xDA");
            ASSERT_NE(scan, std::string::npos);
            // With three components the scan's marker and header take 14 bytes, so about 6 bytes
            // of coded pixels remain.
            damaged = bytes.substr(0, scan + 20);
        }

        auto image = Image::imageWithData(damaged);
        // Making the picture succeeds because only the header has been read; the damage shows at
        // the first decoding.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (Size{40, 30}));
        // Filled with a value other than zero, so the zeros below prove that the copy wrote every
        // byte.
        std::vector<std::uint8_t> words(40 * 30 * 4, 0xee);
        image->copyPremultipliedArgb(words.data(), 40 * 4);
        EXPECT_EQ(words, std::vector<std::uint8_t>(40 * 30 * 4, 0));
        // Read after drawing the same picture, so a failed decoding must leave it usable and give
        // the same blank pixels again.
        EXPECT_EQ(image->rgba(), std::vector<std::uint8_t>(40 * 30 * 4, 0));
        auto sound = Image::imageWithData(bytes);
        ASSERT_TRUE(sound);
        // The undamaged bytes give an opaque pixel, so the zeros above come from the damage and
        // not from the picture.
        EXPECT_EQ(sound->rgba()[3], 0xff);
    }
}

TEST_F(ImageTest, RetinaVariantsGivePointSizes) {
    writePicture(dir / "icon.png", 10, 10, "png");
    writePicture(dir / "icon@2x.png", 20, 20, "png");
    writePicture(dir / "only.png", 7, 7, "png");
    // Scale 2 picks the @2x file: 20 pixels at 2 per point are 10 points.
    auto hi = Image::imageNamed(dir.string(), "icon", 2);
    ASSERT_TRUE(hi);
    EXPECT_EQ(hi->scale(), 2.f);
    EXPECT_EQ(hi->pixelWidth(), 20);
    EXPECT_EQ(hi->size(), (Size{10, 10}));
    // The name may carry its extension, and scale 1 takes the plain file.
    EXPECT_EQ(Image::imageNamed(dir.string(), "icon.png", 1)->scale(), 1.f);
    // Without an @2x file the plain one is used at its own scale, so 7 pixels stay 7 points and
    // are not halved.
    EXPECT_EQ(Image::imageNamed(dir.string(), "only", 2)->size(), (Size{7, 7}));
    // Loaded by path, the file still takes its scale from the @2x in its name.
    EXPECT_EQ(Image::imageWithContentsOfFile((dir / "icon@2x.png").string())->size(), (Size{10, 10}));
}

TEST_F(ImageTest, CropAndCaps) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 0);
    px[(1 * 4 + 2) * 4] = 200;                  // pixel (2,1)
    auto img = Image::withPixels(4, 4, px, 2);  // 2x2 points
    // The rectangle is in points, so at scale 2 it starts at pixel (2,1). The 10 x 10 pixels asked
    // for are cut to the 2 x 3 that remain, and the marked pixel becomes the first.
    auto part = img->crop({1, 0.5f, 5, 5});     // clamped
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 2);
    EXPECT_EQ(part->pixelHeight(), 3);
    EXPECT_EQ(part->rgba()[0], 200);
    // Wholly outside the 2 x 2 points, so nothing is left to crop.
    EXPECT_EQ(img->crop({5, 5, 1, 1}), nullptr);
    // A left cap of 8 leaves one column to stretch, so the right cap is 20 - 8 - 1 = 11. A top cap
    // of 0 means no vertical caps: the bottom is 0 too, not 9.
    auto caps = Image::withPixels(20, 10, std::vector<std::uint8_t>(800), 1)->stretchableImage(8, 0);
    EXPECT_TRUE(caps->isResizable());
    EXPECT_EQ(caps->capInsets(), (EdgeInsets{0, 8, 0, 11}));
}
