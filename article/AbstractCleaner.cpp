#include "article/AbstractCleaner.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace paperlark {

namespace {

// A tag's name: letters and digits, parts joined by "-" (custom elements). A name with a namespace
// ("o:p", "st1:place", "w:sdt") is a word processor's own markup.
constexpr const char* kName = "[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*";
constexpr const char* kNamespacedName = "[A-Za-z][-A-Za-z0-9_.]*:[A-Za-z][-A-Za-z0-9_.]*";

// The elements that stand as blocks of their own: their opening tag starts a line, their end ends it.
constexpr const char* kBlocks =
    "address|article|aside|blockquote|caption|dd|details|dialog|div|dl|dt|fieldset|figcaption|figure|footer|"
    "form|h[1-6]|header|hr|li|main|nav|ol|p|pre|section|summary|table|tbody|td|tfoot|th|thead|tr|ul";

// Attribute names that may stand without a value ("<td nowrap>", "<input checked>"); a bare word after a
// tag's name that is not one of these makes the "<" the text's own ("a<b and c>d" compares quantities).
constexpr const char* kAttributes =
    "abbr|align|alt|async|autofocus|axis|bgcolor|border|cellpadding|cellspacing|char|charoff|checked|cite|class|"
    "clear|color|colspan|compact|datetime|defer|dir|disabled|face|frame|headers|height|hidden|href|hspace|id|"
    "lang|multiple|name|noshade|nowrap|open|readonly|rel|required|rev|rowspan|rules|scope|selected|size|span|"
    "src|start|style|summary|target|title|type|valign|value|vspace|width|xml:lang|xmlns(?::[A-Za-z]+)?|"
    "(?:data|aria)-[-A-Za-z0-9_]+";

std::string elementPattern(const std::string& names, const char* opening) {
    // A name, then attributes (name=value with or without quotes, an unquoted value running to the next
    // space or ">", or one of the names that stand alone), then an optional "/" and ">".
    const std::string valued = R"([A-Za-z_:][-A-Za-z0-9_:.]*\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'<>`]+))";
    const std::string bare = std::string("(?:") + kAttributes + ")(?![-A-Za-z0-9_:.=])";
    const std::string attribute = "(?:\\s+(?:" + valued + "|" + bare + "))";
    return std::string(opening) + "(?:" + names + ")(?![-A-Za-z0-9_:])" + attribute + "*\\s*/?>";
}

constexpr char kLineBreak = '\x01';
constexpr char kBlockEnd = '\x02';

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The named entities medical abstracts carry.
const std::pair<std::string_view, std::uint32_t> kNamedEntities[] = {
    {"lt", '<'},       {"gt", '>'},        {"amp", '&'},       {"quot", '"'},      {"apos", '\''},
    {"times", 0xD7},   {"divide", 0xF7},   {"plusmn", 0xB1},   {"le", 0x2264},     {"ge", 0x2265},
    {"ne", 0x2260},    {"asymp", 0x2248},  {"deg", 0xB0},      {"micro", 0xB5},    {"middot", 0xB7},
    {"ndash", 0x2013}, {"mdash", 0x2014},  {"hellip", 0x2026}, {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"copy", 0xA9},     {"reg", 0xAE},      {"trade", 0x2122},
    {"sup2", 0xB2},    {"sup3", 0xB3},     {"frac12", 0xBD},   {"permil", 0x2030}, {"alpha", 0x3B1},
    {"beta", 0x3B2},   {"gamma", 0x3B3},   {"delta", 0x3B4},   {"epsilon", 0x3B5}, {"kappa", 0x3BA},
    {"lambda", 0x3BB}, {"mu", 0x3BC},      {"pi", 0x3C0},      {"sigma", 0x3C3},   {"tau", 0x3C4},
    {"chi", 0x3C7},    {"omega", 0x3C9},   {"Delta", 0x394},   {"Sigma", 0x3A3},   {"Omega", 0x3A9},
    {"larr", 0x2190},  {"rarr", 0x2192},   {"uarr", 0x2191},   {"darr", 0x2193},   {"bull", 0x2022},
    {"prime", 0x2032}, {"infin", 0x221E},  {"minus", 0x2212},  {"sim", 0x223C},    {"ensp", 0x2002},
    {"emsp", 0x2003},  {"thinsp", 0x2009},
};

// "&name;", "&#NNN;" and "&#xHH;" become their characters; "&nbsp;" goes without a space; anything
// else that only looks like an entity stays as written.
std::string decodeEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string::npos;
        if (semicolon == std::string::npos || semicolon - i > 10 || semicolon == i + 1) {
            out += text[i++];
            continue;
        }
        const std::string_view name(text.data() + i + 1, semicolon - i - 1);
        bool decoded = false;
        if (name == "nbsp") {
            decoded = true;
        } else if (name[0] == '#') {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const std::string digits(name.substr(hex ? 2 : 1));
            const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                           : std::isdigit(static_cast<unsigned char>(c)) != 0;
            });
            const unsigned long code = valid ? std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
            // No control characters, halves of pairs or values beyond Unicode.
            if (valid && code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0x7F) {
                appendUtf8(out, static_cast<std::uint32_t>(code));
                decoded = true;
            }
        } else {
            for (const auto& [entity, code] : kNamedEntities) {
                if (entity == name) {
                    appendUtf8(out, code);
                    decoded = true;
                    break;
                }
            }
        }
        if (decoded) {
            i = semicolon + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Line breaks and the ends of paragraphs are line feeds; the start or the end of a block (a cell, an
// item, a division, a heading) ends the line unless the line has just ended, and the source's own spacing
// around it (the indentation and line breaks of the markup's layout) goes.
std::string resolveLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kLineBreak) {
            out += '\n';
        } else if (text[i] == kBlockEnd) {
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
            if (!out.empty() && out.back() != '\n') out += '\n';
            while (i + 1 < text.size() && std::string_view(" \t\r\n").find(text[i + 1]) != std::string_view::npos) ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string cleanMarkup(const std::string& piece) {
    static const platform::Regex comment("<!--[\\s\\S]*?-->");
    // A script's or a style sheet's content is no text of the abstract.
    static const platform::Regex code("<(script|style)(?:\\s[^<>]*)?>[\\s\\S]*?</\\1\\s*>", true);
    // A word processor's namespace declarations and conditional sections.
    static const platform::Regex processing("<\\?xml[^<>]*>|<!\\[[^<>]*\\]>", true);
    static const platform::Regex lineBreak(elementPattern("br", "<"), true);
    static const platform::Regex paragraphEnd("</p\\s*>", true);
    static const platform::Regex blockEnd("</(?:" + std::string(kBlocks) + ")\\s*>", true);
    static const platform::Regex blockStart(elementPattern(kBlocks, "<"), true);
    static const platform::Regex namespaced("</?" + std::string(kNamespacedName) + "(?:\\s[^<>]*)?>");
    static const platform::Regex opening(elementPattern(kName, "<"));
    static const platform::Regex closing("</" + std::string(kName) + "\\s*>");
    static const platform::Regex declaration("<![A-Za-z][^<>]*>");
    // The two marks stand for line ends until the markup is gone; the text's own copies of them (control
    // characters that show nothing) go first.
    std::string out = piece;
    std::erase_if(out, [](char c) { return c == kLineBreak || c == kBlockEnd; });
    out = comment.replaceAll(out, "");
    out = code.replaceAll(out, "");
    out = processing.replaceAll(out, "");
    out = lineBreak.replaceAll(out, std::string(1, kLineBreak));
    out = paragraphEnd.replaceAll(out, std::string(1, kLineBreak));
    out = blockEnd.replaceAll(out, std::string(1, kBlockEnd));
    // An item, a cell or a paragraph written without its end still starts a line of its own.
    out = blockStart.replaceAll(out, std::string(1, kBlockEnd));
    out = namespaced.replaceAll(out, "");
    out = opening.replaceAll(out, "");
    out = closing.replaceAll(out, "");
    out = declaration.replaceAll(out, "");
    return decodeEntities(resolveLineEnds(out));
}

std::string getStrFrom(const std::string& text, std::size_t start) {
    const std::size_t length = platform::utf16Length(text);
    std::string out;
    // A loop rather than recursion: a long abstract must not grow the stack.
    while (start < length) {
        const std::size_t take = std::min(kCleaningPiece, length - start);
        std::string piece = platform::utf16Substring(text, start, take);
        // utf16Substring leaves out a surrogate pair cut by the end: the next piece starts after
        // what this one really holds.
        const std::size_t held = platform::utf16Length(piece);
        out += cleanMarkup(piece);
        start += held == 0 ? 1 : held;  // a lone half pair is skipped
    }
    // A closing paragraph at the very end leaves no empty last line.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace paperlark
