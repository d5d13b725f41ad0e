/*
 * Shows one address in a web view, with a tool bar that is put into the navigation controller's
 * own bar while the page is on screen. viewDidLoad builds the views and starts the load;
 * viewWillAppear and viewWillDisappear dress the navigation controller's bars and put them back.
 * The buttons call the page's actions through a weak pointer, and the web view's callbacks update
 * the buttons and the waiting overlay. Those callbacks test webToolBar_ and overlay_ for null,
 * because the load starts before the tool bar exists and the overlay is made on first use.
 */
#include "article/WebViewController.h"

#include "core/screens/Navigator.h"
#include "core/screens/WebAddress.h"
#include "core/views/ColorUtils.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/net/URLRequest.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;

namespace {

std::shared_ptr<Button> barButton(float x, const char* normal, const char* pressed, const char* disabled) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({x, 0, 64, 44});
    button->setImage(ViewEnvironment::imageNamed(normal), StateNormal);
    button->setImage(ViewEnvironment::imageNamed(pressed), StateHighlighted);
    if (disabled) button->setImage(ViewEnvironment::imageNamed(disabled), StateDisabled);
    return button;
}

}  // namespace

std::shared_ptr<NTWebToolBar> NTWebToolBar::initWithFrame(const Rect& frame,
                                                          const std::shared_ptr<WebViewController>& delegate) {
    std::shared_ptr<NTWebToolBar> bar(new NTWebToolBar(frame));
    bar->NTDelegate_ = delegate;
    bar->setBackgroundColor(colorWithHexString("#FAFAFA"));
    // The context comes from the page, so delegate must not be null.
    const float width = ViewDisplay::of(*delegate->context()).screenSize().width;
    // The handlers hold the page weakly: the page owns the bar and the bar its buttons, so a
    // strong pointer here would close a cycle and keep the page alive.
    std::weak_ptr<WebViewController> page = delegate;
    auto wire = [&](const std::shared_ptr<Button>& button, void (WebViewController::*action)()) {
        button->addHandler(
            page,
            [page, action](Control&) {
                if (auto p = page.lock()) ((*p).*action)();
            },
            TouchUpInside);
        bar->addSubview(button);
    };
    bar->goBackButton_ = barButton(0, "icon_footer_back_n.png", "icon_footer_back_p.png", "icon_footer_back_not.png");
    wire(bar->goBackButton_, &WebViewController::goBackAction);
    bar->goForwardButton_ =
        barButton(70, "icon_footer_next_n.png", "icon_footer_next_p.png", "icon_footer_next_not.png");
    wire(bar->goForwardButton_, &WebViewController::goForwardAction);
    // Counted from the right edge: at width 320 this button covers 186 to 250 and refresh 256 to
    // 320, the same gap of 6 as between back and forward.
    bar->browserButton_ = barButton(width - 134, "icon_footer_globe_n.png", "icon_footer_globe_p.png", nullptr);
    wire(bar->browserButton_, &WebViewController::JumpAction);
    bar->browserButton_->setAccessibilityLabel("在浏览器中打开");
    bar->refreshButton_ = barButton(width - 64, "icon_footer_refresh_n.png", "icon_footer_refresh_p.png", nullptr);
    wire(bar->refreshButton_, &WebViewController::refreshAction);
    return bar;
}

WebViewController::~WebViewController() {
    // webView_ is null when the view was never loaded. The delegates are cleared before
    // stopLoading so that nothing the stop sets off calls into a page being destroyed.
    if (webView_) {
        webView_->setDelegate({});
        webView_->scrollView()->setDelegate({});
        webView_->stopLoading();
    }
}

void WebViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    const Size screen = ViewDisplay::of(*context()).screenSize();
    view()->setBackgroundColor(Color::white());

    auto titleLabel = Label::create({0, 0, 100, 44});
    titleLabel->setText(title());
    titleLabel->setFont(Font::boldSystemFontOfSize(18));
    titleLabel->setTextColor(Color::black());
    titleLabel->setTextAlignment(TextAlignment::Center);
    titleLabel->setBackgroundColor(Color::clear());
    navigationItem()->setTitleView(titleLabel);

    auto backButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_back_n_2.png", "icon_header_back_p.png");
    std::weak_ptr<WebViewController> weak = self<WebViewController>();
    backButton->BarBtn()->addAction(weak, &WebViewController::back);
    navigationItem()->setLeftBarButtonItems(backButton->items());

    // The navigation controller keeps the view between its bar and its tool bar.
    webView_ = WebView::create(view()->bounds());
    webView_->setAccessibilityLabel("网页");
    webView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    webView_->setBackgroundColor(Color::clear());
    webView_->setScalesPageToFit(true);
    // Set before the request below, so that the first load already goes through this page's
    // callbacks.
    webView_->setDelegate(std::static_pointer_cast<WebViewDelegate>(self<WebViewController>()));
    webView_->scrollView()->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self<WebViewController>()));
    view()->addSubview(webView_);
    // A page opened without an address (an item without a full-text link) stays empty.
    if (isFetchableURL(url_)) webView_->loadRequest(URLRequest::requestWithURL(url_));

    webToolBar_ = NTWebToolBar::initWithFrame({0, 0, screen.width, 44}, self<WebViewController>());

    toTop_ = Button::buttonWithType(ButtonType::Custom);
    // Leaves 6 points to the right edge (50 - 44) and 58 below (102 - 44); the flexible margins
    // keep both when the view is resized.
    toTop_->setFrame({view()->bounds().width() - 50, view()->bounds().height() - 102, 44, 44});
    toTop_->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin);
    toTop_->setAccessibilityLabel("回到顶部");
    toTop_->setImage(ViewEnvironment::imageNamed("btn_content_up_n.png"), StateNormal);
    toTop_->setImage(ViewEnvironment::imageNamed("btn_content_up_p.png"), StateHighlighted);
    toTop_->addAction(weak, &WebViewController::clickToTop);
    toTop_->setHidden(true);
    view()->addSubview(toTop_);
}

void WebViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    AnalyticsClient::shared().event("application", title());
    AnalyticsClient::shared().beginLogPageView(kPageName);
    if (auto nav = navigationController()) {
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(Screen::main().systemVersion() >= 7 ? "bg_header_content_2.png"
                                                                            : "bg_header_content_1.png"),
            BarMetrics::Default);
        if (auto bar = nav->toolbar()) {
            webToolBar_->setFrame({0, 0, ViewDisplay::of(*context()).screenSize().width, 44});
            // This runs on every appearance, so the superview test keeps the bar from being added
            // again when it is still in place.
            if (webToolBar_->superview() != bar) bar->addSubview(webToolBar_);
        }
        nav->setToolbarHidden(false, true);
    }
}

void WebViewController::viewWillDisappear(bool animated) {
    // Also reached when another screen merely covers this one; the header picture then stays as
    // viewWillAppear set it.
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, true);
        nav->setToolbarHidden(true, true);
        // The bar's header goes back to the frame's own when the page is left for good.
        if (goingBack_ || isLeaving())
            nav->navigationBar()->setBackgroundImage(
                ViewEnvironment::imageNamed(Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png"),
                BarMetrics::Default);
    }
    AnalyticsClient::shared().endLogPageView(kPageName);
    ScreenBase::viewWillDisappear(animated);
}

void WebViewController::goBackAction() {
    if (webView_) webView_->goBack();
}

void WebViewController::goForwardAction() {
    if (webView_) webView_->goForward();
}

void WebViewController::JumpAction() {
    // The address the page was opened with, not the one shown now.
    if (isFetchableURL(url_)) Application::shared().openURL(url_);
}

void WebViewController::refreshAction() {
    if (!webView_) return;
    showWaitText("正在加载...");
    // A load still under way is ended first, so that reload starts from a stopped view. The
    // overlay goes away again in webViewDidFinishLoad or didFailLoadWithError.
    webView_->stopLoading();
    webView_->reload();
}

void WebViewController::back() {
    // The navigation controller's tool bar can outlive this page, so the page's own bar has to be
    // taken out of it.
    if (webToolBar_) webToolBar_->removeFromSuperview();
    // Set before the page is taken away, because viewWillDisappear reads it to decide whether to
    // restore the header picture.
    goingBack_ = true;
    if (isPresent_)
        navigator()->dismiss(self<ViewController>(), true);
    else
        ScreenBase::backAction();
}

void WebViewController::clickToTop() {
    if (webView_) webView_->scrollView()->setContentOffset({0, 0}, true);
}

bool WebViewController::shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) {
    return WebAddress::pageMayLoad(request.url, type == WebViewNavigationType::LinkClicked);
}

void WebViewController::webViewDidStartLoad(WebView&) {
    // Refresh stays disabled until the load finishes or fails; both callbacks enable it again.
    if (webToolBar_) webToolBar_->refreshButton()->setEnabled(false);
    showWaitText("正在加载...");
}

void WebViewController::webViewDidFinishLoad(WebView& web) {
    if (webToolBar_) {
        // The history can change with each load, so back and forward are settled anew here.
        webToolBar_->goBackButton()->setEnabled(web.canGoBack());
        webToolBar_->goForwardButton()->setEnabled(web.canGoForward());
        webToolBar_->refreshButton()->setEnabled(true);
    }
    if (overlay_) overlay_->hide();
}

void WebViewController::didFailLoadWithError(WebView& web, const NetError& error) {
    // The waiting text and the failure text share one overlay, so the first is hidden before the
    // second is shown.
    if (overlay_) overlay_->hide();
    web.stopLoading();
    if (webToolBar_) webToolBar_->refreshButton()->setEnabled(true);
    showShortText(error.code == NetError::NotConnectedToInternet ? "亲，好像未连接网络哦" : "亲，网络连接不畅");
}

void WebViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (!toTop_) return;
    const bool show = scrollView.contentOffset().y > 400;
    // Scrolling calls this many times over; only a crossing of 400 points goes further, so the
    // fade runs once per change. At offset 401 with the button hidden, show is true and isHidden()
    // differs from !show, so the button fades in.
    if (toTop_->isHidden() == !show) return;
    toTop_->layer()->addAnimation(LayerAnimation::transition(TransitionType::Fade, TransitionSubtype::None, 0.7), "");
    toTop_->setHidden(!show);
}

void WebViewController::showWaitText(const std::string& text) {
    if (!overlay_) overlay_ = ProgressOverlay::create();
    overlay_->showWaiting(text, view());
}

void WebViewController::showShortText(const std::string& text) {
    if (!overlay_) overlay_ = ProgressOverlay::create();
    // The hide is timed only when showText reports true.
    if (overlay_->showText(text, view())) overlay_->hideAfterDelay(kTextSeconds);
}

}  // namespace paperlark
