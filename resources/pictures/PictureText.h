#pragma once

#include <string>

#include <cairo.h>

namespace pictures {

// The family of every picture's text: the application's own sans, which has the Chinese characters
// and the Latin letters alike.
constexpr const char* kTextFamily = "Noto Sans CJK SC";

// text in the current source colour, its inked part centred on (cx, cy), size in points. Drawn
// through pango, so characters the family lacks come from the system's other fonts.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold);

}  // namespace pictures
