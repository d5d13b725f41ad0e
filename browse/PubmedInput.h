#pragma once

#include <string>

namespace paperlark {

// Whether text may go to the PubMed search: empty, or only ASCII letters and digits, the space, the
// characters - . _ ? , ' + & % $ = ~ * / ! ( ) : @, the double quote, the backslash and "÷".
// (Kept apart from the screens: the regular expressions' text ranges clash with the text fields'.)
bool isPubmedInput(const std::string& text);

}  // namespace paperlark
