#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/MainThread.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/ViewPainter.h"
#include "platform/ui/Layer.h"

namespace platform {

namespace {
constexpr std::string_view kRendererThread = "the renderer";
bool shadowed(const Layer& layer) {
    return layer.shadowOpacity() > 0 && !layer.shadowColor().isClear();
}

// Room around a view that its shadow may paint into.
float shadowReach(const Layer& layer) {
    if (!shadowed(layer)) return 0;
    return layer.shadowRadius() + std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
}

}  // namespace

void Renderer::drawLayerBody(GraphicsContext& ctx, const View& view, const Rect& local) {
    const Layer& layer = *view.layer();
    float radius = layer.cornerRadius();
    Color background = view.backgroundColor();
    Color layerBackground = layer.backgroundColor();
    if (shadowed(layer) && (!background.isClear() || !layerBackground.isClear() || layer.contents())) {
        // A soft-edged shadow: a few widening, fading copies of the shape.
        Color shadow = layer.shadowColor();
        Size off = layer.shadowOffset();
        int steps = std::max(1, int(std::ceil(layer.shadowRadius())));
        for (int i = steps; i >= 1; --i) {
            float grow = layer.shadowRadius() * float(i) / float(steps);
            ctx.setFillColor(shadow.withAlpha(shadow.a * layer.shadowOpacity() / float(steps + 1)));
            ctx.fillRoundedRect(local.offset(off.width, off.height).inset(-grow, -grow), radius + grow);
        }
        ctx.setFillColor(shadow.withAlpha(shadow.a * layer.shadowOpacity() / float(steps + 1)));
        ctx.fillRoundedRect(local.offset(off.width, off.height), radius);
    }
    if (!background.isClear()) {
        ctx.setFillColor(background);
        ctx.fillRoundedRect(local, radius);
    }
    // The layer's own colour goes over the view's (a lit table cell's selection colour).
    if (!layerBackground.isClear()) {
        ctx.setFillColor(layerBackground);
        ctx.fillRoundedRect(local, radius);
    }
    if (auto contents = layer.contents()) {
        ctx.save();
        ctx.clipToRoundedRect(local, radius);
        ctx.drawImage(contents, local, view.contentMode());
        ctx.restore();
    }
}

void Renderer::drawSublayer(GraphicsContext& ctx, const Layer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0) return;
    Rect f = layer.frame();
    ctx.save();
    ctx.setAlpha(ctx.alpha() * layer.opacity());
    ctx.translate(f.midX(), f.midY());
    if (!layer.transform().isIdentity()) ctx.concat(layer.transform());
    ctx.translate(-f.width() / 2, -f.height() / 2);
    Rect local(0, 0, f.width(), f.height());
    if (!layer.backgroundColor().isClear()) {
        ctx.setFillColor(layer.backgroundColor());
        ctx.fillRoundedRect(local, layer.cornerRadius());
    }
    if (layer.contents()) ctx.drawImage(layer.contents(), local);
    if (layer.masksToBounds()) ctx.clipToRoundedRect(local, layer.cornerRadius());
    for (const auto& sub : layer.sublayers())
        if (sub) drawSublayer(ctx, *sub);
    if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        float w = layer.borderWidth();
        ctx.setLineWidth(w);
        ctx.setStrokeColor(layer.borderColor());
        ctx.strokeRoundedRect(local.inset(w / 2, w / 2), std::max(0.f, layer.cornerRadius() - w / 2));
    }
    ctx.restore();
}

namespace {

// True when the view paints all of `area` (in its superview's coordinates) with an opaque colour:
// untransformed, unrounded, fully visible, an opaque plain background over a frame that holds the area.
// Whatever its earlier siblings would draw there is painted over (the launch picture over the tabs).
bool coversOpaquely(const View& view, const Rect& area) {
    const Layer& layer = *view.layer();
    if (view.isHidden() || layer.isHidden() || view.alpha() < 1 || layer.opacity() < 1) return false;
    if (!view.transform().isIdentity() || layer.cornerRadius() > 0) return false;
    const Color background = view.backgroundColor();
    if (background.a < 1 || background.pattern) return false;
    return view.frame().contains(area);
}

}  // namespace

