#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/TextRange.h"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace platform {

struct RegexMatch {
    TextRange range;                               // the whole match
    std::vector<std::optional<TextRange>> groups;  // capture groups 1..n; nullopt when a group took no part
    std::string text;                              // the matched text
    std::vector<std::string> groupTexts;           // "" for groups that took no part
};

// An ICU regular expression working on UTF-16. An invalid pattern gives an object that is not valid and
// matches nothing; nothing here throws. Copies share the compiled pattern; safe to use from any thread.
class Regex {
public:
    explicit Regex(std::string_view pattern, bool caseInsensitive = false);

    bool isValid() const { return pattern_ != nullptr; }
    bool matches(std::string_view text) const;  // the whole text
    bool find(std::string_view text) const;     // anywhere in the text
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Replaces every match; "$1" in the replacement stands for a group. An invalid regex or replacement
    // leaves the text unchanged.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    std::shared_ptr<const icu::RegexPattern> pattern_;
};

}  // namespace platform
