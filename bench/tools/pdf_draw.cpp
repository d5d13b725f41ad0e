// Draws one page of a PDF with the page-view kit into a PNG, as a whole process, for comparing with
// other programs that do the same: pdf_draw_mupdf|pdf_draw_poppler FILE PAGE WIDTH HEIGHT OUT.PNG (the
// page fitted into WIDTH x HEIGHT pixels). Each build of the program draws with one library. The PNG is
// written as mutool writes its own (rows unfiltered, zlib's default level), so that the two programs
// differ in drawing the page, not in compressing the picture.
#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pdf/PdfEngine.h"
#include "platform/pdf/PdfFile.h"

#ifdef PAPERLARK_PDF_DRAW_MUPDF_ONLY
// This build links MuPDF alone; poppler's library is the other build's.
namespace platform {
std::unique_ptr<PdfEngine> openPopplerEngine(const std::string&, const std::string&) {
    return nullptr;
}
}  // namespace platform
#endif

namespace {

bool writePng(cairo_surface_t* surface, const char* path) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    std::vector<png_byte> row(std::size_t(w) * 3);
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
            for (int x = 0; x < w; ++x) {
                row[std::size_t(x) * 3] = png_byte(pixels[x] >> 16);
                row[std::size_t(x) * 3 + 1] = png_byte(pixels[x] >> 8);
                row[std::size_t(x) * 3 + 2] = png_byte(pixels[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s FILE PAGE WIDTH HEIGHT OUT.PNG\n", argv[0]);
        return 2;
    }
    auto file = platform::PdfFile::open(argv[1]);
    const int page = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (!file || w < 1 || h < 1 || w > 20000 || h > 20000) return 1;
    const platform::Rect fit = platform::PdfFile::fitRect(file->pageSize(page), {0, 0, float(w), float(h)});
    if (fit.isEmpty()) return 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(fit.width()), int(fit.height()));
    cairo_t* cr = cairo_create(surface);
    const bool drawn = file->render(cr, page, {0, 0, fit.width(), fit.height()});
    cairo_destroy(cr);
    const bool written = drawn && writePng(surface, argv[5]);
    cairo_surface_destroy(surface);
    return written ? 0 : 1;
}
