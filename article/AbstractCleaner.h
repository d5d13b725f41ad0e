#pragma once

#include <string>

namespace paperlark {

// The abstract's HTML made plain, from UTF-16 position `start` to the end, cleaned in pieces of
// 2047 UTF-16 units. In each piece only real markup goes: an element's opening tag (a "<" followed by
// the name of an HTML element, its attributes and ">"), a closing tag ("</" and an element name) and a
// comment; line-break tags and the ends of paragraphs become line feeds; "&nbsp;" is dropped and every
// other character entity ("&lt;", "&amp;", "&#8804;", ...) becomes its character. Any other "<" or ">"
// is the text's own and stays ("P<0.05", "x<y and y>z"). Pieces are cleaned on their own, so a tag
// cut by a piece boundary stays as text; a piece never ends inside a surrogate pair.
std::string getStrFrom(const std::string& text, std::size_t start = 0);

// One piece's cleaning (markup, line breaks and entities), as getStrFrom applies it.
std::string cleanMarkup(const std::string& piece);

constexpr std::size_t kCleaningPiece = 2047;

}  // namespace paperlark
