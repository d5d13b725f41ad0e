#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "PictureShapes.h"

namespace pictures {

// The article page's pictures: toolbar and panel symbols, the audio player, the picture badges,
// the video and link buttons. Shapes start with "article-"; false for any other.
bool drawArticleShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours);

}  // namespace pictures
