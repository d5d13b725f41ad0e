#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/ui/tests/PngBytes.h"

// Pictures made in the test that announce sizes no decoder should take on: JPEGs (RGB and CMYK)
// written by libjpeg with their frame header rewritten, and GIFs written by hand.
namespace hostilepictures {

// A small JPEG in the given colour space (3 or 4 components), written by libjpeg.
inline std::string smallJpeg(J_COLOR_SPACE space, int components) {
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
inline std::string announcingJpeg(J_COLOR_SPACE space, int components, unsigned width, unsigned height) {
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

inline void putLittle(std::string& out, unsigned value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

// A GIF of the given screen with `frames` one-pixel frames.
inline std::string gif(unsigned width, unsigned height, int frames) {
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

struct Hostile {
    const char* name;
    std::string bytes;
};

// One picture of each kind announcing 30000 x 30000 pixels, and a PNG of 16000 x 16000 (a few hundred
// bytes each).
inline std::vector<Hostile> hugeAnnounced() {
    return {
        {"PNG of 30000 x 30000", pngtest::announcing(30000, 30000)},
        {"PNG of 16000 x 16000", pngtest::announcing(16000, 16000)},
        {"JPEG of 30000 x 30000", announcingJpeg(JCS_RGB, 3, 30000, 30000)},
        {"CMYK JPEG of 30000 x 30000", announcingJpeg(JCS_CMYK, 4, 30000, 30000)},
        {"GIF screen of 30000 x 30000", gif(30000, 30000, 1)},
    };
}

}  // namespace hostilepictures
