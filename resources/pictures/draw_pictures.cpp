// Draws the application's pictures: draw_pictures <list file> <output folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "PictureShapes.h"

namespace {

struct Picture {
    std::string name;
    double width = 0, height = 0;
    std::string shape;
    std::vector<pictures::Rgb> colours;
};

// cairo's premultiplied ARGB as a JPEG file (JPEG has no transparency: pictures drawn for it are opaque).
bool writeJpeg(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    if (!pixbuf) return false;
    guchar* out = gdk_pixbuf_get_pixels(pixbuf);
    const int outStride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t argb = row[x];
            guchar* px = out + y * outStride + x * 3;
            px[0] = guchar((argb >> 16) & 0xFF);
            px[1] = guchar((argb >> 8) & 0xFF);
            px[2] = guchar(argb & 0xFF);
        }
    }
    const bool ok = gdk_pixbuf_save(pixbuf, path.c_str(), "jpeg", nullptr, "quality", "92", nullptr);
    g_object_unref(pixbuf);
    return ok;
}

bool draw(const Picture& p, int scale, const std::string& path, bool jpeg) {
    int pw = int(std::lround(p.width * scale)), ph = int(std::lround(p.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    bool ok = pictures::drawShape(cr, p.shape, p.width, p.height, p.colours);
    cairo_destroy(cr);
    if (ok)
        ok =
            jpeg ? writeJpeg(surface, path) : cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pictures.list> <output folder>\n", argv[0]);
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string out = argv[2];
    std::string line;
    int lineNumber = 0, failures = 0;
    while (std::getline(list, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#' || line[0] == ' ' || line[0] == '\t') continue;
        std::istringstream fields(line);
        Picture p;
        if (!(fields >> p.name >> p.width >> p.height >> p.shape) || p.width <= 0 || p.height <= 0) {
            std::fprintf(stderr, "%s:%d: malformed line\n", argv[1], lineNumber);
            ++failures;
            continue;
        }
        for (std::string colour; fields >> colour;) p.colours.push_back(pictures::parseColour(colour));
        // A name ending in ".jpg" is written as JPEG under that name; any other name gets ".png". A name
        // ending in ".gif" keeps that name but holds PNG data: the picture loader reads a file by its
        // content, and nothing here writes GIF.
        std::string stem = p.name, extension = ".png";
        const bool jpeg = stem.size() > 4 && stem.ends_with(".jpg");
        if (jpeg || (stem.size() > 4 && stem.ends_with(".gif"))) {
            extension = stem.substr(stem.size() - 4);
            stem.resize(stem.size() - 4);
        }
        for (int scale : {1, 2}) {
            std::string path = out + "/" + stem + (scale == 2 ? "@2x" : "") + extension;
            if (!draw(p, scale, path, jpeg)) {
                std::fprintf(stderr, "%s:%d: cannot draw %s\n", argv[1], lineNumber, path.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

// The font libraries keep process-wide caches until exit; under the leak checker they are not leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfreetype.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}
