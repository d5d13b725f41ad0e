/*
 * Shows one PDF page in a zooming scroll view and draws it from bitmaps that a shared drawer makes
 * on request. The scroll view holds a container, which carries the zoom, and in it a preview lies
 * under the page. Painting asks for a base bitmap of the whole page and, once a zoom has settled,
 * for a sharper one of the part in view; each finished drawing stores its bitmap and asks for
 * another paint. Until then the older bitmap is shown stretched. The page's own coordinates never
 * include the zoom, so points from the scroll view are divided by it first.
 */
#include "platform/pdf/PdfContentView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/render/GraphicsContext.h"
#include "platform/ui/Screen.h"

namespace platform {

// --- PdfContentPage

struct PdfContentPage::Bitmap {
    // Takes over the caller's reference to the surface without adding one. The destructor gives it
    // back, and copying is forbidden because two owners would give it back twice.
    Bitmap(cairo_surface_t* s, const Rect& r, float sc, float as) : surface(s), part(r), scale(sc), asked(as) {}
    ~Bitmap() { cairo_surface_destroy(surface); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    cairo_surface_t* surface;
    Rect part;    // in bounds coordinates
    float scale;  // pixels per point of the bounds
    float asked;  // the scale asked for, above scale when capped
    double pixels() const {
        // The first factor is made a double so that the product is not computed in int, where it
        // could overflow.
        return double(cairo_image_surface_get_width(surface)) * cairo_image_surface_get_height(surface);
    }
};

std::shared_ptr<PdfContentPage> PdfContentPage::create(const Rect& frame, std::shared_ptr<PdfFile> file, int page) {
    return std::shared_ptr<PdfContentPage>(new PdfContentPage(frame, std::move(file), page));
}

PdfContentPage::PdfContentPage(const Rect& frame, std::shared_ptr<PdfFile> file, int page)
    : View(frame), file_(std::move(file)), page_(page) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

PdfContentPage::~PdfContentPage() {
    // Nobody will see these drawings any more. A callback that still comes finds its weak pointer
    // empty and destroys the surface itself.
    if (baseDrawing_) baseDrawing_->cancel();
    if (detailDrawing_) detailDrawing_->cancel();
}

std::string PdfContentPage::dumpText() const {
    return "[PDF page " + std::to_string(page_) + "]";
}

Rect PdfContentPage::pageRect() const {
    // The origin is set to zero so that the result is in the view's own coordinates. Zoom plays no
    // part here, because it sits in the container's transform.
    return PdfFile::fitRect(file_->pageSize(page_), Rect{0, 0, bounds().width(), bounds().height()});
}

double PdfContentPage::bitmapPixels() const {
    return (base_ ? base_->pixels() : 0) + (detail_ ? detail_->pixels() : 0);
}

// Called when zooming or scrolling has come to rest. The old detail belongs to another part or
// scale, so it goes at once and the base shows through. The new one is only marked as wanted:
// drawRect starts it, since the scale of the device is known there. Up to a zoom of 1.01 the base
// is sharp enough.
void PdfContentPage::showSettled(float zoom, const Rect& visible) {
    zoom_ = zoom;
    visible_ = visible;
    detail_.reset();
    if (detailDrawing_) detailDrawing_->cancel();
    detailDrawing_.reset();
    detailWanted_ = zoom > 1.01f;
    setNeedsDisplay();
}

void PdfContentPage::drawAhead() {
    if (base_ || baseDrawing_) return;
    // There is no drawing context yet, so the screen's scale stands in for the measured one. It is
    // remembered in baseAsked_, so that drawRect can recognise this drawing and hurry it instead
    // of starting again.
    const float scale = Screen::main().scale();
    baseDrawing_ = startDrawing(pageRect(), scale, true, false);
    if (baseDrawing_) baseAsked_ = scale;
}

// Queues a drawing of the part of the page inside wanted, or returns null when nothing of it is on
// the page or the scale is not positive. base chooses which of the two bitmaps the result
// replaces; first puts it ahead of the others in the queue.
std::shared_ptr<PdfPageDrawing> PdfContentPage::startDrawing(const Rect& wanted, float scale, bool base, bool first) {
    const Rect page = pageRect();
    const Rect part = wanted.intersection(page);
    if (part.isEmpty() || !(scale > 0)) return nullptr;
    // Kept from before the cap. drawRect compares this value with the scale it needs; comparing
    // the capped one would start the same drawing again at every paint.
    const float asked = scale;
    // However far the zoom goes, the bitmap stays within the cap; beyond it the page shows softer.
    const double pixels = double(part.width()) * part.height() * scale * scale;
    // Pixels grow with the square of the scale, hence the root: a drawing four times over the cap
    // gets half the scale.
    if (pixels > kMaxBitmapPixels) scale = float(scale * std::sqrt(kMaxBitmapPixels / pixels));
    // The callback holds the page weakly, so a waiting drawing does not keep a closed page alive.
    std::weak_ptr<PdfContentPage> weak = std::static_pointer_cast<PdfContentPage>(sharedView());
    auto drawing = std::make_shared<PdfPageDrawing>(
        file_, page_, page, part, scale, [weak, base, part, scale, asked](cairo_surface_t* surface) {
            auto self = weak.lock();
            if (!self) {
                if (surface) cairo_surface_destroy(surface);
                return;
            }
            (base ? self->baseDrawing_ : self->detailDrawing_).reset();
            // A drawing without a result leaves the old bitmap in place. Its slot is already
            // cleared, so a later paint can ask again.
            if (!surface) return;
            ++self->renderCount_;
            auto bitmap = std::make_unique<Bitmap>(surface, part, scale, asked);
            if (!base) {
                self->detail_ = std::move(bitmap);
            } else {
                const bool firstBitmap = !self->base_;
                self->base_ = std::move(bitmap);
                // Posted and not called here, so the observer runs on a later turn of the loop,
                // when this callback has finished. Only the first base bitmap reports.
                if (firstBitmap && self->onFirstBitmap_) RunLoop::main().post(self->onFirstBitmap_);
            }
            self->setNeedsDisplay();
        });
    PdfPageDrawer::shared().add(drawing, first);
    return drawing;
}

void PdfContentPage::drawBitmap(GraphicsContext& context, const Bitmap& bitmap, const Rect& page) const {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // The clip keeps the padding set below from spreading beyond the page.
    cairo_rectangle(cr, page.x(), page.y(), page.width(), page.height());
    cairo_clip(cr);
    // Surface pixels are mapped to points from this corner on. A part 300 points wide at scale 2
    // has 600 pixels and is drawn at a factor of 0.5; if the page has meanwhile grown to 450
    // points, 450 / 300 / 2 gives 0.75 and the pixels still fill it.
    cairo_translate(cr, page.x(), page.y());
    // A bitmap of another size (the view resized meanwhile) is stretched over the page until its
    // drawing at the new size comes.
    cairo_scale(cr, page.width() / bitmap.part.width() / bitmap.scale,
                page.height() / bitmap.part.height() / bitmap.scale);
    cairo_set_source_surface(cr, bitmap.surface, 0, 0);
    // Repeats the outermost pixels beyond the edge, so that smoothing at the border does not blend
    // in transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void PdfContentPage::drawRect(GraphicsContext& context, const Rect&) {
    ++drawCount_;
    const Rect page = pageRect();
    if (page.isEmpty()) return;
    // Pixels per point here, and without the zoom the page is shown at now.
    double ux = 1, uy = 0;
    cairo_user_to_device_distance(context.cairo(), &ux, &uy);
    // The length of the transformed unit vector gives the scale even when the view is rotated.
    const float deviceScale = float(std::hypot(ux, uy));
    float liveZoom = 1;
    // The container's transform is the live zoom, and dividing it out keeps the base scale steady
    // during a pinch: 6 pixels per point at zoom 3 still means a screen scale of 2. The lower
    // bound prevents a division by zero.
    if (auto holder = superview()) liveZoom = std::max(0.01f, std::fabs(holder->transform().a));
    const float screenScale = deviceScale / liveZoom;
    const bool resized = base_ && (std::fabs(base_->part.width() - page.width()) > 0.5f ||
                                   std::fabs(base_->part.height() - page.height()) > 0.5f);
    // A difference of up to one percent is taken as rounding, so it does not cost a new drawing.
    const bool baseWanted = !base_ || resized || std::fabs(base_->asked - screenScale) > 0.01f * screenScale;
    if (baseWanted) {
        // The page in view is drawn before everything drawn ahead.
        if (baseDrawing_ && !resized && std::fabs(baseAsked_ - screenScale) <= 0.01f * screenScale) {
            PdfPageDrawer::shared().hurry(baseDrawing_);
        } else {
            // A drawing under way for another size or scale would be out of date on arrival, so it
            // is replaced by one at the head of the queue.
            if (baseDrawing_) baseDrawing_->cancel();
            baseDrawing_ = startDrawing(page, screenScale, true, true);
            baseAsked_ = screenScale;
        }
    }
    if (detailWanted_) {
        // Cleared first, so that each settling starts one detail drawing however often the view is
        // painted afterwards.
        detailWanted_ = false;
        // The part in view and a margin around it, so a small move shows no soft edge.
        const Rect around = visible_.inset(-visible_.width() / 4, -visible_.height() / 4);
        if (detailDrawing_) detailDrawing_->cancel();
        // The detail is drawn at the scale the zoom really needs: a screen scale of 2 at zoom 3
        // asks for 6 pixels per point, still subject to the cap.
        detailDrawing_ = startDrawing(around, screenScale * zoom_, false, true);
    }
    // The base always goes underneath, so the page stays filled where the detail does not reach.
    if (base_) drawBitmap(context, *base_, resized ? page : base_->part);
    if (detail_) drawBitmap(context, *detail_, detail_->part);
}

// --- PdfContentView

std::shared_ptr<PdfContentView> PdfContentView::create(const Rect& frame, const std::string& fileURL, int page,
                                                       const std::string& password) {
    auto file = PdfFile::shared(fileURL, password);
    // Pages count from 1. A file that does not open or a page out of range gives null, which the
    // caller has to check.
    if (!file || page < 1 || page > file->pageCount()) return nullptr;
    auto view = std::shared_ptr<PdfContentView>(new PdfContentView(frame));
    // The view is its own delegate, which is how the ends of zooming and scrolling reach settle().
    // This is set here, once a shared pointer owns the view.
    view->setDelegate(std::static_pointer_cast<PdfContentView>(view->sharedView()));
    view->setTag(page);
    view->container_ = View::create({0, 0, frame.width(), frame.height()});
    view->container_->setBackgroundColor(Color::clear());
    view->container_->setOpaque(false);
    // The container takes no touches, so they land on the scroll view itself.
    view->container_->setUserInteractionEnabled(false);
    view->addSubview(view->container_);
    view->page_ = PdfContentPage::create(view->container_->bounds(), file, page);
    view->container_->addSubview(view->page_);
    // White paper (or a preview) under the page until its drawing comes.
    view->thumb_ = PdfThumbView::create(view->page_->pageRect());
    view->thumb_->setBackgroundColor(Color::white());
    view->thumb_->imageView()->setContentMode(ContentMode::ScaleToFill);
    view->container_->insertSubviewBelowSubview(view->thumb_, view->page_);
    // The view holds the page and the page holds this callback; a strong pointer here would close
    // a ring that is never freed.
    std::weak_ptr<PdfContentView> weak = std::static_pointer_cast<PdfContentView>(view->sharedView());
    view->page_->setOnFirstBitmap([weak] {
        // The drawn page covers its preview: neither the picture nor its making is needed any more.
        if (auto self = weak.lock(); self && self->thumb_) {
            self->thumb_->reuse();
            self->thumb_->setHidden(true);
        }
    });
    view->layoutContainer();
    return view;
}

PdfContentView::PdfContentView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setBouncesZoom(true);
    // layoutContainer() sets the frames itself, in a fixed order around the zoom.
    setAutoresizesSubviews(false);
    setMinimumZoomScale(1);
    setMaximumZoomScale(kMaximumZoom);
    setContentSize(frame.size);
}

void PdfContentView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    // container_ is null until create() has built it.
    if (container_) layoutContainer();
}

