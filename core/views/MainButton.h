#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace paperlark {

// The application's main button: the red picture behind a white title, a darker red one while pressed.

// The state in which a main button shows its darker picture; None keeps the red one throughout.
enum class MainButtonPressed { Selected, Highlighted, None };

// The main button's picture stretched with caps of `cap` points (5 keeps its rounded corners whole on
// the wide bars); null when the picture is missing.
std::shared_ptr<const platform::Image> mainButtonPicture(int cap = 2);

// Gives `button` the main look: the picture behind it, the darker one in the `pressed` state and a
// white title.
void applyMainButtonLook(platform::Button& button, MainButtonPressed pressed = MainButtonPressed::Selected,
                         int cap = 2);

}  // namespace paperlark
