/*
 * Walks the reader through one long full text: finds its article in the home list, gets the
 * download done, logging in on the way if asked, then pictures the viewer's page bar and follows a
 * link from the first page. The helpers read the shared session data and the views on show and
 * keep nothing between calls. The step leaves by one closing path once the viewer part has begun,
 * so a log-in made here is undone even when the viewer fails to open.
 */
#include "article/CycleContentViewController.h"
#include "article/PdfViewController.h"
#include "core/data/Session.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tour/TourSteps.h"

namespace paperlark {

namespace long_full_text_tour {

// The home list's article whose full text is the service's long one ("" when the list has none).
std::string articleWithLongFullText() {
    // The first attachment whose path contains the marker decides. Absent fields count as empty
    // text, so an article without a name gives "" just as no match does, and the caller reports
    // both as missing.
    for (const auto& item : homeListArticles())
        for (const auto& a : platform::jsonArray(item, "attachList"))
            if (platform::jsonText(a, "attachpath").value_or("").find("fulltext-long") != std::string::npos)
                return platform::jsonText(item, "itemName").value_or("");
    return "";
}

void waitForDrawing(TourDriver& d) {
    // Both queues have to be empty at once: thumbnails and full pages are drawn separately. The
    // result is not checked, so after the limit of 10 the tour carries on with whatever is drawn.
    d.waitUntil(
        [] {
            return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                   platform::PdfPageDrawer::shared().pendingCount() == 0;
        },
        10);
    d.advance(0.1);
}

// Matches the page number against the tag of the container's direct subviews; null when the
// container or that page is not there.
std::shared_ptr<platform::PdfContentView> shownPage(const std::shared_ptr<PdfViewController>& viewer, int page) {
    auto pages = labelledView(viewer->view(), "文档页面");
    if (!pages) return nullptr;
    for (const auto& sub : pages->subviews())
        if (auto shown = std::dynamic_pointer_cast<platform::PdfContentView>(sub); shown && shown->tag() == page)
            return shown;
    return nullptr;
}

// Where the window draws the middle of a link's area on the shown, unzoomed page.
platform::Point linkOnScreen(const std::shared_ptr<platform::PdfContentView>& shown, const platform::PdfLink& link) {
    auto page = shown->contentPage();
    const platform::Rect pageRect = page->pageRect();
    const platform::Size size = page->file()->pageSize(page->page());
    // One factor serves both axes, taken from the widths. A page 600 wide drawn 300 wide gives
    // 0.5, so a link centred at x 200 lands 100 to the right of the drawn page's edge. A page
    // without width falls back to 1 rather than dividing by zero.
    const float toView = size.width > 0 ? pageRect.width() / size.width : 1;
    const platform::Point middle = link.area.center();
    return page->convertPointToView({pageRect.x() + middle.x * toView, pageRect.y() + middle.y * toView}, nullptr);
}

}  // namespace long_full_text_tour

void addLongFullTextTour(ScreenTour& tour) {
    using namespace long_full_text_tour;
    // The long full text: its page bar holds a thumbnail for only some of its pages; the list of pages on
    // its first page leads to the page a link names.
    tour.add("pdf-long", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        if (!d.tapTab("首页")) return;
        d.settle();
        const std::string title = articleWithLongFullText();
        if (title.empty() || !d.tapRowTitled(title)) return d.missing("the article with the long full text");
        d.advance(1);
        auto nav = d.tabNavigation();
        auto article = nav ? std::dynamic_pointer_cast<CycleContentViewController>(nav->topViewController()) : nullptr;
        auto button = article ? labelledView<platform::Button>(article, "全文") : nullptr;
        if (!button) return d.missing("the article's full-text button");
        // Read afresh at each call, because the button's title is how the steps below follow the
        // download: 下载PDF before it, 打开PDF once the file can be opened.
        const auto label = [&] { return button->titleForState(platform::StateNormal); };
        // Full texts are a reader's: the download asks for a log-in first, and the reader logs out again
        // at the end.
        bool loggedInHere = false;
        if (label() == "下载PDF") {
            d.tap(button);
            d.advance(1);
            if (!session().isLoggedIn()) {
                // The prompt's 登录; the form may hold another account on file: the doctor's is typed over it.
                if (!d.tapText("登录")) return d.missing("the log-in prompt");
                d.advance(1);
                auto form = d.visibleScreen();
                // The order of the fields matters: the first takes the account, the second the
                // password.
                auto fields = form ? shownViews<platform::TextField>(form->view())
                                   : std::vector<std::shared_ptr<platform::TextField>>{};
                auto submit = form ? buttonTitled(form->view(), "登录") : nullptr;
                if (fields.size() < 2 || !submit) return d.missing("the log-in form");
                d.retypeText(fields[0], "13800000001");
                d.retypeText(fields[1], TourDriver::kPassword);
                fields[1]->resignFirstResponder();
                d.advance(0.5);
                d.tap(submit);
                if (!d.waitUntil([] { return session().isLoggedIn(); }, 20)) return d.missing("the log-in");
                // Set only once the session confirms the log-in, so a reader who was logged in
                // beforehand stays so at the end.
                loggedInHere = true;
                d.closeFlows();
                d.advance(2);
                // The title is checked again because a tap on 打开PDF would open the viewer too
                // early.
                if (label() == "下载PDF") d.tap(button);
            }
        }
        // Run on the spot as a lambda so that its early returns skip only the viewer steps; a
        // plain return would bypass the log-out below.
        const bool opened = [&] {
            if (!d.waitUntil([&] { return label() == "打开PDF"; }, 60)) {
                d.missing("the long full text downloaded");
                return false;
            }
            d.advance(1);
            d.tap(button);
            d.advance(1);
            auto viewer = std::dynamic_pointer_cast<PdfViewController>(d.presentedTop());
            if (!viewer) {
                d.missing("the PDF viewer");
                return false;
            }
            d.advance(0.5);
            waitForDrawing(d);
            d.snap("pdf-long-pagebar", "PDF 全文（40 页）：页面条");
            auto first = shownPage(viewer, 1);
            const platform::PdfLink* chosen = nullptr;
            // Kept in a local because chosen points into it; it has to outlive the last use of
            // that pointer.
            const auto links = first ? first->contentPage()->file()->links(1) : std::vector<platform::PdfLink>{};
            // Takes the link inside the document that leads furthest: with links to pages 3, 12
            // and 7 it ends on 12. Links with an address are passed over, as are those to page 1,
            // which would show no move.
            for (const auto& link : links)
                if (link.uri.empty() && link.page > 1 && (!chosen || link.page > chosen->page)) chosen = &link;
            if (chosen) {
                const int target = chosen->page;
                const platform::Point at = linkOnScreen(first, *chosen);
                d.pressAt(at);
                d.releaseAt(at);
                d.advance(1);
                // The tap put the bars away; a tap on the page's empty middle brings them back.
                const platform::Rect bounds = viewer->view()->bounds();
                const platform::Point middle = viewer->view()->convertPointToView(bounds.center(), nullptr);
                d.pressAt(middle);
                d.releaseAt(middle);
                d.advance(1);
                waitForDrawing(d);
                if (viewer->currentPage() == target)
                    d.snap("pdf-page-link", "PDF 全文：点第一页的页面链接，转到第 " + std::to_string(target) + " 页");
                else
                    d.missing("page " + std::to_string(target) + " after its link");
            } else {
                d.missing("a page link on the first page");
            }
            d.tap(labelledView(viewer->view(), "返回"));
            d.advance(1);
            return true;
        }();
        (void)opened;
        d.closeFlows();
        d.backToTabs();
        if (loggedInHere) logOutOnMe(d);
    });
}

}  // namespace paperlark