void Renderer::drawView(GraphicsContext& ctx, const View& view, bool isRoot) {
    const Layer& layer = *view.layer();
    if (view.isHidden() || layer.isHidden()) return;
    float alpha = std::clamp(view.alpha(), 0.f, 1.f) * std::clamp(layer.opacity(), 0.f, 1.f);
    if (alpha <= 0) return;
    Rect frame = view.frame(), bounds = view.bounds();
    Rect local(0, 0, bounds.width(), bounds.height());
    ctx.save();
    if (!isRoot) {
        // The transform turns the view about its centre, as the layer's anchor is in the middle.
        ctx.translate(frame.midX(), frame.midY());
        if (!view.transform().isIdentity()) ctx.concat(view.transform());
        ctx.translate(-bounds.width() / 2, -bounds.height() / 2);
    }
    bool clips = view.clipsToBounds() || layer.masksToBounds();
    // Off-screen views are skipped unless a subview could still reach into the visible area.
    float reach = shadowReach(layer) + layer.borderWidth();
    bool visible = ctx.clipBoundingBox().intersects(local.inset(-reach, -reach));
    if (!visible && (clips || view.subviews().empty())) {
        ctx.restore();
        return;
    }
    cairo_t* cr = ctx.cairo();
    bool group = alpha < 1;
    if (group) cairo_push_group(cr);

    drawLayerBody(ctx, view, local);

    ctx.save();
    ctx.translate(-bounds.x(), -bounds.y());
    if (clips) ctx.clipToRoundedRect(bounds, layer.cornerRadius());
    ctx.save();
    ViewPainter::paintContent(ctx, view);
    ctx.restore();
    ctx.save();
    ctx.setFillColor(Color::black());
    ctx.setStrokeColor(Color::black());
    ctx.setLineWidth(1);
    // Drawing does not change the tree; drawRect is only non-const for views with drawing caches.
    const_cast<View&>(view).drawRect(ctx, bounds);
    ctx.restore();
    // Plain sublayers (hairlines, decorations) sit in the layer's own coordinates, under the subviews.
    for (const auto& sub : layer.sublayers())
        if (sub) drawSublayer(ctx, *sub);

    std::vector<const View*> order;
    order.reserve(view.subviews().size());
    for (const auto& sub : view.subviews())
        if (sub) order.push_back(sub.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const View* a, const View* b) { return a->layer()->zPosition() < b->layer()->zPosition(); });
    // Subviews wholly under a later opaque sibling that fills the visible area are not drawn.
    std::size_t first = 0;
    const Rect area = ctx.clipBoundingBox();
    if (!area.isEmpty()) {
        for (std::size_t i = order.size(); i-- > 1;) {
            if (coversOpaquely(*order[i], area)) {
                first = i;
                break;
            }
        }
    }
    for (std::size_t i = first; i < order.size(); ++i) drawView(ctx, *order[i], false);

    ctx.save();
    ViewPainter::paintOverlay(ctx, view);
    ctx.restore();
    ctx.restore();

    if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        float w = layer.borderWidth();
        ctx.setLineWidth(w);
        ctx.setStrokeColor(layer.borderColor());
        ctx.strokeRoundedRect(local.inset(w / 2, w / 2), std::max(0.f, layer.cornerRadius() - w / 2));
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    ctx.restore();
}

void Renderer::drawViewTree(GraphicsContext& ctx, const View& root) {
    assertMainThread(kRendererThread);
    // The surfaces of pictures gone since the last frame go before this one is drawn.
    ImageSurfaceCache::dropExpired();
    drawView(ctx, root, true);
}

Surface Renderer::renderView(const View& root, Size pointSize, float scale) {
    assertMainThread(kRendererThread);
    if (!(scale > 0) || !(pointSize.width > 0) || !(pointSize.height > 0) || !std::isfinite(pointSize.width) ||
        !std::isfinite(pointSize.height) || !std::isfinite(scale))
        return {};
    Surface surface =
        Surface::create(int(std::ceil(pointSize.width * scale)), int(std::ceil(pointSize.height * scale)));
    if (!surface) return {};
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    {
        GraphicsContext ctx(cr);
        drawViewTree(ctx, root);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool Renderer::screenshot(const std::shared_ptr<View>& window, const std::string& pngPath, float scale) {
    assertMainThread(kRendererThread);
    if (!window) return false;
    window->layoutIfNeeded();
    Surface surface = renderView(*window, window->bounds().size, scale);
    return surface && surface.writeToPNG(pngPath);
}

}  // namespace platform