// Fits everything to the current bounds and keeps the zoom. The scale is taken off before the
// frames are set, because a frame set under a scaling transform would not give the unscaled size,
// and is put back afterwards.
void PdfContentView::layoutContainer() {
    const float scale = zoomScale();
    container_->setTransform(AffineTransform::makeScale(1, 1));
    container_->setFrame({0, 0, bounds().width(), bounds().height()});
    if (page_) page_->setFrame(container_->bounds());
    if (thumb_) thumb_->setFrame(page_->pageRect());
    if (scale != 1)
        setZoomScale(scale, false);
    else
        setContentSize(bounds().size);
    // Called directly, so that the centre and the insets are brought up to date at scale 1 too,
    // where no zoom is set.
    scrollViewDidZoom(*this);
}

void PdfContentView::scrollViewDidZoom(ScrollView&) {
    // The renderer scales a view about its centre: keep the scaled page's top left at the content's.
    const Size content = contentSize();
    container_->setCenter({content.width / 2, content.height / 2});
    keepPageInView();
}

void PdfContentView::keepPageInView() {
    // The paper around the fitted page scrolls no further than the page's own edges: the insets take
    // the margins off the scrollable content (a page smaller than the view stays centred in it).
    const float scale = zoomScale() > 0 ? zoomScale() : 1;
    const Rect page = page_ ? page_->pageRect() : Rect{};
    if (page.isEmpty()) return setContentInset({});
    const Size content = contentSize();
    // The least and the most offset along one axis, as insets before and after the content.
    auto axis = [](float start, float length, float view, float total) {
        const float least = length >= view ? start : start + (length - view) / 2;
        const float most = length >= view ? start + length - view : least;
        return std::pair{-least, most + view - total};
    };
    const auto [left, right] = axis(page.x() * scale, page.width() * scale, bounds().width(), content.width);
    const auto [top, bottom] = axis(page.y() * scale, page.height() * scale, bounds().height(), content.height);
    setContentInset({top, left, bottom, right});
    const Point kept = clampedContentOffset(contentOffset());
    // During a drag the finger decides the offset; moving it here would work against the gesture.
    if (kept != contentOffset() && !isDragging()) setContentOffset(kept, false);
}

