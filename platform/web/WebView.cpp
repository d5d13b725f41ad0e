/*
 * Drives page loads and keeps the page, its scroll view and its text fields in step. Requests,
 * links, forms, history moves and reloads meet in navigate, which asks the delegate, drops the
 * running load and then either posts the given HTML or fetches it. Both paths end in commit, which
 * replaces the document and records history, or in fail, which leaves the shown page alone. A
 * generation number ties each delayed callback to its load, so callbacks of a dropped load do
 * nothing. relayout then fits the page and its fields to the view.
 */
#include "platform/web/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebDocument.h"
#include "platform/web/WebPageView.h"
#include "platform/web/WebText.h"
#include "platform/web/WebURL.h"

namespace platform {

namespace {
constexpr const char* kBlankURL = "about:blank";
// Stands in for the view's width while that is zero, so that a page loaded before the view has a
// size can still be laid out.
constexpr float kDefaultWidth = 320;
}  // namespace

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
    std::shared_ptr<WebView> view(new WebView(frame));
    // Separate from the constructor because build takes a weak pointer to the view, which needs a
    // shared_ptr that already owns it.
    view->build();
    return view;
}

WebView::WebView(const Rect& frame) : View(frame) {}

WebView::~WebView() {
    if (connection_) connection_->cancel();
}

void WebView::build() {
    scrollView_ = ScrollView::create(Rect{{0, 0}, frame().size});
    scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    pageView_ = WebPageView::create();
    // The page view is owned by this view and holds these handlers, so a strong pointer in them
    // would form a cycle and neither would be freed.
    std::weak_ptr<WebView> weak = weakSelf();
    pageView_->setLinkHandler([weak](const std::string& url) {
        if (auto self = weak.lock()) self->followLink(url);
    });
    pageView_->setSubmitHandler([weak](int form) {
        if (auto self = weak.lock()) self->submitForm(form);
    });
    scrollView_->addSubview(pageView_);
    addSubview(scrollView_);
}

void WebView::loadRequest(const URLRequest& request) {
    navigate({request, WebViewNavigationType::Other, {}, {}});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    navigate(
        {URLRequest::requestWithURL(baseURL.empty() ? kBlankURL : baseURL), WebViewNavigationType::Other, {}, html});
}

void WebView::goBack() {
    if (!canGoBack()) return;
    const auto* entry = history_.entryAt(history_.index() - 1);
    // The target index only travels with the navigation; history is not touched until commit. A
    // refused or failed move therefore leaves the current entry as it was. When the entry holds
    // HTML, that is shown again without a fetch.
    navigate({entry->request, WebViewNavigationType::BackForward, history_.index() - 1, entry->html});
}

void WebView::goForward() {
    if (!canGoForward()) return;
    const auto* entry = history_.entryAt(history_.index() + 1);
    navigate({entry->request, WebViewNavigationType::BackForward, history_.index() + 1, entry->html});
}

void WebView::reload() {
    const auto* entry = history_.current();
    // Before the first page showed (say the first load failed), reload tries that request again.
    URLRequest request = entry && !loading_ ? entry->request : request_;
    if (request.url.empty()) return;
    request.cachePolicy = URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    Navigation navigation{request, WebViewNavigationType::Reload, {}, {}};
    // Reloading the shown entry carries its index, so commit replaces that entry. Retrying a load
    // that never showed has no index and adds a new one.
    if (entry && request.url == entry->request.url) {
        navigation.historyIndex = history_.index();
        if (!isFetchableURL(request.url)) navigation.html = entry->html;  // a page given as a string
    }
    navigate(std::move(navigation));
}

void WebView::stopLoading() {
    cancelLoad();
}

void WebView::cancelLoad() {
    // Makes pending callbacks stale: one that captured generation 4 finds 5 and returns.
    // Cancelling the connection alone would not stop what is already posted to the run loop.
    ++generation_;
    loading_ = false;
    if (connection_) connection_->cancel();
    connection_.reset();
}

void WebView::followLink(const std::string& url) {
    navigate({URLRequest::requestWithURL(url), WebViewNavigationType::LinkClicked, {}, {}});
}

