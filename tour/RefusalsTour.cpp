/*
 * Registers tour steps for the home banners and for moments when the service holds back, refuses
 * or finds nothing. Failures are arranged through standinControl: a step brings the app to the
 * right page, sets a failure for one request, triggers that request, takes a snapshot and clears
 * the failure again. The steps share loggedInHere and depend on their order: comment-vote-refused
 * logs the reader in if needed, journal-subscribe-failed relies on that session and ends it. A
 * step that cannot find what it needs reports it with missing and returns.
 */
#include "tour/TourSteps.h"

#include <functional>

#include "article/CommentViewController.h"
#include "article/CycleContentViewController.h"
#include "article/ToolBarView.h"
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/NTSearchViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "library/ArchiveListViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebView.h"

namespace paperlark {

using platform::Json;

namespace refusals_tour {

// Target of the refused subscription in journal-subscribe-failed; the refused vote goes to
// ServletAddress::kReview instead.
constexpr const char* kRefusalsServlet = "/MorvenleafWirelessServiceForLiterature/LiteratureDataServlet";
constexpr const char* kReaderAccount = "13800000002";  // the stand-in's complete student

// The steps logged the reader in (and log out at their end).
bool loggedInHere = false;

// The service refuses m of path with reason from now on.
void refuse(const std::string& path, const std::string& m, const std::string& reason) {
    // The reason is free text, Chinese in both uses, and must be escaped to survive as one
    // parameter of the command. The path and m are joined as they are, so they must hold no
    // character such as & that would split it. The refusal lasts until m=clearFailures is sent.
    standinControl("m=setFailure&mode=refuse&targetPath=" + path + "&targetM=" + m +
                   "&reason=" + platform::percentEscape(reason));
}

// The home list's first article with comments, as the service lists it now.
std::string commentedHomeArticle() {
    // The order of the list decides: with comment counts 0, 4, 7 the second article is taken. An
    // article without a name and a list without comments both give an empty string, which the
    // caller reports as missing.
    for (const auto& item : homeListArticles())
        if (platform::jsonInt(item, "commentNum") > 0) return platform::jsonText(item, "itemName").value_or("");
    return "";
}

}  // namespace refusals_tour

void addRefusalsTour(ScreenTour& tour) {
    using namespace refusals_tour;
    // The home page's banners opened, one of each kind: a journal, a web page, a collection.
    tour.add("banners-opened", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        if (!d.tapTab("首页")) return;
        d.waitForReplies();
        d.settle();
        using Screen = std::shared_ptr<platform::ViewController>;
        // Each entry pairs the snapshot's name and caption with the test that openBanner applies
        // to the page a banner opened. A journal and a collection are known by their screen class,
        // a web page by a WebView found anywhere in its view.
        const struct {
            const char* name;
            const char* caption;
            std::function<bool(const Screen&)> is;
        } kinds[] = {
            {"journal", "首页横幅打开期刊",
             [](const Screen& s) { return std::dynamic_pointer_cast<JournalListViewController>(s) != nullptr; }},
            {"web", "首页横幅打开网页",
             [](const Screen& s) { return findView<platform::WebView>(s->view()) != nullptr; }},
            {"collection", "首页横幅打开文献集",
             [](const Screen& s) { return std::dynamic_pointer_cast<ArchiveListViewController>(s) != nullptr; }},
        };
        for (const auto& kind : kinds) {
            // openBanner tries up to twelve turns and reports a failure itself, so the step just
            // ends here, without trying the kinds that are left.
            if (!openBanner(d, kind.is)) return;
            d.waitForReplies();
            d.advance(2);
            d.snap(std::string("banner-") + kind.name, kind.caption);
            d.tapBack();
            d.advance(1);
            // openBanner finds the home list through the tab's top screen and detects an opened
            // page by a deeper navigation stack, so each round must start from the tab's own page.
            d.backToTabs();
        }
    });
    // A log-in of an account that has not chosen its identity, its status check held: the form waits.
    tour.add("login-status-check", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        // The me page offers 登录 only to a reader who is logged out, so the step is skipped for one
        // logged in.
        if (session().isLoggedIn()) return;
        openMe(d);
        if (!d.tapText("登录")) return d.missing("登录 on the me page");
        d.advance(1);
        // The hold is set before the log-in, so that the status check is already caught when the
        // log-in sends it and the waiting words stay up long enough for the snapshot.
        standinControl(
            "m=setFailure&mode=hang&targetPath=/UserService/UserDataNewServlet&targetM=GetLoginBasicUserInfo");
        d.logInThroughTheFlow("13800000003");
        if (!d.waitForText(LoginFlows::kCheckingAccount, 10)) {
            // The hold is lifted on this path too, or it would last into the steps that follow.
            standinControl("m=clearFailures");
            standinControl("m=release");
            return d.missing("the status check's words");
        }
        d.advance(0.5);
        d.snap("login-status-check", "登录后查询账户状态：请稍候...");
        // With the hold lifted, the status check can be answered; the step waits for that reply
        // before it logs out.
        standinControl("m=clearFailures");
        standinControl("m=release");
        d.waitForReplies();
        d.advance(2);
        // The account logs out again on the me page.
        logOutOnMe(d);
    });
    // A vote the service refuses: the comment page says the service's reason.
    tour.add("comment-vote-refused", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        // Votes and subscriptions are a reader's.
        loggedInHere = !session().isLoggedIn();
        // Only a reader logged in by this step is marked in loggedInHere, so a session that
        // existed before is kept at the end.
        if (loggedInHere) d.logInDirectly(kReaderAccount);
        if (!d.tapTab("首页")) return;
        d.settle();
        const std::string title = commentedHomeArticle();
        if (title.empty() || !d.tapRowTitled(title)) return d.missing("an article with comments on the home list");
        d.advance(1);
        if (!d.shownOnTab<CycleContentViewController>()) return d.missing("the article page");
        auto bar = labelledView<ToolBarView>(d.window(), "文章工具栏");
        if (!bar) return d.missing("the article's toolbar");
        d.tap(bar->commentView());
        d.advance(1);
        auto comments = d.shownOnTab<CommentViewController>();
        if (!comments) return d.missing("the comment page");
        // The comments are loaded by a request of the page itself; the first row is asked for only
        // after it has ended.
        d.waitUntil([&] { return !comments->isRequest(); });
        d.advance(1);
        auto cell = comments->commentTableView()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRow(0, 0));
        if (!cell) return d.missing("a comment");
        // Set only now, after the comments have loaded, and for CommentAttitude alone, so that the
        // vote is what gets refused.
        refuse(ServletAddress::kReview, "CommentAttitude", "投票太频繁，请稍后再试");
        d.tap(cell->contentView()->viewWithTag(3006));
        d.advance(1);
        d.tapText("支持+1");
        if (!d.waitUntil([&] { return d.dialogShown(); }, 20)) return d.missing("the vote's refusal");
        d.advance(1);
        d.snap("comment-vote-refused", "评论投票被拒：服务的理由");
        d.tapText("确定");
        d.advance(1);
        standinControl("m=clearFailures");
        // The reader stays logged in here, because journal-subscribe-failed needs the session.
        d.backToTabs();
    });
    // A PubMed search that finds nothing: its dialog offers only 确定.
    tour.add("search-pubmed-nothing", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        if (!d.tapTab("首页")) return;
        d.settle();
        if (auto search = d.barButtonAtEnd(true)) d.tap(search);
        d.advance(1);
        // This check also covers the search button not being found: no tap was made then, and no
        // search page is shown.
        auto page = d.shownOnTab<NTSearchViewController>();
        if (!page) return d.missing("the search page");
        d.tapText("Pubmed");
        d.advance(1);
        d.tap(page->searchBar());
        d.typeText("zzzzqqxx");
        page->searchBar()->pressReturn();  // the keyboard's search key
        // Both conditions are needed: isSearching could still be false before the search has
        // begun, and the dialog marks its outcome.
        d.waitUntil([&] { return !page->isSearching() && d.dialogShown(); }, 20);
        d.advance(1);
        d.snap("search-pubmed-nothing", "搜索 Pubmed：没有结果，只有“确定”");
        d.tapText("确定");
        d.advance(1);
        d.backToTabs();
    });
    // A subscription the service refuses in the journal catalogue.
    tour.add("journal-subscribe-failed", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        // The session normally comes from comment-vote-refused; this step does not log in by
        // itself.
        if (!session().isLoggedIn()) return d.missing("the reader logged in");
        if (!d.tapTab("期刊")) return;
        d.settle();
        auto grid = findView<allOfJournal>(d.window());
        if (!grid || grid->itemViews().empty()) return d.missing("the catalogue tile");
        d.dragView(grid, 200);  // the catalogue tile comes into view
        d.advance(1);
        // The catalogue tile is the last of the grid, after the journals. The check for an empty
        // grid above is what makes back() valid.
        d.tap(grid->itemViews().back()->Btn());
        d.advance(1);
        auto catalogue = d.visibleAs<JournalAllViewController>();
        if (!catalogue) return d.missing("the journal catalogue");
        d.waitForReplies();
        d.advance(1);
        // Only a journal not yet subscribed to offers this button, so a catalogue without one ends
        // the step.
        auto free = buttonTitled(catalogue->table(), "免费订阅");
        if (!free) return d.missing("a journal to subscribe to");
        // Set after the catalogue's own replies are in, so that the list loads normally and just
        // the subscription is refused.
        refuse(refusals_tour::kRefusalsServlet, "subscibeJournal", "订阅失败，请稍后再试");
        d.tap(free);
        d.waitForReplies();
        d.advance(0.3);
        d.snap("journal-subscribe-failed", "期刊订阅失败");
        standinControl("m=clearFailures");
        d.advance(2);
        d.backToTabs();
        // Undoes the log-in made by comment-vote-refused; a reader who was logged in before the
        // tour's steps stays so.
        if (loggedInHere) logOutOnMe(d);
    });
}

}  // namespace paperlark
