#include "core/views/MainButton.h"

#include "core/views/ViewEnvironment.h"

namespace paperlark {

using namespace platform;

namespace {

std::shared_ptr<const Image> stretched(const char* name, int cap) {
    auto image = ViewEnvironment::imageNamed(name);
    return image ? std::shared_ptr<const Image>(image->stretchableImage(cap, cap)) : nullptr;
}

}  // namespace

std::shared_ptr<const Image> mainButtonPicture(int cap) {
    return stretched("btn_bg_p_2.png", cap);
}

void applyMainButtonLook(Button& button, MainButtonPressed pressed, int cap) {
    // A missing picture leaves its state alone, so a missing darker one falls back to the red one.
    if (auto normal = mainButtonPicture(cap)) button.setBackgroundImage(normal, StateNormal);
    if (pressed != MainButtonPressed::None)
        if (auto darker = stretched("btn_bg_n_2.png", cap))
            button.setBackgroundImage(darker,
                                      pressed == MainButtonPressed::Selected ? StateSelected : StateHighlighted);
    button.setTitleColor(Color::white(), StateNormal);
}

}  // namespace paperlark
