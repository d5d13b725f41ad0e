// Draws one page of a PDF with the page-view kit into a PNG, as a whole process, for comparing with
// other programs that do the same: pdf_draw FILE PAGE WIDTH HEIGHT OUT.PNG [mupdf|poppler] (the page
// fitted into WIDTH x HEIGHT pixels, drawn by the build's default library or the one named).
#include <cairo.h>

#include <cstdio>
#include <string>

#include "platform/pdf/PdfFile.h"

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: pdf_draw FILE PAGE WIDTH HEIGHT OUT.PNG [mupdf|poppler]\n");
        return 2;
    }
    auto file = platform::PdfFile::openWithEngine(argc == 7 ? argv[6] : platform::PdfFile::defaultEngine(), argv[1]);
    const int page = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (!file || w < 1 || h < 1 || w > 20000 || h > 20000) return 1;
    const platform::Rect fit = platform::PdfFile::fitRect(file->pageSize(page), {0, 0, float(w), float(h)});
    if (fit.isEmpty()) return 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(fit.width()), int(fit.height()));
    cairo_t* cr = cairo_create(surface);
    const bool drawn = file->render(cr, page, {0, 0, fit.width(), fit.height()});
    cairo_destroy(cr);
    const bool written = drawn && cairo_surface_write_to_png(surface, argv[5]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? 0 : 1;
}