void PdfContentView::showPageThumb(const std::string& fileURL, int page, const std::string& password,
                                   const std::string& guid) {
    // The real drawing is asked for first, so the preview is looked up only while no bitmap is
    // there.
    page_->drawAhead();
    if (page_->hasBitmap()) return thumb_->setHidden(true);
    // A preview already made for the page bar or the grid stands in; none is made for this.
    if (auto image = PdfThumbCache::shared().anyObjectForPage(guid, page)) thumb_->showImage(image);
}

void PdfContentView::scrollViewDidEndZooming(ScrollView&, const std::shared_ptr<View>&, float) {
    // A zoom can end with the page off its place, so it is moved back before settle() reads the
    // part in view.
    const Point shown = pageOffset(contentOffset());
    if (shown != contentOffset()) setContentOffset(shown, false);
    settle();
}

void PdfContentView::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
    // If the view still glides on, settling is left to the end of the deceleration; a detail for a
    // moving view would be wasted.
    if (!willDecelerate) settle();
}

void PdfContentView::scrollViewDidEndDecelerating(ScrollView&) {
    settle();
}

void PdfContentView::scrollViewDidEndScrollingAnimation(ScrollView&) {
    settle();
}

void PdfContentView::settle() {
    const float scale = zoomScale() > 0 ? zoomScale() : 1;
    // Content coordinates are divided by the zoom to get page view coordinates: at zoom 2, offset
    // (200, 100) in a 400 by 600 view becomes the part at (100, 50), 200 by 300 in size.
    const Rect visible{contentOffset().x / scale, contentOffset().y / scale, bounds().width() / scale,
                       bounds().height() / scale};
    page_->showSettled(scale, visible);
}

