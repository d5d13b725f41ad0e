#pragma once

#include <memory>
#include <string>

namespace platform {

class View;

// Keyboard to the first responder of the window: typed text is inserted, backspace deletes, return
// presses the text field's return key (a new line in a text view).
class HostKeyboard {
public:
    explicit HostKeyboard(std::weak_ptr<View> window) : window_(std::move(window)) {}

    // Returns whether a text input took it.
    bool typeText(const std::string& text);
    bool backspace();
    bool returnKey();

private:
    std::weak_ptr<View> window_;
};

}  // namespace platform
