#pragma once

#include <memory>
#include <string>

#include "platform/render/GraphicsContext.h"
#include "platform/render/Surface.h"
#include "platform/ui/View.h"

namespace platform {

// Draws view trees: backgrounds (colours and tiled pictures), corner radii, borders, shadows, clipping,
// alpha, layer transforms and sublayers, every control in its current state, custom drawRect drawing,
// and subviews in order. Hidden views are skipped; a scroll view shows only the part of its content
// its bounds show. Main thread only.
class Renderer {
public:
    // root and its subviews into ctx, root at the origin in its own bounds coordinates.
    static void drawViewTree(GraphicsContext& ctx, const View& root);
    // A transparent picture of pointSize x scale pixels with root drawn on it; null if the size is
    // not positive.
    static Surface renderView(const View& root, Size pointSize, float scale);
    // Lays window out, draws it at its own size and writes a PNG to pngPath; false on failure.
    static bool screenshot(const std::shared_ptr<View>& window, const std::string& pngPath, float scale = 2);

private:
    static void drawView(GraphicsContext& ctx, const View& view, bool isRoot);
    static void drawLayerBody(GraphicsContext& ctx, const View& view, const Rect& local);
    static void drawSublayer(GraphicsContext& ctx, const Layer& layer);
};

// The same as the Renderer's members, for callers that prefer plain functions.
inline Surface renderView(const View& root, Size pointSize, float scale) {
    return Renderer::renderView(root, pointSize, scale);
}
inline bool screenshot(const std::shared_ptr<View>& window, const std::string& pngPath, float scale = 2) {
    return Renderer::screenshot(window, pngPath, scale);
}

}  // namespace platform
