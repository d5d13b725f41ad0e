/*
 * Builds a text field that carries its own keyboard bar, whose button ends editing.
 */
#include "article/TextField.h"

#include "core/views/KeyboardBar.h"

namespace paperlark {

TextField::TextField(const platform::Rect& frame) : platform::TextField(frame) {}

std::shared_ptr<TextField> TextField::initWithFrame(const platform::Rect& frame) {
    auto field = std::shared_ptr<TextField>(new TextField(frame));
    // After construction, because newType needs a shared pointer that already owns the field.
    field->newType();
    return field;
}

void TextField::newType() {
    // Weak, so the bar's handler does not keep its own field alive.
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
    KeyboardBar::install(*this, [weak] {
        if (auto field = weak.lock()) field->hiddenAction();
    });
}

void TextField::hiddenAction() {
    resignFirstResponder();
}

}  // namespace paperlark
