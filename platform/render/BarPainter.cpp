/*
 * Paints navigation bars, toolbars, tab bars and the buttons on them into a GraphicsContext. The
 * bar painters settle one background colour and pass it to paintBarBackground, which draws either
 * the bar's image or a flat fill with edge lines. Buttons come in through paintBarButton, which
 * goes by the superview: a tab goes to paintTab and from there, if it has a badge, to paintBadge,
 * while a navigation bar or toolbar button may get a frame before ControlPainter draws it. Nothing
 * is kept between calls, so the order of drawing within a call decides what ends up on top.
 */
#include "platform/render/BarPainter.h"

#include <algorithm>
#include <numbers>

#include "platform/render/ControlPainter.h"
#include "platform/render/TextPainter.h"

namespace platform {

namespace {

const Color kDefaultBar = Color::rgba(0.43f, 0.52f, 0.64f);
const Color kTabBar = Color::white(0.08f, 1);
const Color kTabSelected = Color::white();
const Color kTabNormal = Color::white(0.6f, 1);
const Color kBadge = Color::rgba(0.9f, 0.1f, 0.1f);

// With hairlineAtBottom the dark line runs along the bottom edge and the light one along the top;
// without it they change places.
void paintBarBackground(GraphicsContext& ctx, const Rect& b, const std::shared_ptr<const Image>& image,
                        const Color& color, bool hairlineAtBottom) {
    // An image stands in for the colour and both edge lines.
    if (image) {
        ctx.drawImage(image, b);
        return;
    }
    ctx.setFillColor(color);
    ctx.fillRect(b);
    // A light edge where the bar meets the screen's content.
    ctx.setFillColor(Color::white().withAlpha(0.25f));
    ctx.fillRect({b.x(), hairlineAtBottom ? b.y() : b.maxY() - 0.5f, b.width(), 0.5f});
    ctx.setFillColor(Color::black().withAlpha(0.35f));
    ctx.fillRect({b.x(), hairlineAtBottom ? b.maxY() - 0.5f : b.y(), b.width(), 0.5f});
}

// Scales the colour channels and keeps alpha, so a frame on a translucent bar stays translucent. A
// smaller factor gives a darker result: 0.5 at 0.82 becomes 0.41.
Color darker(const Color& c, float by) {
    return Color::rgba(c.r * by, c.g * by, c.b * by, c.a);
}

// A bordered bar button's frame; pointed on the left for a back button.
void paintButtonFrame(GraphicsContext& ctx, const Rect& b, const Color& bar, bool pointed, bool pressed) {
    const float radius = 5, point = 10;
    // The stroke is 1 wide and centred on the path, so half a point of inset keeps its outer half
    // inside the button's bounds.
    Rect r = b.inset(0.5f, 0.5f);
    auto outline = [&] {
        ctx.beginPath();
        if (!pointed) {
            ctx.addRoundedRect(r, radius);
            return;
        }
        constexpr float quarter = std::numbers::pi_v<float> / 2;
        // Starts at the tip, halfway down the left side, and goes clockwise round the two rounded
        // right corners; closePath adds the lower slant back to the tip.
        ctx.moveTo(r.x(), r.midY());
        ctx.addLineTo(r.x() + point, r.y());
        ctx.addArc(r.maxX() - radius, r.y() + radius, radius, -quarter, 0, true);
        ctx.addArc(r.maxX() - radius, r.maxY() - radius, radius, 0, quarter, true);
        ctx.addLineTo(r.x() + point, r.maxY());
        ctx.closePath();
    };
    outline();
    ctx.setFillColor(darker(bar, pressed ? 0.6f : 0.82f));
    ctx.fillPath();
    outline();
    ctx.setStrokeColor(Color::black().withAlpha(0.45f));
    ctx.setLineWidth(1);
    ctx.strokePath();
}

}  // namespace

// A tint that isn't clear wins over the style; a clear one counts as not set.
Color BarPainter::barColor(BarStyle style, const Color& tint) {
    if (!tint.isClear()) return tint;
    if (style == BarStyle::Black) return Color::white(0.1f, 1);
    if (style == BarStyle::BlackTranslucent) return Color::black().withAlpha(0.7f);
    return kDefaultBar;
}

void BarPainter::paintNavigationBar(GraphicsContext& ctx, const NavigationBar& bar) {
    paintBarBackground(ctx, bar.bounds(), bar.backgroundImageForBarMetrics(BarMetrics::Default),
                       barColor(bar.barStyle(), bar.tintColor()), true);
}

void BarPainter::paintToolbar(GraphicsContext& ctx, const Toolbar& bar) {
    paintBarBackground(ctx, bar.bounds(), bar.backgroundImage(), barColor(bar.barStyle(), bar.tintColor()), false);
}

namespace {
// Weighted brightness, with weights adding up to 1: a grey of 0.6 is light, 0.08 is not. A clear
// colour is never light, so a tab bar without a bar tint is treated as dark, matching kTabBar.
bool isLight(const Color& c) {
    return !c.isClear() && 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f;
}
}  // namespace

void BarPainter::paintTabBar(GraphicsContext& ctx, const TabBar& bar) {
    const Color background = bar.barTintColor().isClear() ? kTabBar : bar.barTintColor();
    paintBarBackground(ctx, bar.bounds(), bar.backgroundImage(), background, false);
    // Must follow paintBarBackground: the opaque grey covers the dark line just drawn on the same
    // half point.
    if (isLight(background) && !bar.backgroundImage()) {
        // A light bar gets the hairline on its top edge, where it meets the content above.
        ctx.setFillColor(Color::white(0.7f, 1));
        ctx.fillRect({bar.bounds().x(), bar.bounds().y(), bar.bounds().width(), 0.5f});
    }
}

void BarPainter::paintBadge(GraphicsContext& ctx, const std::string& text, Point topRight) {
    Font font = Font::boldSystemFontOfSize(13);
    // The right edge stays at topRight.x and longer text grows to the left. Text up to 6 wide
    // gives an 18 by 18 circle; text 20 wide gives a pill 32 wide.
    float width = std::max(18.f, TextMetrics::widthOfLine(text, font) + 12);
    Rect r(topRight.x - width, topRight.y, width, 18);
    ctx.setFillColor(Color::white());
    // The white rim goes down first, 1.5 larger on each side; its radius of 10.5 is the badge's 9
    // plus that 1.5, which keeps the rim even round the corners.
    ctx.fillRoundedRect(r.inset(-1.5f, -1.5f), 10.5f);
    ctx.setFillColor(kBadge);
    ctx.fillRoundedRect(r, 9);
    auto lines = TextMetrics::lines(text, font, 0, LineBreakMode::Clip, 1);
    TextPainter::paintLinesCentred(ctx, lines, r, font, TextAlignment::Center, Color::white());
}

// The index serves only to look up the badge; the rest comes from the button and the bar's
// colours.
void BarPainter::paintTab(GraphicsContext& ctx, const Button& button, const TabBar& bar, int index) {
    Rect b = button.bounds();
    bool selected = button.isSelected();
    const bool lightBar = isLight(bar.barTintColor());
    if (selected && !lightBar) {
        ctx.setFillColor(Color::white().withAlpha(0.12f));
        ctx.fillRoundedRect(b.inset(2, 2), 4);
    }
    auto image = button.currentImage();
    const float titleHeight = 12;
    if (image) {
        Size s = image->size();
        // In a tab 49 high this leaves 49 - 12 - 6 = 31 for the picture. One of 60 by 62 shrinks
        // to 30 by 31; a smaller one keeps its size and is centred in that room. The test for a
        // height above zero guards the division.
        float room = b.height() - titleHeight - 6;
        if (s.height > room && s.height > 0) s = {s.width * room / s.height, room};
        Rect r(b.midX() - s.width / 2, b.y() + 3 + (room - s.height) / 2, s.width, s.height);
        ctx.drawImage(image, r);
        if (!button.isEnabled()) {
            ctx.setFillColor(kTabBar.withAlpha(0.5f));
            ctx.fillImageMask(image, r);
        }
    }
    std::string title = button.currentTitle();
    if (!title.empty()) {
        Font font = Font::boldSystemFontOfSize(10);
        auto lines = TextMetrics::lines(title, font, b.width() - 4, LineBreakMode::TruncateTail, 1);
        // Under a picture the title gets a strip 12 high ending 2 above the bottom edge; alone, it
        // is centred in the full height.
        Rect r(b.x() + 2, image ? b.maxY() - titleHeight - 2 : b.y(), b.width() - 4, image ? titleHeight : b.height());
        // The bar's tint colours only the selected title; the others get a grey chosen by how
        // light the bar is.
        Color color = selected ? (bar.tintColor().isClear() ? kTabSelected : bar.tintColor())
                               : (lightBar ? Color::white(0.45f, 1) : kTabNormal);
        if (!button.isEnabled()) color = color.withAlpha(0.4f);
        TextPainter::paintLinesCentred(ctx, lines, r, font, TextAlignment::Center, color);
    }
    const auto& items = bar.items();
    if (index >= 0 && index < int(items.size()))
        if (const auto& badge = items[std::size_t(index)]->badgeValue(); badge && !badge->empty())
            paintBadge(ctx, *badge, {b.midX() + 24, b.y() + 1});
}

// Returns true once the button has been painted, and false with nothing drawn if it has no
// superview or isn't a button this class handles.
bool BarPainter::paintBarButton(GraphicsContext& ctx, const Button& button) {
    auto parent = button.superview();
    if (!parent) return false;
    if (auto tabs = std::dynamic_pointer_cast<TabBar>(parent)) {
        // Tabs are matched by identity to find the index that paintTab needs for the badge.
        for (int i = 0; i < int(tabs->items().size()); ++i)
            if (tabs->buttonAtIndex(i).get() == &button) {
                paintTab(ctx, button, *tabs, i);
                return true;
            }
        return false;
    }
    Color color;
    bool pointed = false;
    if (auto nav = std::dynamic_pointer_cast<NavigationBar>(parent)) {
        color = barColor(nav->barStyle(), nav->tintColor());
        pointed = nav->backButton().get() == &button;
    } else if (auto tool = std::dynamic_pointer_cast<Toolbar>(parent)) {
        color = barColor(tool->barStyle(), tool->tintColor());
    } else {
        return false;
    }
    // A picture-only item or one with its own background shows as the app made it.
    bool framed = !button.currentBackgroundImage() && !button.currentTitle().empty();
    // The frame has to be painted before ControlPainter draws the button's content over it.
    if (framed) paintButtonFrame(ctx, button.bounds(), color, pointed, button.isHighlighted());
    ControlPainter::paintButton(ctx, button);
    return true;
}

}  // namespace platform
