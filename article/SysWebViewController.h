#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/web/WebView.h"

namespace paperlark {

// The plain in-app page for the service's own static pages (about, contact, terms, product feedback):
// one address, a back button and a waiting overlay. Pages from the static-page host can call into the
// application: "objc://qdv,<site/path>" opens http://<site/path> in the system browser and
// "objc://feedback,<anything>" closes the page. Only http and https addresses load.
class SysWebViewController : public ScreenBase, public platform::WebViewDelegate {
public:
    PAPERLARK_SCREEN(SysWebViewController)
    static std::shared_ptr<SysWebViewController> init(AppContext& context) {
        return make<SysWebViewController>(context);
    }

    const std::string& webUrl() const { return webUrl_; }
    void setWebUrl(const std::string& url) { webUrl_ = url; }
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }

    void backAction() override;
    void openWebView(const std::string& url);

    void viewDidLoad() override;
    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::NetError& error) override;

    ~SysWebViewController() override;

protected:
    explicit SysWebViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::string webUrl_;
    bool isPresent_ = false;
    std::shared_ptr<platform::WebView> webView_;
};

}  // namespace paperlark
