#include "core/views/KeyboardBar.h"

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;

void KeyboardBar::install(TextField& field, std::function<void()> hide) {
    auto margin = View::create({0, 0, kMargin, 1});
    margin->setBackgroundColor(Color::clear());
    field.setLeftView(margin);
    field.setLeftViewMode(ViewMode::Always);

    const float width = Screen::main().bounds().size.width;
    auto bar = View::create({0, 0, width, kBarHeight});
    bar->setBackgroundColor(Color::clear());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({width - 55, 0, 50, kBarHeight});
    button->setImage(ViewEnvironment::imageNamed(kButtonPicture), StateNormal);
    // The bar lives with the field: the handler must not keep the field alive.
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(field.shared_from_this());
    button->addHandler(
        weak,
        [weak, hide = std::move(hide)](Control&) {
            if (hide)
                hide();
            else if (auto f = weak.lock())
                f->resignFirstResponder();
        },
        TouchUpInside);
    bar->addSubview(button);
    field.setInputAccessoryView(bar);
}

}  // namespace paperlark
