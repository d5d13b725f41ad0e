#pragma once

#include <string>
#include <string_view>

namespace paperlark {

// The input checks of the account and identity screens. Each checks the whole text.
namespace InputRules {

// Exactly 11 ASCII digits.
bool isPhoneNumber(std::string_view text);
// Exactly 6 ASCII digits.
bool isSMSCode(std::string_view text);
// 6 to 32 ASCII letters or digits.
bool isPassword(std::string_view text);
// A word, "@", a word, any character and a word somewhere in the text: the account reads as an e-mail
// address (it only chooses a form, so it need not cover the whole text).
bool looksLikeEmail(std::string_view text);
// Without the blanks at both ends (ASCII white space, no-break and ideographic spaces).
std::string trimmed(std::string_view text);
// At least two characters, every one from U+4E00 to U+9FA5.
bool isChineseName(std::string_view text);
// Number of characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace InputRules

}  // namespace paperlark
