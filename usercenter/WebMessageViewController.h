#pragma once

#include <memory>
#include <string>

#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

// The user centre's web page (terms of service, contact page): loads its address with a waiting
// overlay, tells load failures in a dialog, and hands "objc://qdv,<address>" links on the
// static-page host to the system browser.
class WebMessageViewController : public UMyViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kOffline = "亲，好像未连接网络哦";
    static constexpr const char* kFailed = "网络连接不畅";
    static constexpr int kOfflineCode = -1009;

    PAPERLARK_SCREEN(WebMessageViewController)
    static std::shared_ptr<WebMessageViewController> init(AppContext& context) {
        return make<WebMessageViewController>(context);
    }
    // The screen kind "webmessage": {"url", "title"}.
    static std::shared_ptr<WebMessageViewController> withArguments(AppContext& context, const platform::Json& args);

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) { url_ = url; }

    void backAction() override;

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::NetError& error) override;

    // The address a "objc://qdv,<address>" link opens, when it is one and its address lies on the
    // static-page host; else nothing.
    static std::optional<std::string> linkAddress(const std::string& address);

protected:
    explicit WebMessageViewController(AppContext& context) : UMyViewController(context) {}
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void stopWebView();

    std::string url_;
    std::shared_ptr<platform::WebView> webView_;
};

}  // namespace paperlark
