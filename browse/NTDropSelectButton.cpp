/*
 * Creates the button through a local subclass, because make_shared can't call the protected
 * constructor.
 */
#include "browse/NTDropSelectButton.h"

namespace paperlark {

std::shared_ptr<NTDropSelectButton> NTDropSelectButton::buttonWithType(platform::ButtonType type) {
    struct Made : NTDropSelectButton {
        explicit Made(platform::ButtonType t) : NTDropSelectButton(t) {}
    };
    return std::make_shared<Made>(type);
}

}  // namespace paperlark
