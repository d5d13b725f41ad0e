#include "platform/web/WebDocument.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebContainer.h"
#include "platform/web/WebImages.h"
#include "platform/web/WebStyleSheet.h"
#include "platform/web/WebURL.h"

namespace platform {

namespace {
constexpr std::string_view kWebDocumentThread = "a web document";
litehtml::context& sharedContext() {
    static litehtml::context context = [] {
        litehtml::context c;
        c.load_master_stylesheet(webDefaultStyleSheet());
        return c;
    }();
    return context;
}

std::string collapseSpaces(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string textOf(const litehtml::element::ptr& el) {
    litehtml::tstring text;
    if (el) el->get_text(text);
    return collapseSpaces(text);
}

}  // namespace

std::unique_ptr<WebDocument> WebDocument::create(const std::string& html, const std::string& baseURL,
                                                 std::function<void()> onImagesChanged) {
    assertMainThread(kWebDocumentThread);
    std::unique_ptr<WebDocument> doc(new WebDocument());
    // Picture arrivals are handed to the next loop turn: they may come while the page is drawing.
    doc->images_ = WebImages::create([onImagesChanged = std::move(onImagesChanged)] {
        if (onImagesChanged) RunLoop::main().post(onImagesChanged);
    });
    doc->container_ = std::make_unique<WebContainer>(doc->images_);
    doc->container_->setBaseURL(baseURL);
    doc->document_ = litehtml::document::createFromUTF8(html.c_str(), doc->container_.get(), &sharedContext());
    return doc;
}

WebDocument::~WebDocument() {
    // The document calls back into the container while it goes.
    document_.reset();
}

Size WebDocument::layout(Size viewport) {
    assertMainThread(kWebDocumentThread);
    container_->setViewportSize(viewport);
    if (!document_) return contentSize_ = viewport;
    int width = std::max(1, int(viewport.width));
    document_->media_changed();
    document_->render(width);
    contentSize_ = {float(std::max(document_->width(), width)), float(document_->height())};
    return contentSize_;
}

void WebDocument::draw(cairo_t* cr, Point origin, const Rect& clip) const {
    assertMainThread(kWebDocumentThread);
    if (!document_ || !cr) return;
    litehtml::position pos(int(clip.x()), int(clip.y()), int(std::ceil(clip.width())) + 1,
                           int(std::ceil(clip.height())) + 1);
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &pos);
    cairo_restore(cr);
}

const std::string& WebDocument::baseURL() const {
    return container_->baseURL();
}

std::string WebDocument::title() const {
    return collapseSpaces(container_->caption());
}

std::string WebDocument::text() const {
    if (!document_ || !document_->root()) return {};
    auto bodies = document_->root()->select_all("body");
    return textOf(bodies.empty() ? document_->root() : bodies.front());
}

std::string WebDocument::hrefOf(const void* element) const {
    auto* el = static_cast<const litehtml::element*>(element);
    const char* href = el->get_attr("href");
    return href ? container_->resolve(href, nullptr) : std::string();
}

std::string WebDocument::linkAt(Point point) const {
    if (!document_ || !document_->root()) return {};
    auto el = document_->root()->get_element_by_point(int(point.x), int(point.y), int(point.x), int(point.y));
    for (; el; el = el->parent()) {
        const char* tag = el->get_tagName();
        if (tag && litehtml::t_strcasecmp(tag, "a") == 0 && el->get_attr("href")) return hrefOf(el.get());
    }
    return {};
}

std::string WebDocument::linkWithText(const std::string& text) const {
    if (!document_ || !document_->root()) return {};
    std::string wanted = collapseSpaces(text);
    for (const auto& a : document_->root()->select_all("a[href]"))
        if (textOf(a) == wanted) return hrefOf(a.get());
    return {};
}

std::vector<std::string> WebDocument::linkTexts() const {
    std::vector<std::string> out;
    if (!document_ || !document_->root()) return out;
    for (const auto& a : document_->root()->select_all("a[href]")) out.push_back(textOf(a));
    return out;
}

std::size_t WebDocument::loadedImageCount() const {
    return images_->loadedCount();
}
std::size_t WebDocument::decodedImagePixels() const {
    return images_->decodedPixels();
}

}  // namespace platform
