#include "article/CycleContentViewController.h"
#include "article/WebViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "tour/TourSteps.h"

namespace paperlark {

void addWebFailureTour(ScreenTour& tour) {
    // An article's 原文链接 while its page cannot be reached (the service drops the connection): the
    // in-app browser says the line is bad.
    tour.add("web-page-failed", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        if (!d.tapTab("首页")) return;
        d.settle();
        std::string title;
        for (const auto& item : homeListArticles()) {
            title = platform::jsonText(item, "itemName").value_or("");
            if (!title.empty()) break;
        }
        if (title.empty() || !d.tapRowTitled(title)) return d.missing("an article on the home list");
        d.advance(1);
        d.waitForReplies();
        d.advance(1);
        auto link = labelledView<platform::Button>(d.window(), "原文链接");
        if (!link) return d.missing("the article's 原文链接");
        standinControl("m=setFailure&mode=drop&targetPath=/files/pages/article.html&targetM=");
        d.tap(link);
        d.advance(1);
        const bool said = d.waitForText("亲，网络连接不畅", 20);
        standinControl("m=clearFailures");
        if (!said) return d.missing("the page's failure words");
        d.advance(0.3);
        d.snap("web-page-failed", "文献原文：网页打不开，亲，网络连接不畅");
        d.advance(3);
        d.tapBack();
        d.advance(1);
        d.backToTabs();
    });
}

}  // namespace paperlark