// Gives the offset nearest to the one asked for that shows no paper beyond the page's edges. An
// axis on which the page is shorter than the view has just one answer, the centred one.
Point PdfContentView::pageOffset(Point offset) const {
    const float scale = zoomScale() > 0 ? zoomScale() : 1;
    const Rect page = page_->pageRect();
    const Rect shown{page.x() * scale, page.y() * scale, page.width() * scale, page.height() * scale};
    auto axis = [](float at, float start, float length, float view) {
        if (length <= view) return start + (length - view) / 2;
        return std::clamp(at, start, start + length - view);
    };
    Point out{axis(offset.x, shown.x(), shown.width(), bounds().width()),
              axis(offset.y, shown.y(), shown.height(), bounds().height())};
    return clampedContentOffset(out);
}

// Zooms so that the content under the point stays under the finger. point is in content
// coordinates at the current zoom: with offset 100 and point 250 the finger is 150 into the view;
// going from 1 to 2 moves the point to 500, so the new offset is 350, before pageOffset() limits
// it to the page.
void PdfContentView::zoomAtPoint(float scale, Point point) {
    const float from = zoomScale() > 0 ? zoomScale() : 1;
    if (scale == from) return;
    // Where the finger is on the view, and the page point under it once scaled.
    const Point onView{point.x - contentOffset().x, point.y - contentOffset().y};
    const Point scaled{point.x * scale / from, point.y * scale / from};
    setZoomScale(scale, true);
    setContentOffset(pageOffset({scaled.x - onView.x, scaled.y - onView.y}), false);
}

