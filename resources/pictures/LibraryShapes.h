#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "PictureShapes.h"

namespace pictures {

// The library's pictures: help pictures that explain a screen or a gesture, the keyword pop-up's menu
// buttons, the favourites' edit pair and row background, the collection card's first picture, the
// empty collection, the "new" sign, the discipline tiles' pictograms, the keyword rows' key and arrow and
// the rate prompt's picture. Returns false for a shape it does not know.
bool drawLibraryShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours);

}  // namespace pictures
