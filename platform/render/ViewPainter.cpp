#include "platform/render/ViewPainter.h"

namespace platform {

void ViewPainter::paintContent(GraphicsContext& ctx, const View& view) {}

void ViewPainter::paintOverlay(GraphicsContext& ctx, const View& view) {}

}  // namespace platform
