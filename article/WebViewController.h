#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/web/WebView.h"

namespace paperlark {

class WebViewController;

// The web page's bottom bar: back, forward, the system browser and reload, laid into the navigation
// controller's tool bar. It draws nothing of its own, only its background colour (so it is a plain
// view, not a bar the renderer paints), and holds the page without owning it.
class NTWebToolBar : public platform::View {
public:
    static std::shared_ptr<NTWebToolBar> initWithFrame(const platform::Rect& frame,
                                                       const std::shared_ptr<WebViewController>& delegate);
    std::string className() const override { return "NTWebToolBar"; }
    const std::shared_ptr<platform::Button>& goBackButton() const { return goBackButton_; }
    const std::shared_ptr<platform::Button>& goForwardButton() const { return goForwardButton_; }
    const std::shared_ptr<platform::Button>& refreshButton() const { return refreshButton_; }

protected:
    explicit NTWebToolBar(const platform::Rect& frame) : View(frame) {}

private:
    std::weak_ptr<WebViewController> NTDelegate_;
    std::shared_ptr<platform::Button> goBackButton_, goForwardButton_, browserButton_, refreshButton_;
};

// The in-app browser: one address in a web view with the tool bar below, a back-to-top button and a
// waiting overlay. Links are followed inside the page; only http and https addresses load.
class WebViewController : public ScreenBase, public platform::WebViewDelegate, public platform::ScrollViewDelegate {
public:
    PAPERLARK_SCREEN(WebViewController)
    static constexpr const char* kPageName = "26-pubmed文献网页";
    static constexpr double kTextSeconds = 0.5;

    static std::shared_ptr<WebViewController> init(AppContext& context) { return make<WebViewController>(context); }

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) { url_ = url; }
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }

    // The tool bar's operations.
    void goBackAction();
    void goForwardAction();
    void JumpAction();
    void refreshAction();
    void back();
    void clickToTop();
    void backAction() override { back(); }

    const std::shared_ptr<platform::ProgressOverlay>& overlay() const { return overlay_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::NetError& error) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    ~WebViewController() override;

protected:
    explicit WebViewController(AppContext& context) : ScreenBase(context) {}

private:
    void showWaitText(const std::string& text);
    void showShortText(const std::string& text);

    std::string url_;
    bool isPresent_ = false;
    bool goingBack_ = false;
    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<NTWebToolBar> webToolBar_;
    std::shared_ptr<platform::Button> toTop_;
    std::shared_ptr<platform::ProgressOverlay> overlay_;
};

}  // namespace paperlark