// Sends one value per field view, in the order of the document's fields, with an empty one for an
// unknown kind of view. Leaving a value out would shift the later ones onto the wrong fields.
void WebView::submitForm(int form) {
    if (!document_) return;
    std::vector<std::string> values;
    for (const auto& view : fieldViews_) {
        if (auto field = std::dynamic_pointer_cast<TextField>(view))
            values.push_back(field->text());
        else if (auto text = std::dynamic_pointer_cast<TextView>(view))
            values.push_back(text->text());
        else
            values.emplace_back();
        view->resignFirstResponder();
    }
    URLRequest request = document_->submission(form, values);
    if (request.url.empty()) return;
    navigate({request, WebViewNavigationType::FormSubmitted, {}, {}});
}

Rect WebView::rectOfText(const std::string& text) const {
    if (!document_) return {};
    const Rect box = document_->boxOfText(text);
    if (box.isEmpty()) return {};
    const float zoom = pageView_->zoom();
    // The document measures in unscaled page units. At zoom 0.5 a box at (100, 40) sized 60 by 20
    // is shown at (50, 20) sized 30 by 10, and the conversion below then brings it into this
    // view's coordinates.
    const Rect shown{box.x() * zoom, box.y() * zoom, box.width() * zoom, box.height() * zoom};
    return pageView_->convertRectToView(shown, sharedView());
}

// Views are created in the order of the document's fields, because relayout and submitForm pair
// them by index. They get no frame here; relayout must follow to place them.
void WebView::makeFieldViews() {
    for (const auto& view : fieldViews_) view->removeFromSuperview();
    fieldViews_.clear();
    if (!document_) return;
    for (const auto& field : document_->fields()) {
        std::shared_ptr<View> view;
        if (field.multiline) {
            auto text = TextView::create();
            text->setText(field.value);
            text->setFont(Font::systemFontOfSize(14));
            text->setTextContainerInset({2, 2, 2, 2});
            view = text;
        } else {
            auto line = TextField::create();
            line->setText(field.value);
            line->setPlaceholder(field.placeholder);
            line->setSecureTextEntry(field.secret);
            line->setFont(Font::systemFontOfSize(14));
            view = line;
        }
        // The page draws the field's border and paper; the text lies on them.
        view->setBackgroundColor(Color::clear());
        view->setAccessibilityLabel(field.name);
        pageView_->addSubview(view);
        fieldViews_.push_back(view);
    }
}

bool WebView::followLinkWithText(const std::string& text) {
    std::string url = document_ ? document_->linkWithText(text) : std::string();
    if (url.empty()) return false;
    // Goes through navigate, so the delegate may still refuse. The true returned below means that
    // the link was found, not that a page loads.
    followLink(url);
    return true;
}

void WebView::navigate(Navigation navigation) {
    auto keep = sharedView();  // the delegate may let go of this view
    navigation.request.mainDocumentURL = navigation.request.url;
    // Asked before anything changes, so after a refusal a load already running goes on.
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, navigation.request, navigation.type)) return;

    // A link to another place on the page shown moves nothing here and loads nothing.
    const auto* shown = history_.current();
    // Compared with the address after redirects, and only for tapped links: a request for the same
    // address with a fragment loads again.
    if (navigation.type == WebViewNavigationType::LinkClicked && shown &&
        navigation.request.url.find('#') != std::string::npos &&
        WebURL::withoutFragment(navigation.request.url) == WebURL::withoutFragment(shown->url))
        return;

    cancelLoad();
    // Read after cancelLoad has raised it; an earlier reading would make the new load's own
    // callbacks stale at once.
    unsigned generation = generation_;
    std::weak_ptr<WebView> weak = weakSelf();
    // Given HTML skips this test, since its address serves only as a base. For a refused address
    // the earlier load is already dropped, but request_ keeps its old value.
    if (!navigation.html && !isFetchableURL(navigation.request.url)) {
        RunLoop::main().post([weak, generation] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return;
            self->fail(NetError{kCannotShowURL, kErrorDomain, "The URL can't be shown"});
        });
        return;
    }
    request_ = navigation.request;
    loading_ = true;
    // Posted so that the delegate is not called from inside the caller's own load call. Stopping
    // or starting another load before this runs drops the notice.
    RunLoop::main().post([weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
    });
    if (navigation.html) {
        // The navigation, with its HTML, is copied into the callback, which runs after this
        // function's own copy is gone.
        RunLoop::main().post([weak, generation, navigation] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return;
            self->commit(navigation, *navigation.html, navigation.request.url);
        });
        return;
    }
    fetch(navigation, generation);
}

