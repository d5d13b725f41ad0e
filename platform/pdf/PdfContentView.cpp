#include "platform/pdf/PdfContentView.h"

#include <algorithm>

#include "platform/pdf/PdfThumbCache.h"
#include "platform/render/GraphicsContext.h"

namespace platform {

// --- PdfContentPage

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

std::string PdfContentPage::dumpText() const { return "[PDF page " + std::to_string(page_) + "]"; }

Rect PdfContentPage::pageRect() const {
    return PdfFile::fitRect(file_->pageSize(page_), Rect{0, 0, bounds().width(), bounds().height()});
}

void PdfContentPage::drawRect(GraphicsContext& context, const Rect& rect) {
    context.save();
    file_->render(context.cairo(), page_, pageRect());
    context.restore();
    ++drawCount_;
}

// --- PdfContentView

std::shared_ptr<PdfContentView> PdfContentView::create(const Rect& frame, const std::string& fileURL, int page,
                                                       const std::string& password) {
    auto file = PdfFile::shared(fileURL, password);
    if (!file || page < 1 || page > file->pageCount()) return nullptr;
    auto view = std::shared_ptr<PdfContentView>(new PdfContentView(frame));
    view->setDelegate(std::static_pointer_cast<PdfContentView>(view->sharedView()));
    view->setTag(page);
    view->container_ = View::create({0, 0, frame.width(), frame.height()});
    view->container_->setBackgroundColor(Color::clear());
    view->container_->setOpaque(false);
    view->container_->setUserInteractionEnabled(false);
    view->addSubview(view->container_);
    view->page_ = PdfContentPage::create(view->container_->bounds(), file, page);
    view->container_->addSubview(view->page_);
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
    setAutoresizesSubviews(false);
    setMinimumZoomScale(1);
    setMaximumZoomScale(kMaximumZoom);
    setContentSize(frame.size);
}

void PdfContentView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    if (container_) layoutContainer();
}

void PdfContentView::layoutContainer() {
    const float scale = zoomScale();
    container_->setTransform(AffineTransform::makeScale(1, 1));
    container_->setFrame({0, 0, bounds().width(), bounds().height()});
    if (page_) page_->setFrame(container_->bounds());
    if (thumb_) thumb_->setFrame(page_->pageRect());
    if (scale != 1) setZoomScale(scale, false);
    else setContentSize(bounds().size);
    scrollViewDidZoom(*this);
}

void PdfContentView::scrollViewDidZoom(ScrollView&) {
    // The renderer scales a view about its centre: keep the scaled page's top left at the content's.
    const Size content = contentSize();
    container_->setCenter({content.width / 2, content.height / 2});
}

void PdfContentView::showPageThumb(const std::string& fileURL, int page, const std::string& password,
                                   const std::string& guid) {
    if (!thumb_) {
        thumb_ = PdfThumbView::create(page_->pageRect());
        thumb_->imageView()->setContentMode(ContentMode::ScaleToFill);
        container_->insertSubviewBelowSubview(thumb_, page_);
    }
    thumb_->reuse();
    auto request = PdfThumbRequest::make(thumb_, fileURL, password, guid, page, thumb_->bounds().size);
    if (auto image = PdfThumbCache::shared().thumbRequest(request, false)) thumb_->showImage(image);
}

void PdfContentView::zoomIncrement() {
    const float scale = std::min(zoomScale() * kZoomFactor, maximumZoomScale());
    if (scale != zoomScale()) setZoomScale(scale, true);
}

void PdfContentView::zoomDecrement() {
    const float scale = std::max(zoomScale() / kZoomFactor, minimumZoomScale());
    if (scale != zoomScale()) setZoomScale(scale, true);
}

void PdfContentView::zoomReset() {
    if (zoomScale() > minimumZoomScale()) setZoomScale(minimumZoomScale(), false);
}

PdfLinkTarget PdfContentView::processSingleTap(Point point) const {
    PdfLinkTarget target;
    const float scale = zoomScale() > 0 ? zoomScale() : 1;
    const Point local{point.x / scale, point.y / scale};  // in the unscaled page view
    const Rect pageRect = page_->pageRect();
    if (!pageRect.contains(local)) return target;
    const Size pageSize = page_->file()->pageSize(page_->page());
    if (pageSize.width <= 0) return target;
    const float toPage = pageSize.width / pageRect.width();
    const Point inPage{(local.x - pageRect.x()) * toPage, (local.y - pageRect.y()) * toPage};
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
    auto keep = sharedView();
    if (auto delegate = message_.lock()) delegate->contentViewTouchesBegan(*this, touches);
    ScrollView::touchesBegan(touches, event);
}

}  // namespace platform
