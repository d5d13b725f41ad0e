/*
 * Loads one web address into a view that fills the screen and steers it through the web view's
 * delegate callbacks. The address has to be set before the view loads, because viewDidLoad reads
 * it once and starts the request there. Navigations are put to shouldStartLoadWithRequest, which
 * either carries out a call made by the page and cancels the load, or leaves the decision to the
 * address rules. The start, finish and failure callbacks put up and take down the waiting overlay.
 */
#include "article/SysWebViewController.h"

#include "article/WebBridge.h"
#include "core/screens/Navigator.h"
#include "core/screens/WebAddress.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;

SysWebViewController::~SysWebViewController() {
    // Null when the view was never loaded. The delegate goes first, so that stopping cannot call
    // back into a controller being destroyed.
    if (webView_) {
        webView_->setDelegate({});
        webView_->stopLoading();
    }
}

void SysWebViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    addBackButton();
    if (auto nav = navigationController())
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png"),
            BarMetrics::Default);
    webView_ = WebView::create(view()->bounds());
    webView_->setAccessibilityLabel("网页");
    webView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Set before the request below, so that the first load already passes the address check.
    webView_->setDelegate(std::static_pointer_cast<WebViewDelegate>(self<SysWebViewController>()));
    view()->addSubview(webView_);
    if (isFetchableURL(webUrl_)) {
        auto request = URLRequest::requestWithURL(webUrl_, 15);
        request.cachePolicy = URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
        webView_->loadRequest(request);
    }
}

void SysWebViewController::backAction() {
    // Whoever shows the page sets isPresent_ to match how it was shown; it picks the way out.
    if (isPresent_)
        navigator()->dismiss(self<ViewController>(), true);
    else
        ScreenBase::backAction();
}

void SysWebViewController::openWebView(const std::string& url) {
    WebAddress::openOutside(url);
}

bool SysWebViewController::shouldStartLoadWithRequest(WebView& web, const URLRequest& request,
                                                      WebViewNavigationType type) {
    if (auto call = WebBridge::parse(request.url)) {
        // Only the service's own pages may call into the application.
        if (!WebBridge::isFromStaticPageHost(web.pageURL())) return false;
        // hasArguments is relied on to mean a non-empty list, so front() is read unchecked.
        if (call->hasArguments) {
            if (call->name == "qdv") {
                if (auto address = WebBridge::browserAddress(call->arguments.front())) openWebView(*address);
            } else if (call->name == "feedback") {
                backAction();
            }
        } else if (call->name.empty()) {
            Log::line("doFunc1");
        }
        // The web view cannot show such an address; nothing is loaded for it.
        return false;
    }
    return WebAddress::pageMayLoad(request.url, type == WebViewNavigationType::LinkClicked);
}

void SysWebViewController::webViewDidStartLoad(WebView&) {
    showWaitViewWith("加载中...");
}

void SysWebViewController::webViewDidFinishLoad(WebView& web) {
    web.stopLoading();
    hideWaitView();
}

void SysWebViewController::didFailLoadWithError(WebView& web, const NetError&) {
    web.stopLoading();
    hideWaitView();
}

}  // namespace paperlark
