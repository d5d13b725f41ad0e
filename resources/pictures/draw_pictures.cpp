// Draws the application's pictures: draw_pictures <list file> <output folder>.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>

#include "PictureShapes.h"

namespace {

struct Picture {
    std::string name;
    double width = 0, height = 0;
    std::string shape;
    std::vector<pictures::Rgb> colours;
};

bool draw(const Picture& p, int scale, const std::string& path) {
    int pw = int(std::lround(p.width * scale)), ph = int(std::lround(p.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    bool ok = pictures::drawShape(cr, p.shape, p.width, p.height, p.colours);
    cairo_destroy(cr);
    if (ok) ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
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
        for (int scale : {1, 2}) {
            std::string path = out + "/" + p.name + (scale == 2 ? "@2x" : "") + ".png";
            if (!draw(p, scale, path)) {
                std::fprintf(stderr, "%s:%d: cannot draw %s\n", argv[1], lineNumber, path.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
