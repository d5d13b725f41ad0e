#pragma once

#include <memory>

#include "core/views/KeyboardBar.h"
#include "platform/ui/TextField.h"

namespace paperlark {

// The user centre's text field: a 5-point inner margin on the left and, above the keyboard, a bar
// whose one button puts the keyboard away.
class QDVTextField : public platform::TextField {
public:
    static constexpr float kMargin = KeyboardBar::kMargin;
    static constexpr float kBarHeight = KeyboardBar::kBarHeight;
    static constexpr const char* kButtonPicture = KeyboardBar::kButtonPicture;

    static std::shared_ptr<QDVTextField> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "QDVTextField"; }

    // Gives any field the margin and the keyboard bar (fields that a form builds for itself).
    static void newType(platform::TextField& field);

protected:
    explicit QDVTextField(const platform::Rect& frame);
};

}  // namespace paperlark
