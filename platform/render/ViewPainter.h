#pragma once

#include "platform/render/GraphicsContext.h"
#include "platform/ui/View.h"

namespace platform {

// What the platform's own view classes draw besides their background: picks the painter by class.
// Both calls draw in the view's bounds coordinates.
class ViewPainter {
public:
    // Under the subviews (a label's text, a button's title and pictures, a bar's background...).
    static void paintContent(GraphicsContext& ctx, const View& view);
    // Over the subviews (scroll indicators).
    static void paintOverlay(GraphicsContext& ctx, const View& view);
};

}  // namespace platform
