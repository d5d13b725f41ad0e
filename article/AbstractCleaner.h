#pragma once

#include <string>

namespace paperlark {

// The abstract's HTML made plain, from UTF-16 position `start` to the end, cleaned in pieces of
// 2047 UTF-16 units: in each piece "<br>" becomes a line feed, pictures in "<strong ... src='...'>"
// go, every other tag (a "<" followed by a letter, "/" or "!" up to the next ">") goes and "&nbsp;" is
// dropped; any other "<" or ">" is the text's own and stays. Pieces are cleaned on their own, so a tag cut by
// a piece boundary stays as text; a piece never ends inside a surrogate pair.
std::string getStrFrom(const std::string& text, std::size_t start = 0);

constexpr std::size_t kCleaningPiece = 2047;

}  // namespace paperlark
