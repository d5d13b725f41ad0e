/*
 * Shows one WebDocument at a zoom factor and turns a one-finger tap into a link address or a form
 * number for its handlers. View coordinates are divided by zoom_ before they reach the document,
 * for drawing and hit tests alike. A touch counts as a possible tap from touchesBegan() until it
 * moves beyond kTapSlop, is cancelled or ends. touchesEnded() looks for a submit button only where
 * there is no link.
 */
#include "platform/web/WebPageView.h"

#include <cairo.h>

#include <cmath>

#include "platform/render/GraphicsContext.h"
#include "platform/web/WebDocument.h"

namespace platform {

std::shared_ptr<WebPageView> WebPageView::create() {
    return std::shared_ptr<WebPageView>(new WebPageView());
}

std::string WebPageView::dumpText() const {
    return document_ ? document_->text() : std::string();
}

std::vector<std::string> WebPageView::drawnLines() const {
    return document_ ? document_->drawnLines() : std::vector<std::string>{};
}

void WebPageView::setDocument(std::shared_ptr<const WebDocument> document, float zoom) {
    document_ = std::move(document);
    // A zoom of zero or less becomes 1, because other methods divide by zoom_.
    zoom_ = zoom > 0 ? zoom : 1;
    setNeedsDisplay();
}

std::string WebPageView::linkAt(Point point) const {
    if (!document_) return {};
    return document_->linkAt({point.x / zoom_, point.y / zoom_});
}

void WebPageView::drawPage(cairo_t* cr, const Rect& rect) const {
    if (!document_ || !cr) return;
    cairo_save(cr);
    cairo_scale(cr, zoom_, zoom_);
    // At zoom 2, a rect at x 50 and 100 wide asks for the page from x 25, 50 wide.
    Rect clip{rect.x() / zoom_, rect.y() / zoom_, rect.width() / zoom_, rect.height() / zoom_};
    document_->draw(cr, {0, 0}, clip);
    cairo_restore(cr);
}

void WebPageView::drawRect(GraphicsContext& context, const Rect& rect) {
    context.save();
    drawPage(context.cairo(), rect);
    context.restore();
}

void WebPageView::touchesBegan(const TouchSet& touches, const Event& event) {
    tapPossible_ = touches.size() == 1;
    if (tapPossible_) touchStart_ = touches.front()->locationInWindow;
    View::touchesBegan(touches, event);
}

void WebPageView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!touches.empty()) {
        Point p = touches.front()->locationInWindow;
        // Once cleared, the flag stays so for this touch, even if the finger returns to its start.
        if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) > kTapSlop) tapPossible_ = false;
    }
    View::touchesMoved(touches, event);
}

void WebPageView::touchesEnded(const TouchSet& touches, const Event& event) {
    std::string link;
    int form = -1;
    if (tapPossible_ && !touches.empty() && document_) {
        const Point at = touches.front()->locationInView(sharedView());
        link = linkAt(at);
        if (link.empty()) form = document_->submitButtonAt({at.x / zoom_, at.y / zoom_});
    }
    tapPossible_ = false;
    View::touchesEnded(touches, event);
    // The handlers run last and on values read beforehand, so one that calls setDocument() pulls
    // nothing away from under this method.
    if (!link.empty() && onLink_) onLink_(link);
    if (form >= 0 && onSubmit_) onSubmit_(form);
}

void WebPageView::touchesCancelled(const TouchSet& touches, const Event& event) {
    tapPossible_ = false;
    View::touchesCancelled(touches, event);
}

}  // namespace platform
