#include "article/AbstractCleaner.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace paperlark {

namespace {

std::string cleanPiece(const std::string& piece) {
    static const platform::Regex picture("<strong[^>]+src='([^>]+)'[^>]*>");
    // Only a "<" that opens a tag starts one: the text's own "<" and ">" ("P<0.05", "P>0.05") are
    // findings and stay.
    static const platform::Regex tag("<[A-Za-z/!][^>]*>");
    std::string out = platform::replaceAll(piece, "<br>", "\n");
    out = picture.replaceAll(out, "");
    out = tag.replaceAll(out, "");
    return platform::replaceAll(out, "&nbsp;", "");
}

}  // namespace

std::string getStrFrom(const std::string& text, std::size_t start) {
    const std::size_t length = platform::utf16Length(text);
    std::string out;
    // A loop rather than recursion: a long abstract must not grow the stack.
    while (true) {
        if (start >= length) return out;
        const std::size_t take = std::min(kCleaningPiece, length - start);
        std::string piece = platform::utf16Substring(text, start, take);
        // utf16Substring leaves out a surrogate pair cut by the end: the next piece starts after
        // what this one really holds.
        const std::size_t held = platform::utf16Length(piece);
        out += cleanPiece(piece);
        if (held == 0) {
            start += 1;  // a lone half pair: skip it
            continue;
        }
        start += held;
        if (start >= length) return out;
    }
}

}  // namespace paperlark
