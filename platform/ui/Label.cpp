/*
 * Works out how a label's text is set in its bounds. displayedLines asks effectiveFont for the
 * possibly shrunk font and breaks the text with it, while sizeThatFits measures with the font as
 * set.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Label> Label::create(const Rect& frame) {
    return std::shared_ptr<Label>(new Label(frame));
}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void Label::setText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    // Negative counts become 0, the value for no fixed limit.
    numberOfLines_ = std::max(0, n);
}

Font Label::effectiveFont() const {
    if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || text_.empty()) return font_;
    float width = bounds().width();
    Font f = font_;
    float floorSize = std::max(1.f, minimumFontSize_);
    // Half a point at a time, never below the floor: from 17 with a minimum of 16.2 it tries 16.5,
    // then 16.2, and stops there even if the text is still too wide.
    while (f.pointSize() > floorSize && TextMetrics::widthOfLine(text_, f) > width)
        f = f.fontWithSize(std::max(floorSize, f.pointSize() - 0.5f));
    return f;
}

std::vector<TextLine> Label::displayedLines() const {
    Font f = effectiveFont();
    // The small addition keeps a height of exact whole lines from rounding down to one fewer.
    int byHeight = std::max(1, int(std::floor(bounds().height() / f.lineHeight() + 1e-4f)));
    int limit = numberOfLines_ > 0 ? std::min(numberOfLines_, byHeight) : byHeight;
    return TextMetrics::lines(text_, f, bounds().width(), lineBreakMode_, limit);
}

Size Label::sizeThatFits(Size size) const {
    float width = size.width > 0 ? size.width : 0;
    if (numberOfLines_ == 1) width = 0;  // one line: as wide as the text needs
    return TextMetrics::sizeWithFont(text_, font_, {width, 0}, lineBreakMode_, numberOfLines_);
}

}  // namespace platform
