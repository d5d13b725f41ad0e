/*
 * Turns the suggestion text of a search reply into a panel of tappable words. The text is read
 * from the reply, split into words, measured into button frames and then built into views. Words
 * and frames are matched by position, so both must come from the same list. Nothing is kept
 * between calls.
 */
#include "browse/SearchSuggestions.h"

#include "browse/NTButton.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

std::vector<std::string> SearchSuggestions::words(const std::string& word) {
    std::vector<std::string> out;
    // Length counts UTF-16 units: "a;ab;abc" gives "ab" and "abc", and empty parts between
    // separators drop out.
    for (auto& part : split(word, ";"))
        if (utf16Length(part) >= 2) out.push_back(part);
    return out;
}

SearchSuggestions::Layout SearchSuggestions::layout(const std::vector<std::string>& words, float screenWidth) {
    Layout layout;
    const Font font = Font::systemFontOfSize(14);
    float x = 150, y = 7;
    for (const auto& word : words) {
        const float width = TextMetrics::sizeWithFont(word, font, {0, 20}, LineBreakMode::WordWrap).width;
        // With a 320 wide screen the limit is 305. Three words 60 wide make 70 wide buttons: the
        // first two start at 150 and 220, the third would end at 360 and goes to x 150, y 40.
        if (x + width + 10 > screenWidth - 15) {
            y += 33;
            x = 150;
        }
        layout.buttons.push_back({x, y, width + 10, 26});
        x += width + 10;
    }
    // Buttons are 26 high, so 4 stay free below the last line: one line gives 37, two give 70. No
    // words also gives 37.
    layout.height = y + 30;
    return layout;
}

std::optional<std::string> SearchSuggestions::text(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const auto found = reply.find("word");
    if (found == reply.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::shared_ptr<View> SearchSuggestions::panel(const std::string& word, float W, const std::weak_ptr<void>& owner,
                                               const std::function<void(const std::string& word)>& search) {
    const auto shown = words(word);
    const auto placed = layout(shown, W);
    auto panel = View::create({0, 0, W, placed.height});
    panel->setBackgroundColor(colorWithHexString("#F3F3F3"));
    auto hint = Label::create({15, 10, 130, 20});
    hint->setText(kLabel);
    hint->setFont(Font::systemFontOfSize(15));
    hint->setBackgroundColor(Color::clear());
    panel->addSubview(hint);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto button = NTButton::buttonWithType();
        button->setKeyWord(shown[i]);
        button->setFrame(placed.buttons[i]);
        button->layer()->setCornerRadius(4);
        button->layer()->setMasksToBounds(true);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(colorWithHexString("#DDDDDD"));
        button->setBackgroundColor(colorWithHexString("#FFFFFF"));
        button->setTitle(shown[i], StateNormal);
        button->setTitleColor(Color::black(), StateNormal);
        button->setTitleFont(Font::systemFontOfSize(14));
        // The button stores this handler, so a strong capture would make the button own itself and
        // never be freed.
        std::weak_ptr<NTButton> weakButton = button;
        button->addHandler(
            owner,
            [search, weakButton](Control&) {
                if (auto pressed = weakButton.lock()) search(pressed->keyWord());
            },
            TouchUpInside);
        panel->addSubview(button);
    }
    // The line lies inside the panel's last half point, so it adds nothing to the height.
    auto line = View::create({0, placed.height - 0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    panel->addSubview(line);
    return panel;
}

}  // namespace paperlark
