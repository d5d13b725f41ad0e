/*
 * Parses a page's HTML with litehtml, lays it out, draws it through cairo and answers questions
 * about its links, words and form fields. create() joins pictures, container and litehtml
 * document; litehtml then calls back into the container while it parses, lays out and draws.
 * layout() has to run before draw(), drawnLines() and the lookups by point or box, which read the
 * placements of the last render. A form is known by its position in the page-order list from
 * elementsOf(), so a number from fields() or submitButtonAt() fits submission(). Text fields are
 * matched by position in the same way.
 */
#include "platform/web/WebDocument.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/web/WebContainer.h"
#include "platform/web/WebImages.h"
#include "platform/web/WebStyleSheet.h"
#include "platform/web/WebURL.h"

namespace platform {

namespace {
constexpr std::string_view kWebDocumentThread = "a web document";
// The context is built on first use and then shared, so the default style sheet is parsed once and
// not for each page. Documents are given its address, which stays valid because it is a static.
litehtml::context& sharedContext() {
    static litehtml::context context = [] {
        litehtml::context c;
        c.load_master_stylesheet(webDefaultStyleSheet());
        return c;
    }();
    return context;
}

// A run of whitespace is only remembered, and written as one space when the next other character
// comes. That drops it at both ends: "  a \n b " becomes "a b".
std::string collapseSpaces(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        // The cast matters for UTF-8 text: isspace() is undefined for the negative values that
        // bytes above 127 have where char is signed.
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
    // The base address has to be set before parsing, because litehtml can ask for pictures with
    // relative addresses while it builds the document.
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
    // The container must know the viewport first: media_changed() asks it for the media features,
    // and render() then lays out with the styles that match them.
    container_->setViewportSize(viewport);
    if (!document_) return contentSize_ = viewport;
    int width = std::max(1, int(viewport.width));
    document_->media_changed();
    document_->render(width);
    // Content wider than the viewport keeps its width: a viewport 320.5 wide is rendered at 320,
    // and a page that needs 500 reports 500.
    contentSize_ = {float(std::max(document_->width(), width)), float(document_->height())};
    return contentSize_;
}

void WebDocument::draw(cairo_t* cr, Point origin, const Rect& clip) const {
    assertMainThread(kWebDocumentThread);
    if (!document_ || !cr) return;
    // Truncating the origin can move the left or top edge back by almost a pixel, and the extra 1
    // makes up for it at the far side. A clip at x 10.6 and 100.2 wide ends at 110.8; the integer
    // one runs from 10 to 112.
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
    // A page without a body element falls back to the text of the whole tree.
    auto bodies = document_->root()->select_all("body");
    return textOf(bodies.empty() ? document_->root() : bodies.front());
}

// Does a real draw() of the whole content while the container records each word, then rebuilds the
// lines from the recorded positions. The result therefore follows the last layout() and its
// contentSize_.
std::vector<std::string> WebDocument::drawnLines() const {
    assertMainThread(kWebDocumentThread);
    if (!document_) return {};
    std::vector<WebContainer::DrawnWord> words;
    container_->recordDrawnWords(&words);
    // Drawn for the words alone: the pixels go to a surface of one.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    draw(cr, {0, 0}, {0, 0, contentSize_.width, contentSize_.height});
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // The container must let go of the pointer before this method returns, because words is a
    // local.
    container_->recordDrawnWords(nullptr);

    // The map's order gives the lines from top to bottom. Words that share a baseline make one
    // line, even when they come from separate boxes side by side.
    std::map<int, std::vector<std::pair<int, std::string>>> byBaseline;
    for (auto& word : words) byBaseline[word.baseline].emplace_back(word.x, std::move(word.text));
    std::vector<std::string> lines;
    for (auto& [baseline, line] : byBaseline) {
        std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string joined;
        // Nothing is put between the words, so a gap shows only where a recorded text contains a
        // space itself.
        for (const auto& [x, text] : line) joined += text;
        const auto first = joined.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        // For "  Hello  " the first other character is at 2 and the last at 6, so 5 characters are
        // kept. Lines of spaces alone were skipped above.
        lines.push_back(joined.substr(first, joined.find_last_not_of(' ') - first + 1));
    }
    return lines;
}

// The element must be a non-null litehtml::element pointer, since the cast back from void cannot
// check it. The header can thus do without litehtml's element type.
std::string WebDocument::hrefOf(const void* element) const {
    auto* el = static_cast<const litehtml::element*>(element);
    const char* href = el->get_attr("href");
    return href ? container_->resolve(href, nullptr) : std::string();
}

std::string WebDocument::linkAt(Point point) const {
    if (!document_ || !document_->root()) return {};
    auto el = document_->root()->get_element_by_point(int(point.x), int(point.y), int(point.x), int(point.y));
    // The hit is usually something inside the link, such as a word or a picture, so the search
    // climbs through the parents. An anchor without an href is passed over and the climb goes on.
    for (; el; el = el->parent()) {
        const char* tag = el->get_tagName();
        if (tag && litehtml::t_strcasecmp(tag, "a") == 0 && el->get_attr("href")) return hrefOf(el.get());
    }
    return {};
}

std::string WebDocument::linkWithText(const std::string& text) const {
    if (!document_ || !document_->root()) return {};
    // Both sides are collapsed the same way, so line breaks in the markup do not matter, but
    // letter case does.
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

namespace {

bool tagIs(const litehtml::element::ptr& el, const char* name) {
    const char* tag = el ? el->get_tagName() : nullptr;
    return tag && litehtml::t_strcasecmp(tag, name) == 0;
}

// A missing attribute and an empty one both come back as "". The element must not be null.
std::string attrOf(const litehtml::element::ptr& el, const char* name) {
    const char* value = el->get_attr(name);
    return value ? value : "";
}

std::string lowerText(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An <input> that takes a line of text (no type, or a text-like one, a password among them).
bool takesText(const litehtml::element::ptr& el) {
    if (tagIs(el, "textarea")) return true;
    if (!tagIs(el, "input")) return false;
    const std::string type = lowerText(attrOf(el, "type"));
    // Other types, such as checkbox, hidden or submit, give false. fields() and submission() both
    // rely on this test, which keeps their field positions in step.
    return type.empty() || type == "text" || type == "search" || type == "email" || type == "tel" || type == "url" ||
           type == "number" || type == "password";
}

// A button without a type submits, as HTML defines it, while an input has to say so.
bool submits(const litehtml::element::ptr& el) {
    if (tagIs(el, "button")) {
        const std::string type = lowerText(attrOf(el, "type"));
        return type.empty() || type == "submit";
    }
    return tagIs(el, "input") && lowerText(attrOf(el, "type")) == "submit";
}

// The elements below root whose tag is one of names, in page order.
void collect(const litehtml::element::ptr& root, std::initializer_list<const char*> names,
             litehtml::elements_vector& out) {
    if (!root) return;
    for (const char* name : names)
        if (tagIs(root, name)) {
            // The root itself is tested too. The loop stops at the first matching name, so an
            // element is added once at most.
            out.push_back(root);
            break;
        }
    // Children come after their parent and in order, which makes the result page order.
    for (std::size_t i = 0; i < root->get_children_count(); ++i) collect(root->get_child(int(i)), names, out);
}

litehtml::elements_vector elementsOf(const litehtml::element::ptr& root, std::initializer_list<const char*> names) {
    litehtml::elements_vector out;
    collect(root, names, out);
    return out;
}

// The border box of an element in page coordinates; for an inline element (a link in a line, which
// has no box of its own) the boxes of what it holds, taken together.
Rect borderBox(const litehtml::element::ptr& el) {
    const litehtml::position content = el->get_placement();
    if (content.width <= 0 || content.height <= 0) {
        Rect all;
        for (std::size_t i = 0; i < el->get_children_count(); ++i) {
            const Rect part = borderBox(el->get_child(int(i)));
            // An empty part is skipped, because joining it would stretch the box towards its
            // meaningless position.
            if (part.isEmpty()) continue;
            all = all.isEmpty() ? part : all.unionWith(part);
        }
        return all;
    }
    // The placement covers the content alone, so padding and border are added on each side.
    // Content of 100 by 30 at (10, 20) with padding 5 and border 1 gives 112 by 42 at (4, 14).
    const int left = el->padding_left() + el->border_left(), top = el->padding_top() + el->border_top();
    return {float(content.x - left), float(content.y - top),
            float(content.width + left + el->padding_right() + el->border_right()),
            float(content.height + top + el->padding_bottom() + el->border_bottom())};
}

}  // namespace

// The order of the result is a contract: submission() expects its values in the same order, across
// all forms of the page.
std::vector<WebDocument::Field> WebDocument::fields() const {
    std::vector<Field> out;
    if (!document_ || !document_->root()) return out;
    const auto forms = elementsOf(document_->root(), {"form"});
    for (const auto& el : elementsOf(document_->root(), {"input", "textarea"})) {
        if (!takesText(el)) continue;
        Field field;
        field.name = attrOf(el, "name");
        field.multiline = tagIs(el, "textarea");
        field.secret = !field.multiline && lowerText(attrOf(el, "type")) == "password";
        // A textarea carries its initial text as content, an input in its value attribute.
        field.value = field.multiline ? textOf(el) : attrOf(el, "value");
        field.placeholder = attrOf(el, "placeholder");
        const litehtml::position content = el->get_placement();
        field.frame = {float(content.x - el->padding_left()), float(content.y - el->padding_top()),
                       float(content.width + el->padding_left() + el->padding_right()),
                       float(content.height + el->padding_top() + el->padding_bottom())};
        // The nearest form above the field owns it. Without one, field.form keeps its default of
        // -1.
        for (auto up = el->parent(); up; up = up->parent()) {
            if (!tagIs(up, "form")) continue;
            const auto at = std::find(forms.begin(), forms.end(), up);
            if (at != forms.end()) field.form = int(at - forms.begin());
            break;
        }
        out.push_back(std::move(field));
    }
    return out;
}

int WebDocument::submitButtonAt(Point point) const {
    if (!document_ || !document_->root()) return -1;
    auto el = document_->root()->get_element_by_point(int(point.x), int(point.y), int(point.x), int(point.y));
    // Climbs from the element that was hit, for instance a word inside a button, to the one that
    // submits.
    for (; el && !submits(el); el = el->parent()) {
    }
    if (!el) return -1;
    const auto forms = elementsOf(document_->root(), {"form"});
    for (auto up = el->parent(); up; up = up->parent()) {
        if (!tagIs(up, "form")) continue;
        const auto at = std::find(forms.begin(), forms.end(), up);
        return at == forms.end() ? -1 : int(at - forms.begin());
    }
    return -1;
}

Rect WebDocument::boxOfText(const std::string& text) const {
    if (!document_ || !document_->root()) return {};
    const std::string wanted = collapseSpaces(text);
    // Anchors need an href to count, while buttons match whatever their type.
    for (const auto& el : elementsOf(document_->root(), {"a", "button"}))
        if ((!tagIs(el, "a") || el->get_attr("href")) && textOf(el) == wanted) return borderBox(el);
    return {};
}

URLRequest WebDocument::submission(int form, const std::vector<std::string>& values) const {
    const auto forms =
        document_ && document_->root() ? elementsOf(document_->root(), {"form"}) : litehtml::elements_vector();
    // A form number out of range, or a page without a document, gives an empty request.
    if (form < 0 || form >= int(forms.size())) return {};
    const auto& element = forms[std::size_t(form)];
    std::string query;
    const auto add = [&](const std::string& name, const std::string& value) {
        // Fields without a name are not sent, as in HTML forms.
        if (name.empty()) return;
        if (!query.empty()) query += '&';
        query += percentEscape(name) + "=" + percentEscape(value);
    };
    // The page's text fields in page order, as fields() gives them; only this form's are sent.
    std::size_t index = 0;
    for (const auto& el : elementsOf(document_->root(), {"input", "textarea"})) {
        bool inForm = false;
        for (auto up = el->parent(); up && !inForm; up = up->parent()) inForm = up == element;
        // The index moves on for text fields of other forms as well, since values covers the whole
        // page. With two fields in form 0 and one in form 1, submission(1) reads values[2]. A
        // value missing at the end is sent as empty.
        if (takesText(el)) {
            if (inForm) add(attrOf(el, "name"), index < values.size() ? values[index] : std::string());
            ++index;
        } else if (inForm && lowerText(attrOf(el, "type")) == "hidden") {
            // Hidden inputs send what the page gave them and take no place in values, because
            // fields() does not list them.
            add(attrOf(el, "name"), attrOf(el, "value"));
        }
    }
    const std::string action = attrOf(element, "action");
    // A form without an action goes to the page's own address.
    std::string url = container_->resolve(action.empty() ? baseURL() : action, nullptr);
    if (lowerText(attrOf(element, "method")) == "post") return URLRequest::formPost(url, query);
    // The fragment has to go first, or the query would end up behind the '#'. An action
    // "/find?a=1#top" with the field q holding x becomes "/find?q=x".
    url = WebURL::withoutFragment(url);
    const auto mark = url.find('?');
    if (mark != std::string::npos) url.resize(mark);  // a GET form's query replaces the action's
    return URLRequest::requestWithURL(url + "?" + query);
}

std::size_t WebDocument::loadedImageCount() const {
    return images_->loadedCount();
}
std::size_t WebDocument::decodedImagePixels() const {
    return images_->decodedPixels();
}

}  // namespace platform
