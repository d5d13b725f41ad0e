#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace platform {

// The drawing surface views draw on, in points: the renderer has already scaled it to the screen
// and moved the origin to the view's bounds. Fill and stroke colours, line width and the clip are
// part of the saved state. Text uses the same fonts and metrics as layout (TextMetrics).
class GraphicsContext {
public:
    // Draws on cr (not owned; it must outlive this object).
    explicit GraphicsContext(cairo_t* cr);
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // For code that draws with cairo itself (keep it between save() and restore()).
    cairo_t* cairo() const { return cr_; }

    void save();
    void restore();
    void translate(float x, float y);
    void scale(float sx, float sy);
    void rotate(float radians);
    void concat(const AffineTransform& t);
    void clipToRect(const Rect& rect);
    void clipToRoundedRect(const Rect& rect, float radius);
    // The clip's bounding box in current coordinates.
    Rect clipBoundingBox() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(float width);
    // Multiplies every later fill, stroke, text and picture (until restore).
    void setAlpha(float alpha);
    float alpha() const { return state_.back().alpha; }

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillRoundedRect(const Rect& rect, float radius);
    void strokeRoundedRect(const Rect& rect, float radius);
    void fillEllipseInRect(const Rect& rect);
    void strokeEllipseInRect(const Rect& rect);
    void strokeLine(Point from, Point to);

    // A path: build it, then fill or stroke it (either one clears it).
    void beginPath();
    void moveTo(float x, float y);
    void addLineTo(float x, float y);
    void addCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y);
    // Angles in radians; clockwise on the screen (y down) when clockwise is true.
    void addArc(float cx, float cy, float radius, float startAngle, float endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, float radius);
    void closePath();
    void fillPath();
    void strokePath();
    void clipToPath();

    // One line of text with its top left at point, in the fill colour; returns its width.
    float drawText(const std::string& text, Point point, const Font& font);
    // Text wrapped into rect (as layout wraps it), top aligned, in the fill colour; returns the
    // height used.
    float drawText(const std::string& text, const Rect& rect, const Font& font,
                   LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);
    // Laid-out lines, one line height apart (plus spacing), starting at rect's top.
    void drawLines(const std::vector<TextLine>& lines, const Rect& rect, const Font& font, TextAlignment alignment,
                   float lineSpacing = 0);

    // The picture stretched into rect; a resizable picture keeps its caps and stretches the middle.
    void drawImage(const std::shared_ptr<const Image>& image, const Rect& rect);
    // The picture placed in rect by a view content mode (fit, fill, centre, edges...).
    void drawImage(const std::shared_ptr<const Image>& image, const Rect& rect, ContentMode mode);
    // Fills rect with the fill colour wherever the picture is opaque (a tint or a pressed shade).
    void fillImageMask(const std::shared_ptr<const Image>& image, const Rect& rect);
    // Where an image of imageSize goes in rect for a content mode.
    static Rect rectForContentMode(Size imageSize, const Rect& rect, ContentMode mode);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        float alpha = 1;
    };
    // Sets the cairo source to color (a pattern colour tiles its picture), times the alpha; returns
    // the alpha still to apply when painting (below 1 only for pattern colours).
    float setSource(const Color& color);
    void paintImageCell(cairo_surface_t* surface, float imageScale, const Rect& source, const Rect& dest);
    void drawLine(const TextLine& line, float x, float top, const Font& font);
    // Draws the shaped line from its kept bitmap (made now if need be); false where a bitmap would not
    // give the same pixels (a pattern, another operator, a turned or vector target).
    bool drawKeptLine(const std::string& shapedKey, PangoLayoutLine* line, float x, float baseline);
    // Fills or strokes the current path from a kept bitmap of it (made now if need be) where that gives
    // the same pixels and the shape is small; false otherwise, the path untouched.
    bool drawKeptShape(bool stroke);
    // Starts a new path holding the ellipse inside rect; false, with the path untouched, for an empty rect.
    bool ellipsePath(const Rect& rect);

    cairo_t* cr_;
    std::vector<State> state_{State{}};
};

}  // namespace platform
