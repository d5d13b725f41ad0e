/*
 * Text helpers for UTF-8, URL escaping and plain string work, with no state kept between calls.
 * Validation, UTF-16 counting and trimming all step through the text with nextCodePoint(), which
 * turns malformed bytes into U+FFFD one at a time instead of failing. The query functions build on
 * the percent escaping and on split(), while case changes touch ASCII letters only.
 */
#include "platform/foundation/Text.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool isUnreserved(unsigned char c) {
    // Spelled-out ASCII ranges keep the result independent of the locale, which isalnum would not.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Lets unescape() test both digits before it uses them.
    return -1;
}

bool isSpaceOrNewline(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // The range stops before the zero-width space U+200B, so trim() keeps that one.
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string unescape(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A "%" without two hex digits after it stays as it is: "100%" and "%zz" come out
        // unchanged, "%41" becomes "A".
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// Needs pos < text.size(). Moves pos on by at least one byte whatever it finds, so loops over a
// text end.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    // 0xC0 and 0xC1 could only start overlong forms, so they fall to the last branch with stray
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        ++pos;
        return kReplacement;
    }
    // The last byte needed is at pos + extra, which must lie inside the text.
    if (pos + extra >= text.size()) {  // cut short
        ++pos;
        return kReplacement;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        unsigned char c = byte(pos + k);
        if (!isContinuation(c) || (k == 1 && (c < low || c > high))) {
            // Skips the lead byte alone, so the bytes after it are read afresh: E2 41 42 gives
            // U+FFFD, "A", "B".
            ++pos;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 2, then 130, then 8364, which is
        // U+20AC.
        value = (value << 6) | (c & 0x3F);
    }
    pos += extra + 1;
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past the Unicode range have no UTF-8 form; writing them raw would give
    // text that isValidUtf8() rejects.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9, for example, becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t c = nextCodePoint(text, pos);
        // A genuine U+FFFD takes three bytes; a replacement for a bad byte takes one.
        if (c == kReplacement && pos - start == 1) return false;
    }
    return true;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    // Characters above U+FFFF take a surrogate pair, so U+1F600 counts two; a malformed byte
    // counts one.
    for (std::size_t pos = 0; pos < text.size();) units += nextCodePoint(text, pos) > 0xFFFF ? 2 : 1;
    return units;
}

std::string utf16Substring(std::string_view text, std::size_t start, std::size_t length) {
    std::string out;
    std::size_t unit = 0;
    // Keeps a huge length, such as npos for "to the end", from wrapping around.
    std::size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;
    for (std::size_t pos = 0; pos < text.size() && unit < end;) {
        std::size_t from = pos;
        char32_t c = nextCodePoint(text, pos);
        std::size_t width = c > 0xFFFF ? 2 : 1;
        // A pair that either edge would cut in half is left out whole. With "a", U+1F600, "b",
        // start 2 and length 2 give just "b". The original bytes are copied, so malformed ones
        // pass through unchanged.
        if (unit >= start && unit + width <= end) out.append(text.substr(from, pos - from));
        unit += width;
    }
    return out;
}

std::string percentEscape(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 up.
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

std::string percentUnescape(std::string_view text) {
    // "+" stays a plus here; it means a space only in parseQuery().
    return unescape(text, false);
}

std::string formEncode(const QueryItems& items) {
    std::string out;
    for (const auto& [name, value] : items) {
        if (!out.empty()) out.push_back('&');
        // A space goes out as "%20" and a plus as "%2B", so parseQuery() reads both back
        // correctly.
        out += percentEscape(name);
        out.push_back('=');
        out += percentEscape(value);
    }
    return out;
}

QueryItems parseQuery(std::string_view query) {
    QueryItems items;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    // Splitting comes before unescaping, so an escaped "&" or "=" stays part of its name or value.
    for (const auto& piece : split(query, "&")) {
        if (piece.empty()) continue;
        // The first "=" divides the piece: "a=b=c" gives the name "a" and the value "b=c".
        auto eq = piece.find('=');
        if (eq == std::string::npos) {
            items.emplace_back(unescape(piece, true), std::string());
        } else {
            items.emplace_back(unescape(std::string_view(piece).substr(0, eq), true),
                               unescape(std::string_view(piece).substr(eq + 1), true));
        }
    }
    return items;
}

std::string trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!isSpaceOrNewline(nextCodePoint(text, next))) break;
        begin = next;
    }
    // UTF-8 is decoded forwards only, so end is moved past each character that is not a space, and
    // whatever follows the last one drops off.
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        if (!isSpaceOrNewline(nextCodePoint(text, pos))) end = pos;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string toLower(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte characters are all 0x80 or above, so they are left alone.
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    // find() matches an empty separator at every position, so the loop below would never end.
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        auto found = text.find(separator, start);
        if (found == std::string_view::npos) {
            // The rest is added even when empty: "a," split at "," gives "a" and "", and an empty
            // text gives one empty piece.
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Going by index, not by whether out is empty, keeps the separator after an empty first
        // piece.
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        out += text.substr(start, found - start);
        out += to;
        // Continues behind the match in the source, so inserted text is not searched again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        start = found + from.size();
    }
    out += text.substr(start);
    return out;
}

}  // namespace platform
