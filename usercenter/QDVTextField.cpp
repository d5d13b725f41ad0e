/*
 * Creates the field and passes it to KeyboardBar::install through newType, which also serves
 * fields created elsewhere, so both kinds get the same setup.
 */
#include "usercenter/QDVTextField.h"

#include "core/views/KeyboardBar.h"

namespace paperlark {

using namespace platform;

QDVTextField::QDVTextField(const Rect& frame) : TextField(frame) {}

std::shared_ptr<QDVTextField> QDVTextField::initWithFrame(const Rect& frame) {
    auto field = std::shared_ptr<QDVTextField>(new QDVTextField(frame));
    newType(*field);
    return field;
}

void QDVTextField::newType(TextField& field) {
    KeyboardBar::install(field);
}

}  // namespace paperlark