void WebView::fetch(const Navigation& navigation, unsigned generation) {
    std::weak_ptr<WebView> weak = weakSelf();
    connection_ = URLConnection::sendAsynchronous(
        navigation.request, [weak, generation, navigation](const URLResponse& response, const std::string& body,
                                                           const std::optional<NetError>& error) {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return;
            // The exchange is over, so the connection is let go before commit or fail, whose
            // delegate calls may start another load and set a new one.
            self->connection_.reset();
            if (error) return self->fail(*error);
            // The final address after redirects becomes the base for the page's links, so it is
            // preferred to the one asked for.
            std::string url = response.url.empty() ? navigation.request.url : response.url;
            self->commit(navigation, WebText::pageHTML(body, response.valueForHeader("Content-Type"), url), url);
        });
}

void WebView::commit(const Navigation& navigation, const std::string& html, const std::string& url) {
    auto keep = sharedView();
    // A page beyond these bounds would take the memory or the stack of the whole application.
    if (html.size() > kMaxPageBytes) return fail(NetError::make(kPageTooLarge));
    // Counting to 257 is enough to tell an allowed depth of 256 from one too many, without
    // scanning on. Both limits are tested before the document is built, so a rejected page leaves
    // the shown one in place.
    if (WebText::nestingDepth(html, kMaxNesting + 1) > kMaxNesting) return fail(NetError::make(kPageTooDeep));
    std::weak_ptr<WebView> weak = weakSelf();
    // The document is held by this view, so its callback keeps only a weak pointer back.
    document_ = WebDocument::create(html, url, [weak] {
        if (auto self = weak.lock()) self->relayout();
    });
    WebHistory::Entry entry{navigation.request, url, html};
    if (navigation.historyIndex)
        history_.replaceAt(*navigation.historyIndex, std::move(entry));
    else
        history_.push(std::move(entry));
    loading_ = false;
    // Reset before relayout, which otherwise keeps the old page's scroll position as far as the
    // new page allows.
    scrollView_->setContentOffset({0, 0});
    makeFieldViews();
    relayout();
    // Comes last, with the page laid out and loading_ cleared, because the delegate may read the
    // page or start the next load from here.
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::fail(const NetError& error) {
    auto keep = sharedView();
    loading_ = false;
    if (auto d = delegate()) d->didFailLoadWithError(*this, error);
}

// Taken from history rather than request_, which may already belong to a load still under way.
std::string WebView::pageURL() const {
    const auto* shown = history_.current();
    return shown ? shown->url : std::string();
}

std::string WebView::pageTitle() const {
    return document_ ? document_->title() : std::string();
}

std::string WebView::pageText() const {
    return document_ ? document_->text() : std::string();
}

std::vector<std::string> WebView::linkTexts() const {
    return document_ ? document_->linkTexts() : std::vector<std::string>{};
}

void WebView::setScalesPageToFit(bool on) {
    if (scalesPageToFit_ == on) return;
    scalesPageToFit_ = on;
    relayout();
}

void WebView::setFrame(const Rect& frame) {
    Size old = this->frame().size;
    View::setFrame(frame);
    // A mere move keeps the layout; only a new size is worth laying the page out again.
    if (!(old == frame.size)) relayout();
}

void WebView::layoutSubviews() {
    relayout();
}

void WebView::relayout() {
    // There is nothing to arrange until build has made the scroll view.
    if (!scrollView_) return;
    Size viewport = bounds().size;
    if (viewport.width <= 0) viewport.width = kDefaultWidth;
    Size content = viewport;
    float zoom = 1;
    if (document_) {
        content = document_->layout(viewport);
        // Only shrinks, never enlarges. In a view 320 wide, a page laid out at 640 by 1000 gets
        // zoom 0.5 and is shown at 320 by 500.
        if (scalesPageToFit_ && content.width > viewport.width) zoom = viewport.width / content.width;
    }
    Size shown{content.width * zoom, content.height * zoom};
    pageView_->setFrame(Rect{{0, 0}, shown});
    pageView_->setDocument(document_, zoom);
    if (document_) {
        const auto fields = document_->fields();
        // Bounded by both lists, since the document may call for a layout before the views for its
        // fields are made.
        for (std::size_t i = 0; i < fields.size() && i < fieldViews_.size(); ++i) {
            const Rect& f = fields[i].frame;
            fieldViews_[i]->setFrame({f.x() * zoom, f.y() * zoom, f.width() * zoom, f.height() * zoom});
        }
    }
    scrollView_->setContentSize(shown);
    // A page that became shorter could leave the old offset beyond its end, so it is clamped once
    // the new content size is set.
    scrollView_->setContentOffset(scrollView_->clampedContentOffset(scrollView_->contentOffset()));
}

}  // namespace platform
