#pragma once

#include "platform/net/NetError.h"
#include "platform/net/URLRequest.h"

namespace platform {

class WebView;

// Why a web view is about to load a page.
enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Hears a web view's loads on the main loop. Every method is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every page load; request.mainDocumentURL is the address of the page to be shown.
    // Returning false drops the load without further callbacks.
    virtual bool shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                            WebViewNavigationType navigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    // The network's codes (-1009 offline, -1001 timed out...), or 101 in the web domain for an
    // address the view cannot show.
    virtual void didFailLoadWithError(WebView& webView, const NetError& error) {}
};

}  // namespace platform
