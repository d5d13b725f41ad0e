/*
 * Shows one web page under a waiting overlay and answers the web view's callbacks. The screen is
 * built from a JSON argument object, and its address is loaded when the view loads; from then on
 * the delegate methods hide the overlay, take over the page's title or show an error dialog. Links
 * of the "objc" scheme are parsed as commands, and one kind opens the system browser if its host
 * matches the static-page host. Leaving the screen by either route detaches the delegate and stops
 * the load.
 */
#include "usercenter/WebMessageViewController.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"

namespace paperlark {

using namespace platform;

namespace {

// The result has at least one element, so callers may read the first without a check: empty text
// gives one empty string. Two separators in a row give an empty element between them. The
// separator must not be empty, or the search position would stay put and the loop would not end.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "host[:port]" of an address, in lower case; empty when it has none.
std::string authority(const std::string& address) {
    const auto scheme = address.find("://");
    if (scheme == std::string::npos) return {};
    std::string rest = address.substr(scheme + 3);
    // A backslash ends the host too, since browsers read it as a slash in web addresses. A port or
    // a "user@" part stays in the result, so "Host:80/a" after the scheme gives "host:80", which
    // is not equal to a plain "host".
    rest = rest.substr(0, rest.find_first_of("/?#\\"));
    std::transform(rest.begin(), rest.end(), rest.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return rest;
}

bool isWebAddress(const std::string& address) {
    std::string head = address.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

// A missing argument becomes empty text. An empty address is no web address, so viewDidLoad then
// loads nothing.
std::shared_ptr<WebMessageViewController> WebMessageViewController::withArguments(AppContext& context,
                                                                                  const Json& args) {
    auto screen = init(context);
    screen->setUrl(jsonText(args, "url").value_or(""));
    screen->setTitle(jsonText(args, "title").value_or(""));
    return screen;
}

void WebMessageViewController::viewDidLoad() {
    UMyViewController::viewDidLoad();
    // The page has no form: the web view takes the whole screen.
    if (table()) table()->setHidden(true);
    webView_ = WebView::create(view()->bounds());
    webView_->setAccessibilityLabel("网页");
    webView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The delegate is set before the request starts, so the callbacks that hide the overlay have a
    // receiver.
    webView_->setDelegate(std::static_pointer_cast<WebViewDelegate>(self<WebMessageViewController>()));
    view()->addSubview(webView_);
    // Only web addresses are loaded.
    if (!isWebAddress(url_)) return;
    webView_->loadRequest(URLRequest::requestWithURL(url_));
    // Reached only after a load has been requested: the overlay is hidden by the finish and
    // failure callbacks, and without a load neither would come.
    showWaitView();
}

bool WebMessageViewController::shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType) {
    const auto parts = split(request.url, "://");
    if (parts.size() >= 2 && parts[0] == "objc") {
        const auto elements = split(parts[1], ",");
        if (elements.size() > 1 && elements[0] == "qdv") {
            if (auto address = linkAddress(request.url)) Application::shared().openURL(*address);
        } else if (elements.size() == 1 && elements[0].empty()) {
            Log::line("doFunc1");
        }
    }
    return true;
}

std::optional<std::string> WebMessageViewController::linkAddress(const std::string& address) {
    const auto parts = split(address, "://");
    if (parts.size() < 2 || parts[0] != "objc") return std::nullopt;
    const auto elements = split(parts[1], ",");
    if (elements.size() < 2 || elements[0] != "qdv" || elements[1].empty()) return std::nullopt;
    std::string target = "http://" + elements[1];
    // The page may send the user to its own site only.
    const std::string own = authority(Settings::shared().staticPageHost());
    if (own.empty() || authority(target) != own) return std::nullopt;
    return target;
}

void WebMessageViewController::webViewDidFinishLoad(WebView& webView) {
    hideWaitView();
    // A page reached by a link (the terms' contact page) is headed by its own title.
    if (const std::string title = webView.pageTitle(); !title.empty()) setTitle(title);
}

// The overlay goes away whatever the error. Code -1009 shows the offline text, kCannotShowURL
// shows no dialog, and other codes show the general failure text.
void WebMessageViewController::didFailLoadWithError(WebView&, const NetError& error) {
    hideWaitView();
    if (error.code == kOfflineCode) {
        showDialog(kOffline);
    } else if (error.code != WebView::kCannotShowURL) {
        showDialog(kFailed);
    }
}

// Does nothing before the view has loaded and may run twice, as backAction and viewWillDisappear
// both call it. The delegate is cleared first so that stopping a load cannot call back into this
// screen and raise a failure dialog.
void WebMessageViewController::stopWebView() {
    if (!webView_) return;
    webView_->setDelegate({});
    webView_->stopLoading();
}

void WebMessageViewController::viewWillDisappear(bool animated) {
    stopWebView();
    UMyViewController::viewWillDisappear(animated);
}

void WebMessageViewController::backAction() {
    stopWebView();
    UMyViewController::backAction();
}

}  // namespace paperlark
