#pragma once

#include <string>
#include <vector>

#include <cairo.h>

namespace pictures {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// "#RRGGBB"; black when malformed.
Rgb parseColour(const std::string& text);

// Draws shape into a w x h point area of cr (already scaled to the output's pixels). Returns false
// for an unknown shape.
bool drawShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours);

}  // namespace pictures
