/*
 * Runs regular expressions through ICU on UTF-8 text. Input is converted to an ICU string, matched
 * there, and the pieces found are converted back. The compiled pattern is shared and left
 * unchanged, while each search creates a matcher of its own to hold the position. Failures are not
 * reported: a bad pattern or an ICU error looks like no match, or like unchanged text when
 * replacing.
 */
#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/foundation/IcuText.h"

namespace platform {

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Call it just after a successful find(), since it reads the matcher's current position. Ranges
// count UTF-16 units of the ICU string, not UTF-8 bytes: a match after one emoji outside the basic
// plane starts at 2, not 4.
std::optional<RegexMatch> currentMatch(icu::RegexMatcher& matcher, const icu::UnicodeString& input) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t start = matcher.start(status);
    int32_t end = matcher.end(status);
    if (U_FAILURE(status)) return std::nullopt;
    RegexMatch match;
    match.range = {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
    match.text = toUtf8(input.tempSubStringBetween(start, end));
    for (int32_t g = 1; g <= matcher.groupCount(); ++g) {
        // ICU calls do nothing once status holds an error, so it is cleared to keep one failing
        // group from spoiling the next.
        status = U_ZERO_ERROR;
        int32_t gs = matcher.start(g, status);
        int32_t ge = matcher.end(g, status);
        // A group that took no part in the match starts at -1. For (a)|(b) on "b", group 1 gets
        // nullopt and an empty text, and group 2 the range {0, 1}. Both lists grow together, so an
        // index fits either.
        if (U_FAILURE(status) || gs < 0) {
            match.groups.emplace_back(std::nullopt);
            match.groupTexts.emplace_back();
        } else {
            match.groups.emplace_back(TextRange{static_cast<std::size_t>(gs), static_cast<std::size_t>(ge - gs)});
            match.groupTexts.push_back(toUtf8(input.tempSubStringBetween(gs, ge)));
        }
    }
    return match;
}

}  // namespace

Regex::Regex(std::string_view pattern, bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::shared_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        toUnicode(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    // After a failed compile pattern_ stays null, which the other methods test before they search.
    if (U_SUCCESS(status) && compiled) pattern_ = std::move(compiled);
}

bool Regex::matches(std::string_view text) const {
    if (!pattern_) return false;
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    // The matcher refers to input without copying it, so input has to be a local that outlives the
    // matcher. The other searches depend on this too.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return false;
    // The whole text must match: ab+ fails here on "xabb", although find() succeeds.
    bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

bool Regex::find(std::string_view text) const {
    return firstMatch(text).has_value();
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    if (!pattern_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return currentMatch(*matcher, input);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    std::vector<RegexMatch> result;
    if (!pattern_) return result;
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return result;
    // Every find() goes on from the end of the last match, so matches do not overlap: aa on "aaaa"
    // gives two. After an empty match ICU moves ahead itself, so the loop ends.
    while (matcher->find(status) && U_SUCCESS(status)) {
        if (auto match = currentMatch(*matcher, input)) result.push_back(std::move(*match));
    }
    return result;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!pattern_) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return std::string(text);
    // The replacement is a template in which $1 stands for group 1 and a backslash makes the next
    // character literal. Naming a group that the pattern lacks is an ICU error, and the text comes
    // back unchanged.
    icu::UnicodeString output = matcher->replaceAll(toUnicode(replacement), status);
    if (U_FAILURE(status)) return std::string(text);
    return toUtf8(output);
}

}  // namespace platform
