#include "core/views/KeyboardBar.h"

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Button.h"

namespace paperlark {

using namespace platform;

namespace {

// The bar is clear: only its button takes touches, what shows through it stays tappable.
class KeyboardBarStrip : public View {
public:
    static std::shared_ptr<View> create(const Rect& frame) {
        return std::shared_ptr<View>(new KeyboardBarStrip(frame));
    }
    bool pointInside(Point point, const Event*) const override {
        for (const auto& sub : subviews())
            if (sub->frame().contains(point)) return true;
        return false;
    }

private:
    explicit KeyboardBarStrip(const Rect& frame) : View(frame) {}
};

}  // namespace

std::shared_ptr<View> KeyboardBar::bar(std::function<void()> hide) {
    // The platform lays the bar along the bottom edge of the window it shows in: the button keeps to
    // the bar's right end, whatever its width.
    constexpr float width = 320;
    auto strip = KeyboardBarStrip::create({0, 0, width, kBarHeight});
    strip->setBackgroundColor(Color::clear());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({width - 55, 0, 50, kBarHeight});
    button->setAutoresizingMask(FlexibleLeftMargin);
    button->setImage(ViewEnvironment::imageNamed(kButtonPicture), StateNormal);
    button->addHandler(
        std::weak_ptr<View>(strip),
        [hide = std::move(hide)](Control&) {
            if (hide) hide();
        },
        TouchUpInside);
    strip->addSubview(button);
    return strip;
}

void KeyboardBar::install(TextField& field, std::function<void()> hide) {
    auto margin = View::create({0, 0, kMargin, 1});
    margin->setBackgroundColor(Color::clear());
    field.setLeftView(margin);
    field.setLeftViewMode(ViewMode::Always);
    // The bar lives with the field: the handler must not keep the field alive. The platform shows it
    // while the field edits; a number pad has no return key, so this is its only way out.
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(field.shared_from_this());
    if (!hide)
        hide = [weak] {
            if (auto f = weak.lock()) f->resignFirstResponder();
        };
    field.setInputAccessoryView(bar(std::move(hide)));
}

}  // namespace paperlark
