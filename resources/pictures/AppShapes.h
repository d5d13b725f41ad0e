#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "PictureShapes.h"

namespace pictures {

// The application frame's pictures: bar headers, tab icons, the launch picture, plain fills.
// Returns false for a shape it does not know.
bool drawAppShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours);

}  // namespace pictures
