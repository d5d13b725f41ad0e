#include "core/views/KeyboardBar.h"

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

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

void KeyboardBar::install(TextField& field, std::function<void()> hide) {
    auto margin = View::create({0, 0, kMargin, 1});
    margin->setBackgroundColor(Color::clear());
    field.setLeftView(margin);
    field.setLeftViewMode(ViewMode::Always);

    const float width = Screen::main().bounds().size.width;
    auto bar = KeyboardBarStrip::create({0, 0, width, kBarHeight});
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
    // Shown while the field edits; a number pad has no return key, so this is its only way out.
    std::weak_ptr<View> weakBar = bar;
    field.addHandler(
        weak,
        [weak, weakBar](Control&) {
            auto f = weak.lock();
            auto b = weakBar.lock();
            auto window = f ? f->window() : nullptr;
            if (!b || !window) return;
            const Rect bounds = window->bounds();
            // No keyboard is drawn on the desktop: the bar sits on the window's bottom edge rather than
            // floating mid-screen over the form's own buttons (a log-in form's 登录).
            b->setFrame({0, bounds.height() - kBarHeight, bounds.width(), kBarHeight});
            window->addSubview(b);
        },
        EditingDidBegin);
    field.addHandler(
        weak,
        [weakBar](Control&) {
            if (auto b = weakBar.lock()) b->removeFromSuperview();
        },
        EditingDidEnd);
}

}  // namespace paperlark
