/*
 * Keeps a label's text and style as plain values and derives its layout from them when asked.
 * Nothing derived is stored, so effectiveFont and displayedLines follow the current text, font and
 * bounds without any call to refresh them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace platform {

// Static text: one or more lines, truncated or shrunk to fit. Not interactive by default.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});
    std::string className() const override { return "Label"; }
    std::string dumpText() const override { return text_; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    Color highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const Color& c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    // 0 means as many lines as needed.
    int numberOfLines() const { return numberOfLines_; }
    // Values below 0 are stored as 0.
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m) { lineBreakMode_ = m; }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    // Shrinking applies to single-line labels, down to minimumFontSize.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSizeToFitWidth_ = on; }
    float minimumFontSize() const { return minimumFontSize_; }
    // Takes any value; effectiveFont raises one below 1 to 1 when it shrinks.
    void setMinimumFontSize(float s) { minimumFontSize_ = s; }

    // The font actually used (after shrinking) and the lines shown in the current bounds.
    Font effectiveFont() const;
    // The height caps the lines even when numberOfLines is 0, but at least one is allowed: with
    // room for two lines, a setting of 3 gives at most two.
    std::vector<TextLine> displayedLines() const;
    // For a single-line label the offered width is ignored. The shrunk font plays no part, so the
    // result does not depend on the current bounds.
    Size sizeThatFits(Size size) const override;

protected:
    // Turns off interaction and opacity and clears the background, so a new label does not cover
    // what lies behind it.
    explicit Label(const Rect& frame);

private:
    std::string text_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    Color highlightedTextColor_ = Color::white();
    Color shadowColor_;
    Size shadowOffset_{0, -1};
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    // While this is 1 the label can shrink its text; other values leave the font as set.
    int numberOfLines_ = 1;
    // A minimum at or above the font's own size means no shrinking, not a larger font.
    float minimumFontSize_ = 0;
    bool adjustsFontSizeToFitWidth_ = false;
    bool highlighted_ = false;
    bool enabled_ = true;
};

}  // namespace platform
