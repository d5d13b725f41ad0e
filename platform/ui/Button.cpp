/*
 * Keeps a button's look per control state and works out where its title and picture go. Setters
 * for those values store them and call refresh(), which copies the current state's title, colours
 * and picture onto the label and image view and asks for layout and drawing. Layout then goes
 * through titleRect() and imageRect(), both built on contentSize(), so that the two parts are
 * aligned as one group.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto b = std::shared_ptr<Button>(new Button({}, type));
    if (type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
        type == ButtonType::ContactAdd)
        b->setFrame({0, 0, 22, 22});
    return b;
}

std::shared_ptr<Button> Button::create(const Rect& frame) {
    return std::shared_ptr<Button>(new Button(frame, ButtonType::Custom));
}

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(Label::create()), imageView_(ImageView::create()) {
    setOpaque(false);
    if (type == ButtonType::RoundedRect) {
        titleColors_[StateNormal] = Color::rgba(0.22f, 0.33f, 0.53f);
        titleColors_[StateHighlighted] = Color::white();
        setBackgroundColor(Color::white());
        layer()->setCornerRadius(8);
        layer()->setBorderWidth(1);
        layer()->setBorderColor(Color::lightGray());
        titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    } else {
        titleColors_[StateNormal] = Color::white();
        titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    }
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // Comes last, since it copies the colours chosen above onto the label.
    refresh();
}

// The state is matched as one whole value: a combination with no entry of its own goes straight to
// the normal entry, not to one of its parts. An entry holding an empty title or a null picture
// still counts as found, so it hides the normal one instead of falling back to it.
template <class T>
T Button::lookup(const std::map<std::uint32_t, T>& values, std::uint32_t state, const T& fallback) {
    auto it = values.find(state);
    if (it != values.end()) return it->second;
    it = values.find(StateNormal);
    return it != values.end() ? it->second : fallback;
}

void Button::setTitle(const std::string& title, std::uint32_t state) {
    titles_[state] = title;
    refresh();
}
std::string Button::titleForState(std::uint32_t state) const {
    return lookup(titles_, state, std::string());
}

void Button::setTitleColor(const Color& color, std::uint32_t state) {
    titleColors_[state] = color;
    refresh();
}
Color Button::titleColorForState(std::uint32_t state) const {
    return lookup(titleColors_, state, Color::white());
}

void Button::setTitleShadowColor(const Color& color, std::uint32_t state) {
    shadowColors_[state] = color;
    refresh();
}
Color Button::titleShadowColorForState(std::uint32_t state) const {
    return lookup(shadowColors_, state, Color::clear());
}

void Button::setImage(std::shared_ptr<const Image> image, std::uint32_t state) {
    images_[state] = std::move(image);
    refresh();
}
std::shared_ptr<const Image> Button::imageForState(std::uint32_t state) const {
    return lookup(images_, state, std::shared_ptr<const Image>());
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, std::uint32_t state) {
    backgrounds_[state] = std::move(image);
    refresh();
}
std::shared_ptr<const Image> Button::backgroundImageForState(std::uint32_t state) const {
    return lookup(backgrounds_, state, std::shared_ptr<const Image>());
}

void Button::setEnabled(bool enabled) {
    // The base class goes first because refresh() reads state(), which must already reflect the
    // change.
    Control::setEnabled(enabled);
    refresh();
}
void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refresh();
}
void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refresh();
}

void Button::refresh() {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setShadowColor(titleShadowColorForState(state()));
    imageView_->setImage(currentImage());
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const {
    const Label& label = *titleLabel_;
    // A single line is measured without a width limit; titleRect() cuts it to the room later.
    if (label.numberOfLines() == 1) return TextMetrics::sizeWithFont(label.text(), label.font());
    // A title of several lines wraps within the room its insets leave.
    const float room = bounds().inset(contentInsets_).inset(titleInsets_).width();
    return TextMetrics::sizeWithFont(label.text(), label.font(), {room, 0}, label.lineBreakMode(),
                                     label.numberOfLines());
}

// Picture and title stand side by side: a 20 by 20 picture and a 50 by 18 title need 70 by 20.
Size Button::contentSize() const {
    Size t = titleSize();
    auto img = currentImage();
    Size i = img ? img->size() : Size{};
    return {t.width + i.width, std::max(t.height, i.height)};
}

namespace {
float placeX(ContentHorizontalAlignment a, const Rect& box, float width) {
    switch (a) {
        case ContentHorizontalAlignment::Left:
            return box.x();
        case ContentHorizontalAlignment::Right:
            return box.maxX() - width;
        default:
            return box.x() + (box.width() - width) / 2;
    }
}
float placeY(ContentVerticalAlignment a, const Rect& box, float height) {
    switch (a) {
        case ContentVerticalAlignment::Top:
            return box.y();
        case ContentVerticalAlignment::Bottom:
            return box.maxY() - height;
        default:
            return box.y() + (box.height() - height) / 2;
    }
}
}  // namespace

Rect Button::imageRect() const {
    auto img = currentImage();
    if (!img) return {};
    Rect box = bounds().inset(contentInsets_);
    Size c = contentSize();
    Size i = img->size();
    // Placed by the group's width but the picture's own height. In a box 100 wide from x 0, a
    // centred group 70 wide starts at 15, so a picture 20 wide covers 15 to 35 and, without title
    // insets, the title starts at 35. The picture's insets apply after placement and leave the
    // title alone.
    float x = placeX(contentHorizontalAlignment(), box, c.width);
    return Rect(x, placeY(contentVerticalAlignment(), box, i.height), i.width, i.height).inset(imageInsets_);
}

Rect Button::titleRect() const {
    if (titleLabel_->text().empty()) return {};
    // The title's insets move and narrow the room it has; they take from it once.
    Rect room = bounds().inset(contentInsets_).inset(titleInsets_);
    Size c = contentSize();
    Size t = titleSize();
    auto img = currentImage();
    float imageWidth = img ? img->size().width : 0;
    float x = placeX(contentHorizontalAlignment(), room, c.width) + imageWidth;
    // Centring text wider than the room gives a start to the left of it: 80 in a room of 60 from x
    // 0 gives -10, raised to 0 here, and the width below then becomes 60.
    if (!img) x = std::max(x, room.x());
    // The title shrinks to the room left beside the picture.
    float width = std::min(t.width, std::max(0.f, room.maxX() - x));
    return Rect(x, placeY(contentVerticalAlignment(), room, t.height), width, t.height);
}

// The offered size is ignored. A title of several lines is measured against the current bounds, so
// the result depends on the width the button has at the time of the call.
Size Button::sizeThatFits(Size) const {
    Size c = contentSize();
    return {c.width + contentInsets_.left + contentInsets_.right,
            c.height + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
    titleLabel_->setFrame(titleRect());
    imageView_->setFrame(imageRect());
}

}  // namespace platform
