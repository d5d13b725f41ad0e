#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace paperlark {

// The suggestion panel above a scope's rows: the words the service suggests instead of the text searched
// ("您是不是想搜索："), each a button that searches it.
struct SearchSuggestions {
    static constexpr const char* kLabel = "您是不是想搜索：";

    // The suggested words worth a button: the parts of `word` (split at ";") of two or more characters.
    static std::vector<std::string> words(const std::string& word);
    // Where the buttons go (left to right from x 150, a new line 33 lower when one would end past
    // screen width - 15) and the panel's height.
    struct Layout {
        std::vector<platform::Rect> buttons;
        float height = 0;
    };
    static Layout layout(const std::vector<std::string>& words, float screenWidth);
    // A reply's `word` when it is a text (possibly empty); nullopt when missing or not a text.
    static std::optional<std::string> text(const platform::Json& reply);

    // The panel for a `word` text, as wide as the screen; a tap on a word's button hands the word to
    // search while owner lives.
    static std::shared_ptr<platform::View> panel(const std::string& word, float screenWidth,
                                                 const std::weak_ptr<void>& owner,
                                                 const std::function<void(const std::string& word)>& search);
};

}  // namespace paperlark