void PdfContentView::zoomIncrementAtPoint(Point point) {
    // At the limit the result equals the current scale, and zoomAtPoint() then does nothing.
    zoomAtPoint(std::min(zoomScale() * kZoomFactor, maximumZoomScale()), point);
}

void PdfContentView::zoomDecrementAtPoint(Point point) {
    zoomAtPoint(std::max(zoomScale() / kZoomFactor, minimumZoomScale()), point);
}

void PdfContentView::zoomIncrement() {
    const float scale = std::min(zoomScale() * kZoomFactor, maximumZoomScale());
    // Without a change no animation is started at the limit.
    if (scale != zoomScale()) setZoomScale(scale, true);
}

void PdfContentView::zoomDecrement() {
    const float scale = std::max(zoomScale() / kZoomFactor, minimumZoomScale());
    if (scale != zoomScale()) setZoomScale(scale, true);
}

void PdfContentView::zoomReset() {
    if (zoomScale() > minimumZoomScale()) setZoomScale(minimumZoomScale(), false);
}

// Finds the link under a tap given in content coordinates. The point goes from the zoomed content
// to the page view and from there to the page's own units, in which the link areas are compared.
PdfLinkTarget PdfContentView::processSingleTap(Point point) const {
    PdfLinkTarget target;
    const float scale = zoomScale() > 0 ? zoomScale() : 1;
    const Point local{point.x / scale, point.y / scale};  // in the unscaled page view
    const Rect pageRect = page_->pageRect();
    if (!pageRect.contains(local)) return target;
    const Size pageSize = page_->file()->pageSize(page_->page());
    if (pageSize.width <= 0) return target;
    // One factor, taken from the width, serves both axes, so the fitted rectangle must keep the
    // page's proportions. A page 600 wide shown 300 wide gives 2, and a tap 50 points inside its
    // left edge lands at 100.
    const float toPage = pageSize.width / pageRect.width();
    const Point inPage{(local.x - pageRect.x()) * toPage, (local.y - pageRect.y()) * toPage};
    // Where areas overlap, the first link in the file's list wins, and an address goes before a
    // page number.
    for (const auto& link : page_->file()->links(page_->page())) {
        if (!link.area.contains(inPage)) continue;
        if (!link.uri.empty()) {
            target.kind = PdfLinkTarget::Kind::Address;
            target.address = link.uri;
        } else {
            target.kind = PdfLinkTarget::Kind::Page;
            target.page = link.page;
        }
        return target;
    }
    return target;
}

void PdfContentView::touchesBegan(const TouchSet& touches, const Event& event) {
    // The delegate may let go of this view in its callback; the extra reference keeps it alive
    // until the scroll view has had the touches too.
    auto keep = sharedView();
    if (auto delegate = message_.lock()) delegate->contentViewTouchesBegan(*this, touches);
    ScrollView::touchesBegan(touches, event);
}

}  // namespace platform
