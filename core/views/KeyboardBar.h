#pragma once

#include <functional>

#include "platform/ui/TextField.h"

namespace paperlark {

// Gives a single-line field a 5-point inner margin on the left and, above the keyboard, a clear bar
// 40 points high whose one button ("downKeyboardButton.png", 50 by 40 at the screen's right) puts
// the keyboard away.
class KeyboardBar {
public:
    static constexpr float kMargin = 5;
    static constexpr float kBarHeight = 40;
    static constexpr const char* kButtonPicture = "downKeyboardButton.png";
    // The keyboard the bar sits on: no keyboard is drawn, the bar shows where its top would be.
    static constexpr float kKeyboardHeight = 216;

    // The button calls hide when given, else the field gives up input focus. While the field edits,
    // the bar is shown in its window just above where the keyboard would be.
    static void install(platform::TextField& field, std::function<void()> hide = {});
};

}  // namespace paperlark
