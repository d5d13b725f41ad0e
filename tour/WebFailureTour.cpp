#include "article/SysWebViewController.h"
#include "article/WebViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "tour/TourSteps.h"

namespace paperlark {

namespace web_failure_tour {

constexpr const char* kOfflineWords = "亲，好像未连接网络哦";

// The service drops every request for the file at path (a page) from now on.
void dropPage(const std::string& path) {
    standinControl("m=setFailure&mode=drop&targetPath=" + path + "&targetM=");
}

void setOffline(bool offline) {
    platform::Reachability::shared().setStatus(offline ? platform::NetworkStatus::NotReachable
                                                       : platform::NetworkStatus::ViaWiFi);
}

// Waits for words the page's failure shows and pictures them; the service and the network answer again
// afterwards whatever happened.
void snapFailureWords(TourDriver& d, const std::string& words, const std::string& name, const std::string& caption,
                      double settleSeconds = 0.3) {
    const bool said = d.waitForText(words, 20);
    standinControl("m=clearFailures");
    setOffline(false);
    if (!said) return d.missing("the page's failure words " + words);
    d.advance(settleSeconds);
    d.snap(name, caption);
}

// The translation page of a word of the first plain article's abstract, opened from the edit menu.
bool openTranslation(TourDriver& d) {
    auto article = openPlainHomeArticle(d);
    if (!article || !selectInAbstract(d, article)) return false;
    if (!d.tapText("翻译")) {
        d.missing("翻译 in the edit menu");
        return false;
    }
    d.advance(0.5);
    return true;
}

}  // namespace web_failure_tour

void addWebFailureTour(ScreenTour& tour) {
    using namespace web_failure_tour;
    // An article's 原文链接 while its page cannot be reached (the service drops the connection): the
    // in-app browser says the line is bad.
    tour.add("web-page-failed", [](TourDriver& d) {
        if (!openPlainHomeArticle(d)) return;
        auto link = labelledView<platform::Button>(d.window(), "原文链接");
        if (!link) return d.missing("the article's 原文链接");
        dropPage("/files/pages/article.html");
        d.tap(link);
        d.advance(1);
        snapFailureWords(d, "亲，网络连接不畅", "web-page-failed", "文献原文：网页打不开，亲，网络连接不畅");
        d.advance(3);
        d.backToTabs();
    });
    // The in-app browser's page shown, the phone then offline: its reload says there is no network.
    tour.add("web-reload-offline", [](TourDriver& d) {
        if (!openPlainHomeArticle(d)) return;
        auto link = labelledView<platform::Button>(d.window(), "原文链接");
        if (!link) return d.missing("the article's 原文链接");
        d.tap(link);
        d.advance(1);
        auto page = d.shownOnTab<WebViewController>();
        auto web = page ? labelledView<platform::WebView>(page, "网页") : nullptr;
        if (!web) return d.missing("the in-app browser");
        d.waitUntil([&] { return !web->isLoading() && web->document(); }, 20);
        d.advance(1);
        auto bar = findView<NTWebToolBar>(d.window());
        if (!bar) return d.missing("the browser's tool bar");
        setOffline(true);
        d.tap(bar->refreshButton());
        snapFailureWords(d, kOfflineWords, "web-reload-offline", "应用内浏览器：离线时刷新，亲，好像未连接网络哦", 0.1);
        d.advance(3);
        d.backToTabs();
    });
    // A home banner's web page the service drops: the in-app browser says the line is bad.
    tour.add("banner-web-failed", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        if (!d.tapTab("首页")) return;
        d.settle();
        // The banner's in-app page (its other pages open a journal, a collection or the system browser).
        dropPage("/files/home/banner-3.html");
        auto page = openBanner(d, [](const std::shared_ptr<platform::ViewController>& s) {
            return std::dynamic_pointer_cast<WebViewController>(s) != nullptr;
        });
        if (!page) return standinControl("m=clearFailures");
        snapFailureWords(d, "亲，网络连接不畅", "banner-web-failed", "首页横幅的网页打不开：亲，网络连接不畅", 0);
        d.advance(3);
        d.backToTabs();
    });
    // The translation page the service drops, then the same offline: each says why in a dialog.
    tour.add("translation-failed", [](TourDriver& d) {
        dropPage("/Translate/t");
        if (!openTranslation(d)) return standinControl("m=clearFailures");
        snapFailureWords(d, "网络连接不畅", "translation-failed", "翻译页打不开：网络连接不畅");
        if (d.dialogShown()) d.tapDialog();
        d.backToTabs();
    });
    tour.add("translation-offline", [](TourDriver& d) {
        auto article = openPlainHomeArticle(d);
        if (!article || !selectInAbstract(d, article)) return;
        setOffline(true);
        if (!d.tapText("翻译")) {
            setOffline(false);
            return d.missing("翻译 in the edit menu");
        }
        d.advance(0.5);
        snapFailureWords(d, kOfflineWords, "translation-offline", "翻译页：离线，亲，好像未连接网络哦");
        if (d.dialogShown()) d.tapDialog();
        d.backToTabs();
    });
    // The feedback page the service drops: its waiting ends, and the page shows what it has.
    tour.add("feedback-failed", [](TourDriver& d) {
        if (!openPlainHomeArticle(d)) return;
        auto more = labelledView<platform::Button>(d.window(), "更多");
        if (!more) return d.missing("the article's 更多");
        d.tap(more);
        d.advance(1);
        dropPage("/feedback2.html");
        if (!d.tapText("产品反馈")) return standinControl("m=clearFailures");
        d.advance(0.5);
        auto page = d.shownOnTab<SysWebViewController>();
        if (!page) {
            standinControl("m=clearFailures");
            return d.missing("the feedback page");
        }
        const bool ended = d.waitUntil([&] { return !page->waitingView() || !page->waitingView()->isShowing(); }, 20);
        standinControl("m=clearFailures");
        if (!ended) return d.missing("the feedback page's waiting ended");
        d.advance(1);
        d.snap("feedback-failed", "产品反馈：网页打不开，等待结束（页面空白，没有提示）");
        d.backToTabs();
    });
}

}  // namespace paperlark
