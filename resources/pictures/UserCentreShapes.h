#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "PictureShapes.h"

namespace pictures {

// The user centre's pictures: the activation header (a code arriving by SMS), the single-sign-on
// header (an account already signed in on a phone) and the picker's search field. Returns false for a
// shape it does not know.
bool drawUserCentreShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours);

}  // namespace pictures
