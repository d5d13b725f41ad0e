/*
 * Turns the current state of a control into fills, strokes, pictures and text on a
 * GraphicsContext, working in the control's own bounds. Layers are painted back to front, so the
 * order of the calls decides what covers what. Colours and line widths are set just before use and
 * stay set afterwards; the one clip used is undone with save and restore. Titles are first broken
 * into lines by TextMetrics and then placed by TextPainter. Buttons can be drawn whole or by their
 * content alone, and the whole drawing ends in the content step.
 */
#include "platform/render/ControlPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/TextPainter.h"

namespace platform {

namespace {

const Color kPressedBlue = Color::rgba(0.02f, 0.45f, 0.93f);
// Shared by the switch knob, which thins it to 0.6 alpha, and the slider's built-in thumb.
const Color kKnobEdge = Color::white(0.75f, 1);

}  // namespace

// Picture first, then title, then the touch glow, so the glow lies over both.
void ControlPainter::paintButtonContent(GraphicsContext& ctx, const Button& button) {
    if (auto image = button.currentImage()) {
        Rect r = button.imageRect();
        ctx.drawImage(image, r);
        // The darkening goes through the picture's own alpha, so its transparent parts are not
        // tinted.
        if (button.isHighlighted() && button.adjustsImageWhenHighlighted()) {
            ctx.setFillColor(Color::black().withAlpha(0.3f));
            ctx.fillImageMask(image, r);
        }
    }
    std::string title = button.currentTitle();
    Rect r = button.titleRect();
    if (!title.empty() && !r.isEmpty()) {
        const Label& label = *button.titleLabel();
        const Font& font = label.font();
        // Whole lines that fit, at least one: a height of 40 with lines of 18 gives 2. The small
        // addition keeps a quotient such as 1.99999 from being floored to 1.
        int byHeight = std::max(1, int(std::floor(r.height() / font.lineHeight() + 1e-4f)));
        // A line count of 0 or less leaves the height as the sole limit; 3 lines asked for with
        // room for 2 gives 2.
        int limit = label.numberOfLines() > 0 ? std::min(label.numberOfLines(), byHeight) : byHeight;
        // A little slack so a title measured to fit exactly is not cut by rounding.
        auto lines = TextMetrics::lines(title, font, r.width() + 0.5f, label.lineBreakMode(), limit);
        TextPainter::paintLinesCentred(ctx, lines, r, font, TextAlignment::Center, button.currentTitleColor(),
                                       button.titleShadowColorForState(button.state()), label.shadowOffset());
    }
    if (button.isHighlighted() && button.showsTouchWhenHighlighted()) {
        Point c = button.bounds().center();
        ctx.setFillColor(Color::white().withAlpha(0.45f));
        // The glow is 40 across whatever the button's size, so it can reach past a small button.
        ctx.fillEllipseInRect({c.x - 20, c.y - 20, 40, 40});
    }
}

void ControlPainter::paintButton(GraphicsContext& ctx, const Button& button) {
    Rect b = button.bounds();
    // The pressed fill comes before the background picture, which covers it wherever it is opaque.
    if (button.buttonType() == ButtonType::RoundedRect && button.isHighlighted()) {
        ctx.setFillColor(kPressedBlue);
        ctx.fillRoundedRect(b, button.layer()->cornerRadius());
    }
    if (auto background = button.currentBackgroundImage()) ctx.drawImage(background, b);
    if (button.buttonType() == ButtonType::ContactAdd || button.buttonType() == ButtonType::DetailDisclosure ||
        button.buttonType() == ButtonType::InfoDark || button.buttonType() == ButtonType::InfoLight) {
        // The small system buttons: a round badge with a sign in it.
        Rect circle = Rect(b.midX() - 10, b.midY() - 10, 20, 20);
        bool light = button.buttonType() == ButtonType::InfoLight;
        ctx.setFillColor(light ? Color::white() : Color::rgba(0.2f, 0.45f, 0.9f));
        ctx.fillEllipseInRect(circle);
        ctx.setStrokeColor(light ? Color::rgba(0.2f, 0.45f, 0.9f) : Color::white());
        ctx.setLineWidth(2);
        // A plus of two strokes 10 long, or an "i": a stem from 1 above the centre to 5 below it,
        // with a dot above.
        if (button.buttonType() == ButtonType::ContactAdd) {
            ctx.strokeLine({b.midX() - 5, b.midY()}, {b.midX() + 5, b.midY()});
            ctx.strokeLine({b.midX(), b.midY() - 5}, {b.midX(), b.midY() + 5});
        } else {
            ctx.strokeLine({b.midX(), b.midY() - 1}, {b.midX(), b.midY() + 5});
            ctx.setFillColor(light ? Color::rgba(0.2f, 0.45f, 0.9f) : Color::white());
            ctx.fillEllipseInRect({b.midX() - 1.25f, b.midY() - 5.5f, 2.5f, 2.5f});
        }
    }
    paintButtonContent(ctx, button);
}

void ControlPainter::paintSwitch(GraphicsContext& ctx, const Switch& control) {
    Rect b = control.bounds();
    // Centred vertically but held to the left edge: bounds 80 wide leave 29 empty on the right.
    Rect track(b.x(), b.midY() - 15.5f, std::min(b.width(), 51.f), 31);
    float radius = track.height() / 2;
    if (control.isOn()) {
        ctx.setFillColor(control.onTintColor());
        ctx.fillRoundedRect(track, radius);
    } else {
        ctx.setFillColor(Color::white());
        ctx.fillRoundedRect(track, radius);
        ctx.setStrokeColor(Color::white(0.88f, 1));
        ctx.setLineWidth(1.5f);
        // The path moves in by half the line width so the stroke's outer edge meets the track's
        // edge; the radius shrinks by the same amount to keep the corners concentric.
        ctx.strokeRoundedRect(track.inset(0.75f, 0.75f), radius - 0.75f);
    }
    float knob = track.height() - 4;
    // The knob is 27 across with a margin of 2. On a full 51 wide track starting at 0 it sits at
    // 22 when on and at 2 when off.
    float x = control.isOn() ? track.maxX() - 2 - knob : track.x() + 2;
    Rect knobRect(x, track.y() + 2, knob, knob);
    ctx.setFillColor(Color::black().withAlpha(0.12f));
    ctx.fillEllipseInRect(knobRect.offset(0, 1));
    ctx.setFillColor(Color::white());
    ctx.fillEllipseInRect(knobRect);
    ctx.setStrokeColor(kKnobEdge.withAlpha(0.6f));
    ctx.setLineWidth(0.5f);
    ctx.strokeEllipseInRect(knobRect);
    // The wash must come after the knob, or the knob would keep its full strength.
    if (!control.isEnabled()) {
        ctx.setFillColor(Color::white().withAlpha(0.5f));
        ctx.fillRoundedRect(track, radius);
    }
}

void ControlPainter::paintSlider(GraphicsContext& ctx, const Slider& slider) {
    Rect b = slider.bounds();
    auto thumbImage = slider.currentThumbImage();
    Size thumb = thumbImage ? thumbImage->size() : Size{28, 28};
    float span = slider.maximumValue() - slider.minimumValue();
    // An empty or reversed range puts the thumb at the start and avoids dividing by zero; the
    // clamp keeps an outlying value within the track.
    float fraction = span > 0 ? std::clamp((slider.value() - slider.minimumValue()) / span, 0.f, 1.f) : 0;
    float travel = std::max(0.f, b.width() - thumb.width);
    float thumbX = b.x() + travel * fraction;
    Rect track(b.x() + 2, b.midY() - 1, std::max(0.f, b.width() - 4), 2);
    // The colours change under the thumb's centre. With a width of 228, a thumb of 28 and a
    // fraction of 0.25, the thumb starts at 50 and the split is at 64.
    float split = thumbX + thumb.width / 2;
    ctx.setFillColor(slider.maximumTrackTintColor());
    ctx.fillRoundedRect(track, 1);
    ctx.setFillColor(slider.minimumTrackTintColor());
    ctx.fillRoundedRect({track.x(), track.y(), std::max(0.f, split - track.x()), track.height()}, 1);
    Rect thumbRect(thumbX, b.midY() - thumb.height / 2, thumb.width, thumb.height);
    if (thumbImage) {
        ctx.drawImage(thumbImage, thumbRect);
    } else {
        ctx.setFillColor(Color::black().withAlpha(0.15f));
        ctx.fillEllipseInRect(thumbRect.offset(0, 1.5f));
        ctx.setFillColor(Color::white());
        ctx.fillEllipseInRect(thumbRect);
        ctx.setStrokeColor(kKnobEdge);
        ctx.setLineWidth(0.5f);
        ctx.strokeEllipseInRect(thumbRect.inset(0.25f, 0.25f));
    }
}

void ControlPainter::paintSegmentedControl(GraphicsContext& ctx, const SegmentedControl& control) {
    Rect b = control.bounds();
    Color tint = control.tintColor();
    const float radius = 4;
    ctx.setFillColor(Color::white());
    ctx.fillRoundedRect(b, radius);
    Font font = Font::systemFontOfSize(13);
    for (int i = 0; i < control.numberOfSegments(); ++i) {
        Rect r = control.rectForSegment(i);
        bool selected = i == control.selectedSegmentIndex();
        if (selected) {
            // The clip makes an end segment's fill follow the rounded corners; restore lifts it
            // before the next segment.
            ctx.save();
            ctx.clipToRoundedRect(b, radius);
            ctx.setFillColor(tint);
            ctx.fillRect(r);
            ctx.restore();
        }
        // A divider straddles the edge shared with the previous segment, and is drawn after both
        // their fills so neither hides half of it.
        if (i > 0) {
            ctx.setFillColor(tint);
            ctx.fillRect({r.x() - 0.5f, b.y(), 1, b.height()});
        }
        Color text = selected ? Color::white() : tint;
        if (!control.isEnabledForSegment(i) || !control.isEnabled()) text = text.withAlpha(0.4f);
        auto lines =
            TextMetrics::lines(control.titleForSegmentAtIndex(i), font, r.width() - 6, LineBreakMode::TruncateTail, 1);
        TextPainter::paintLinesCentred(ctx, lines, r.inset(3, 0), font, TextAlignment::Center, text);
    }
    // The outline comes last, over the ends of the fills and dividers.
    ctx.setStrokeColor(tint);
    ctx.setLineWidth(1);
    ctx.strokeRoundedRect(b.inset(0.5f, 0.5f), radius);
}

void ControlPainter::paintActivityIndicator(GraphicsContext& ctx, const ActivityIndicator& indicator) {
    Rect b = indicator.bounds();
    float outer = std::min(b.width(), b.height()) / 2;
    // Leaves before drawn(), so a spinner without area does not report itself as drawn.
    if (outer <= 0) return;
    float inner = outer * 0.45f;
    const int spokes = ActivityIndicator::kSpokes;
    // A spinner drawn keeps turning while it shows; the clock says which spoke leads.
    indicator.drawn();
    const int leading = indicator.leadingSpoke();
    Color color = indicator.color();
    ctx.setLineWidth(std::max(1.5f, outer * 0.18f));
    // Spoke 0 points straight up, and since y grows downwards, higher numbers follow clockwise.
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is solid; the ones behind it (against the turn) fade out.
        float angle = float(i) * 2 * std::numbers::pi_v<float> / spokes - std::numbers::pi_v<float> / 2;
        // The remainder of a negative number is negative in C++, hence the second one. With 12
        // spokes, leader 2 and i 5, -3 becomes 9.
        const int behind = ((leading - i) % spokes + spokes) % spokes;
        // The leader keeps full alpha; with 12 spokes, the one 6 behind gets 0.6 of it.
        float fade = 1.f - float(behind) / spokes * 0.8f;
        ctx.setStrokeColor(color.withAlpha(color.a * fade));
        Point c = b.center();
        ctx.strokeLine({c.x + std::cos(angle) * inner, c.y + std::sin(angle) * inner},
                       {c.x + std::cos(angle) * (outer - 1), c.y + std::sin(angle) * (outer - 1)});
    }
}

}  // namespace platform
