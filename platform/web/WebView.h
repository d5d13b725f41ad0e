#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NetError.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/WebHistory.h"
#include "platform/web/WebViewDelegate.h"

namespace platform {

class URLConnection;
class WebDocument;
class WebPageView;

// Shows http and https pages, fetched through the network layer and laid out and drawn with
// litehtml. Scripts never run. Every page load (a request, a tapped link, back, forward, reload)
// is first put to the delegate; callbacks come later on the main loop, never inline.
class WebView : public View {
public:
    static std::shared_ptr<WebView> create(const Rect& frame = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    // The web domain's code for an address it cannot show (any scheme but http and https).
    static constexpr int kCannotShowURL = 101;
    // What a page may hold: bytes of HTML and depth of nested elements. Beyond either the load fails.
    static constexpr std::size_t kMaxPageBytes = 8u << 20;
    static constexpr std::size_t kMaxNesting = 256;
    // The codes of those failures: the response's data too long, the response not parsed.
    static constexpr int kPageTooLarge = -1103;
    static constexpr int kPageTooDeep = -1017;
    static constexpr const char* kErrorDomain = "WebKitErrorDomain";

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The page scrolls inside this view, the web view's first subview.
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<WebPageView> pageView() const { return pageView_; }

    // Uses the request's time-out; its cache policy is kept (nothing is cached here).
    void loadRequest(const URLRequest& request);
    // Shows html as if it came from baseURL ("" for a blank address); links resolve against it.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void goBack();
    void goForward();
    // Loads the current (or last attempted) request again, ignoring any cache.
    void reload();
    // Drops a running load without further callbacks.
    void stopLoading();
    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }
    bool isLoading() const { return loading_; }
    // The request of the page shown or being loaded.
    const URLRequest& request() const { return request_; }
    // The address the page shown came from, after redirects; "" before the first page. A page's own
    // <base href> does not change it, so it tells who made a request the page asks for.
    std::string pageURL() const;

    // When set, a page wider than the view is scaled down to its width.
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);
    // No scripts run here: always "".
    std::string stringByEvaluatingJavaScript(const std::string& script) const { return {}; }

    // The page shown (null before the first finished load) and some of what it holds.
    std::shared_ptr<const WebDocument> document() const { return document_; }
    std::string pageTitle() const;
    std::string pageText() const;
    std::vector<std::string> linkTexts() const;
    // Follows the first link whose words are text, as a tap would; false when there is none.
    bool followLinkWithText(const std::string& text);
    // Where the first link or button whose words are text is drawn, in this view's coordinates
    // (empty when the page has none): what a finger taps.
    Rect rectOfText(const std::string& text) const;
    // The page's text fields (an <input> taking text, a <textarea>) are the platform's own text
    // fields and views, laid over the page where the page draws them; the values typed go with
    // their form when its submit button is tapped (a load of type FormSubmitted).
    const std::vector<std::shared_ptr<View>>& fieldViews() const { return fieldViews_; }

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;

private:
    struct Navigation {
        URLRequest request;
        WebViewNavigationType type = WebViewNavigationType::Other;
        std::optional<int> historyIndex;  // back, forward, reload of a shown page
        std::optional<std::string> html;  // content at hand: no fetch
    };

    explicit WebView(const Rect& frame);
    void build();
    void navigate(Navigation navigation);
    void fetch(const Navigation& navigation, unsigned generation);
    void commit(const Navigation& navigation, const std::string& html, const std::string& url);
    void fail(const NetError& error);
    void cancelLoad();
    void followLink(const std::string& url);
    void submitForm(int form);
    void makeFieldViews();
    void relayout();
    std::weak_ptr<WebView> weakSelf() { return std::static_pointer_cast<WebView>(sharedView()); }

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<WebPageView> pageView_;
    std::shared_ptr<WebDocument> document_;
    std::vector<std::shared_ptr<View>> fieldViews_;
    std::shared_ptr<URLConnection> connection_;
    WebHistory history_;
    URLRequest request_;
    unsigned generation_ = 0;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
};

}  // namespace platform
