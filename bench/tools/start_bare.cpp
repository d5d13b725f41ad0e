// The bare floor of a start: a program that loads only what drawing the first frame of a later start
// needs (cairo, and libpng to read the picture) and draws that frame as the application does: the kept
// launch picture (Caches/Picture/0.png in the sandbox) read with libpng's simplified reader, scaled
// over the window and the status bar's 20 points below, at two pixels a point. It then notes when the
// frame was drawn as the application does (see app/program/main.cpp, --frame-times). Without a kept
// picture it fails: the shipped one is a JPEG, which this floor does not load.
#include <cairo.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--sandbox" || std::string(argv[3]) != "--frame-times") {
        std::cerr << "usage: start_bare --sandbox DIR --frame-times FILE\n";
        return 2;
    }
    std::ifstream in(std::string(argv[2]) + "/Library/Caches/Picture/0.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::cerr << "start_bare: no kept launch picture\n";
        return 1;
    }
    // Cairo's pixels in memory order; an opaque picture needs no premultiplying.
    png.format = PNG_FORMAT_BGRA;
    const int width = int(png.width), height = int(png.height);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    std::vector<std::uint8_t> pixels(std::size_t(stride) * std::size_t(height));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), stride, nullptr)) {
        std::cerr << "start_bare: the kept launch picture cannot be read\n";
        return 1;
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        if (alpha == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) pixels[i + c] = std::uint8_t((pixels[i + c] * alpha + 127) / 255);
    }
    cairo_surface_t* picture =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, stride);

    // The screen's points (Screen.cpp's tall screen), the picture's view 20 points taller.
    constexpr double kWidth = 320, kHeight = 568, kPictureHeight = kHeight + 20, kScale = 2;
    cairo_surface_t* frame =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    cairo_t* cr = cairo_create(frame);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, kWidth, kPictureHeight);
    cairo_clip(cr);
    cairo_scale(cr, kWidth / width, kPictureHeight / height);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_surface_flush(frame);
    cairo_destroy(cr);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::ofstream(argv[4], std::ios::app)
        << "launch " << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
    cairo_surface_destroy(frame);
    cairo_surface_destroy(picture);
    return 0;
}
