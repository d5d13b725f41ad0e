#pragma once

#include <functional>

#include "platform/ui/TextField.h"

namespace paperlark {

// Gives a single-line field a 5-point inner margin on the left and a clear bar 40 points high whose
// one button ("downKeyboardButton.png", 50 by 40 at the screen's right) puts the keyboard away. Only
// the button takes touches: what shows through the bar stays tappable.
class KeyboardBar {
public:
    static constexpr float kMargin = 5;
    static constexpr float kBarHeight = 40;
    static constexpr const char* kButtonPicture = "downKeyboardButton.png";
    // The button calls hide when given, else the field gives up input focus. The platform shows the bar
    // along the window's bottom edge while the field edits (the desktop draws no keyboard there).
    static void install(platform::TextField& field, std::function<void()> hide = {});
    // The bar alone, its button calling hide: a field's input accessory bar.
    static std::shared_ptr<platform::View> bar(std::function<void()> hide);
};

}  // namespace paperlark
