#pragma once

#include <memory>

#include "platform/ui/TextField.h"

namespace paperlark {

// The single-line field of the comment and mail screens: a 5-point margin on the left and, above the
// keyboard, a bar whose button puts the keyboard away.
class TextField : public platform::TextField {
public:
    static std::shared_ptr<TextField> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "TextField"; }

    // The margin and the keyboard bar.
    void newType();
    // The bar's button: the field gives up input focus.
    void hiddenAction();

protected:
    explicit TextField(const platform::Rect& frame);
};

}  // namespace paperlark
