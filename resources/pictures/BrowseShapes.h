#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "PictureShapes.h"

namespace pictures {

// The list pictures of the browsing screens: favourite and comment marks, the full-text mark, the
// "more" bar, the opened new journal's pin and the bar buttons (the edit button's bin and check). Returns false for a
// shape it does not know.
bool drawBrowseShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours);

}  // namespace pictures
