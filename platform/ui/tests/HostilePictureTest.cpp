// Pictures from outside that announce sizes no decoder should take on, or thousands of frames: each is
// generated here, refused from its header (or cut to its first frame), and never decoded whole.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/tests/PngBytes.h"

using namespace platform;

namespace {

// A small JPEG in the given colour space (3 or 4 components), written by libjpeg.
std::string smallJpeg(J_COLOR_SPACE space, int components) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(8 * std::size_t(components), 0x40);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// The JPEG with its frame header rewritten to announce width x height.
std::string announcingJpeg(J_COLOR_SPACE space, int components, unsigned width, unsigned height) {
    std::string jpeg = smallJpeg(space, components);
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (std::uint8_t(jpeg[i]) == 0xFF && (std::uint8_t(jpeg[i + 1]) == 0xC0 || std::uint8_t(jpeg[i + 1]) == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

void putLittle(std::string& out, unsigned value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

// A GIF of the given screen with `frames` one-pixel frames.
std::string gif(unsigned width, unsigned height, int frames) {
    std::string out = "GIF89a";
    putLittle(out, width);
    putLittle(out, height);
    out += std::string("\x80\x00\x00", 3);              // two global colours
    out += std::string("\xff\x00\x00\x00\x00\xff", 6);  // red, blue
    for (int i = 0; i < frames; ++i) {
        out += std::string("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);  // 0.1 s
        out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        out += std::string("\x02\x02\x44\x01\x00", 5);
    }
    return out + char(0x3B);
}

}  // namespace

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
