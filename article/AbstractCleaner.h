#pragma once

#include <string>

namespace paperlark {

// The abstract's HTML made plain, from UTF-16 position `start` to the end, cleaned in pieces of
// 2047 UTF-16 units. In each piece only real markup goes: a closing tag ("</" and a name), a tag whose
// name has a namespace ("<o:p>", "<st1:place ...>"), an opening tag (a "<" followed by a name, then
// what reads as its attributes, and ">"; a bare "<name>" whatever the name), a comment, and a script's
// or a style sheet's content; line-break tags and the ends of paragraphs become line feeds, and the start
// or the end of a block (a paragraph, a cell, a row, an item, a division, a section, a heading, a
// quotation) ends the line unless it has just ended; "&nbsp;" is dropped and every other character
// entity ("&lt;", "&amp;", "&#8804;", ...) becomes its character. Any other "<" or ">" is the text's own
// and stays ("P<0.05", "x<y and y>z", "a<b and c>d": a bare word that is no attribute name makes a "<b"
// text). Pieces are cleaned on their own, so a tag cut by a piece boundary stays as text; a piece never
// ends inside a surrogate pair.
std::string getStrFrom(const std::string& text, std::size_t start = 0);

// One piece's cleaning (markup, line breaks and entities), as getStrFrom applies it.
std::string cleanMarkup(const std::string& piece);

constexpr std::size_t kCleaningPiece = 2047;

}  // namespace paperlark
