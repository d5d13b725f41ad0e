/*
 * Prepares a fetched body for the page builder and measures how deeply its markup nests.
 * Conversion first settles the charset, from the header or else from a meta tag, then converts to
 * UTF-8, repairs what is still invalid, and wraps plain text or a picture in a small page. The
 * nesting count is a separate, single forward scan over tags that builds no tree, so its memory
 * use does not grow with the depth. The functions share no state.
 */
#include "platform/web/WebText.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

#include "platform/foundation/HtmlText.h"

namespace platform::WebText {

namespace {

// Works byte by byte, so the length and the offsets stay the same. The unsigned char parameter
// matters: a negative char passed to tolower is undefined behaviour.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Expects text already in lower case. After the word it skips blanks, equals signs and quotes,
// then takes letters, digits, '-' and '_': charset="gb2312" gives gb2312. The result is empty when
// the word is missing or no name follows it.
std::string charsetAfter(const std::string& text, std::size_t from) {
    std::size_t at = text.find("charset", from);
    if (at == std::string::npos) return {};
    at += 7;
    while (at < text.size() && (text[at] == ' ' || text[at] == '=' || text[at] == '"' || text[at] == '\'')) ++at;
    std::size_t end = at;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' || text[end] == '_'))
        ++end;
    return text.substr(at, end - at);
}

// The length is passed explicitly, so a zero byte inside the text counts as invalid and is
// replaced too, rather than ending the text early. GLib allocates the repaired copy, which is
// freed here.
std::string validUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    gchar* fixed = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

}  // namespace

// The header wins over the page. Only the first 2048 bytes are searched for a meta tag, so one
// further in has no effect.
std::string charset(const std::string& contentType, const std::string& body) {
    std::string fromHeader = charsetAfter(lower(contentType), 0);
    if (!fromHeader.empty()) return fromHeader;
    std::string head = lower(body.substr(0, 2048));
    std::size_t meta = head.find("<meta");
    while (meta != std::string::npos) {
        // A tag cut off by the end of the window is read as far as it goes. Meta tags without a
        // charset are passed over until one names it.
        std::size_t close = head.find('>', meta);
        std::string tag = head.substr(meta, close == std::string::npos ? std::string::npos : close - meta);
        std::string found = charsetAfter(tag, 0);
        if (!found.empty()) return found;
        meta = head.find("<meta", meta + 5);
    }
    return {};
}

std::string pageHTML(const std::string& body, const std::string& contentType, const std::string& url) {
    // Drops parameters, case and spaces before comparing: "Text/Plain; charset=gbk" becomes
    // "text/plain".
    std::string type = lower(contentType.substr(0, contentType.find(';')));
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    // The picture's bytes are not used; the page refers to the picture by its address instead.
    if (type.rfind("image/", 0) == 0) return "<html><body><img src=\"" + escapeHtml(url) + "\"></body></html>";
    std::string text = body;
    std::string cs = charset(contentType, body);
    if (!cs.empty() && cs != "utf-8" && cs != "utf8") {
        // GBK and GB2312 pages are common here; an unknown charset falls back to repaired UTF-8.
        std::string from = (cs == "gb2312" || cs == "gbk") ? "GB18030" : cs;
        gsize written = 0;
        // The result is null for bytes that are invalid in the source charset as well as for an
        // unknown one. The text then still holds the original bytes, and the repair below makes
        // them valid UTF-8.
        gchar* converted = g_convert_with_fallback(body.data(), gssize(body.size()), "UTF-8", from.c_str(), "?",
                                                   nullptr, &written, nullptr);
        if (converted) {
            text.assign(converted, written);
            g_free(converted);
        }
    }
    text = validUtf8(text);
    if (type == "text/plain") return "<html><body><pre>" + escapeHtml(text) + "</pre></body></html>";
    return text;
}

}  // namespace platform::WebText

namespace platform::WebText {

namespace {

bool isFlatElement(const std::string& name) {
    static const char* const names[] = {
        "area",   "base",  "br",    "col",      "embed",    "hr", "img", "input", "link", "meta", "param",
        "source", "track", "wbr",   "p",        "li",       "dt", "dd",  "tr",    "td",   "th",   "option",
        "thead",  "tbody", "tfoot", "colgroup", "optgroup", "rb", "rt",  "rp",    "html", "head", "body"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool isRawTextElement(const std::string& name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title";
}

// Leaves i on the first character after the name, where the caller goes on to look for the end of
// the tag.
std::string tagNameAt(const std::string& html, std::size_t& i) {
    std::string name;
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-')) {
        name += char(std::tolower(static_cast<unsigned char>(html[i])));
        ++i;
    }
    return name;
}

}  // namespace

// Counts open elements and remembers the highest count: in "<div><div><p><b>" the divs give 1 and
// 2, p is skipped, and b gives 3. With a stopAt of 2 the scan would end at the second div.
std::size_t nestingDepth(const std::string& html, std::size_t stopAt) {
    std::size_t depth = 0, deepest = 0, i = 0;
    const std::size_t n = html.size();
    while (i < n) {
        std::size_t lt = html.find('<', i);
        if (lt == std::string::npos || lt + 1 >= n) break;
        i = lt + 1;
        if (html.compare(lt, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", lt + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        bool closing = html[i] == '/';
        if (closing) ++i;
        // A '<' not followed by a letter, as in "a < b" or a doctype, is no tag. The position is
        // already past it, so the scan moves on.
        if (i >= n || !std::isalpha(static_cast<unsigned char>(html[i]))) continue;
        std::string name = tagNameAt(html, i);
        std::size_t gt = html.find('>', i);
        if (gt == std::string::npos) gt = n;
        bool selfClosing = gt > i && gt < n && html[gt - 1] == '/';
        i = gt == n ? n : gt + 1;
        if (closing) {
            // The depth is unsigned, so an end tag with nothing open must not lower it below zero,
            // where it would wrap to a huge number.
            if (!isFlatElement(name) && depth > 0) --depth;
            continue;
        }
        if (isRawTextElement(name)) {
            std::size_t end = html.find("</" + name, i);
            i = end == std::string::npos ? n : end;
            continue;
        }
        if (selfClosing || isFlatElement(name)) continue;
        deepest = std::max(deepest, ++depth);
        if (deepest >= stopAt) return deepest;
    }
    return deepest;
}

}  // namespace platform::WebText
