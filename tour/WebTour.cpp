/*
 * Registers six tour steps that open an article from the home list, read, write and vote on its
 * comments, and then visit web pages from the article. The steps share no variables: what one
 * leaves on screen is what the next starts from, so their order matters. Each step looks at the
 * top controller and returns early when it isn't the expected one. Service replies and page loads
 * are waited for before a picture is taken, so that it shows the settled screen.
 */
#include "tour/TourSteps.h"

#include <cstdio>

#include "account/SyncJsonRequest.h"
#include "article/CommentViewController.h"
#include "article/CycleContentViewController.h"
#include "article/SysWebViewController.h"
#include "article/UserContentViewController.h"
#include "article/WebViewController.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebView.h"

namespace paperlark {

using platform::Json;

namespace {

// The cast doubles as the arrival check: the result is null both when there is no navigation and
// when a controller of another type is on top, and callers end their step on null.
template <typename T>
std::shared_ptr<T> top(TourDriver& d) {
    auto nav = d.tabNavigation();
    return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
}

// The home list's article with the most comments.
Json busiestHomeArticle() {
    auto request = platform::URLRequest::requestWithURL(
        ServletAddress::literature() + "?m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=20&sessionKey=" +
            platform::percentEscape(session().getSessionKey()),
        15);
    request.method = "POST";
    const auto result = platform::URLConnection::sendSynchronous(request);
    auto reply = platform::parseJson(result.body);
    // Only the first 200 bytes of the body are printed. The function doesn't return here but goes
    // on with a null Json in place of the list.
    if (!reply)
        std::fprintf(stderr, "tour: the home list answered %d: %.200s\n", result.response.statusCode,
                     result.body.c_str());
    // Null until the first article without a picture is taken, even one with no comments. After
    // that only a strictly larger count replaces it: counts 3, 7, 7 give the first 7. If every
    // article has a picture it stays null, which the caller must check.
    Json best = nullptr;
    const Json list = reply.value_or(Json());
    auto hasPicture = [](const Json& item) {
        for (const auto& a : platform::jsonArray(item, "attachList"))
            if (platform::jsonText(a, "attachtype") == "image") return true;
        return false;
    };
    // An article without pictures: a picture already in the cache makes the article page lay out
    // before its labels exist.
    for (const auto& item : platform::jsonArray(list, "obj"))
        if (!hasPicture(item) &&
            (best.is_null() || platform::jsonInt(item, "commentNum") > platform::jsonInt(best, "commentNum")))
            best = item;
    return best;
}

// Looks only at the window's direct subviews and skips hidden alerts, so an alert nested deeper
// would not be found.
bool alertShown(TourDriver& d) {
    for (const auto& v : d.window()->subviews())
        if (std::dynamic_pointer_cast<platform::AlertView>(v) && !v->isHidden()) return true;
    return false;
}

// Call this only while an alert with this button is up: the tour's driver counts a text it can't
// find as a failure of the whole run.
void dismissAlert(TourDriver& d) {
    d.tapText("确定");
    d.advance(1);
}

// A null view returns at once. Both conditions are checked because a view that isn't loading need
// not have a document yet. The result of the wait is ignored, so after 20 seconds the step goes on
// with whatever is shown.
void waitFor(TourDriver& d, const std::shared_ptr<platform::WebView>& web) {
    if (!web) return;
    d.waitUntil([&] { return !web->isLoading() && web->document(); }, 20);
    d.advance(1);
}

}  // namespace

void addWebTour(ScreenTour& tour) {
    tour.add("comments", [](TourDriver& d) {
        auto nav = d.tabNavigation();
        const Json item = busiestHomeArticle();
        if (!nav || item.is_null()) {
            std::fprintf(stderr, "tour: no article for the comments (navigation %d)\n", nav != nullptr);
            return;
        }
        // The reader finds the article in the home list and taps its row.
        if (!d.tapRowTitled(platform::jsonText(item, "itemName").value_or(""))) return;
        d.advance(1);
        auto article = top<CycleContentViewController>(d);
        if (!article) {
            std::fprintf(stderr, "tour: the article did not open (%s on top)\n",
                         nav->topViewController() ? nav->topViewController()->className().c_str() : "nothing");
            return;
        }
        d.tap(labelledView<ToolBarView>(d.window(), "文章工具栏")->commentView());
        d.advance(1);
        auto comments = top<CommentViewController>(d);
        if (!comments) {
            std::fprintf(stderr, "tour: the comments did not open\n");
            return;
        }
        // The list is still being fetched when the page opens, so the picture has to wait for the
        // request to end.
        d.waitUntil([&] { return !comments->isRequest(); });
        d.advance(1);
        d.snap("comments", "评论列表");
        if (!comments->noNext()) {
            // Down to the end of the first page, then the next page below it.
            auto table = comments->commentTableView();
            // The drag is the part of the list below the visible area: 1500 points of content in a
            // 500 point table give 1000. A list shorter than the table would give a negative
            // distance, which the maximum turns into 0.
            d.dragView(table, std::max(0.f, table->contentSize().height - table->bounds().height()));
            d.advance(1);
            d.snap("comments-end", "评论列表：查看更多评论");
            d.tapText("查看更多评论");
            d.waitUntil([&] { return !comments->isRequest(); });
            d.advance(1);
            d.snap("comments-more", "评论列表：加载更多");
        }
    });
    tour.add("comment-write", [](TourDriver& d) {
        auto comments = top<CommentViewController>(d);
        if (!comments) return;
        // Undoes the scrolling of the step before: an offset of 1000 gives a drag of -1000, back
        // to offset 0.
        d.dragView(comments->commentTableView(), -comments->commentTableView()->contentOffset().y);
        d.advance(1);
        d.tapText("写评论...");
        d.advance(1);
        // A text box still hidden after the tap means that the page asked for a log-in instead.
        // The tap is repeated after the log-in, and the step ends if the box stays hidden even
        // then.
        if (comments->textBgView()->isHidden()) {
            d.snap("comment-login", "写评论：需要登录");
            if (!d.logInFromThePrompt()) return;
            d.tapText("写评论...");
            d.advance(1);
            if (comments->textBgView()->isHidden()) return;
        }
        d.typeText("随访数据很扎实，结论对临床有参考价值。");
        d.advance(0.5);
        d.snap("comment-write", "写评论");
        d.tapText("发表");
        // Waits for the alert and for the end of the request, so the picture isn't taken while the
        // page is still busy.
        d.waitUntil([&] { return alertShown(d) && !comments->isRequest(); });
        d.advance(1);
        d.snap("comment-written", "评论成功");
        dismissAlert(d);
        // The next comment comes soon after: the service refuses it, and the page shows its reason.
        const std::string control = platform::Settings::shared().servicesHost() + "/standin/control?m=";
        // The refusal has to be set before the second comment is sent. It names CreateReview as
        // its target, and the reason is escaped because it is Chinese text inside a query.
        SyncJsonRequest::send(control + "setFailure&mode=refuse&targetPath=" + std::string(ServletAddress::kReview) +
                                  "&targetM=CreateReview&reason=" + platform::percentEscape("评论太频繁，请稍后再试"),
                              "POST", 10);
        d.tapText("写评论...");
        d.advance(1);
        if (!comments->textBgView()->isHidden()) {
            d.typeText("补充一点：样本量偏小。");
            d.tapText("发表");
            d.waitUntil([&] { return alertShown(d) && !comments->isRequest(); });
            d.advance(1);
            d.snap("comment-refused", "评论被拒：服务的理由");
            dismissAlert(d);
        }
        // Stands outside the condition so that the refusal is lifted even if the text box never
        // opened. A return added between setFailure and this line would leave it in force for
        // later steps.
        SyncJsonRequest::send(control + "clearFailures", "POST", 10);
    });
    tour.add("comment-vote", [](TourDriver& d) {
        auto comments = top<CommentViewController>(d);
        // The vote goes to row 1, counted from 0, so at least two comments are needed.
        if (!comments || comments->resultData().size() < 2) return;
        // The second comment's vote button.
        if (auto cell = comments->commentTableView()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRow(1, 0)))
            d.tap(cell->contentView()->viewWithTag(3006));
        d.advance(1);
        d.snap("comment-vote", "评论投票：支持或反对");
        d.tapText("支持+1");
        d.waitUntil([&] { return alertShown(d); }, 20);
        d.advance(1);
        d.snap("comment-voted", "支持成功");
        dismissAlert(d);
        // Goes back from the comments, since the next step expects the article on top.
        d.tapBack();
        d.advance(1);
    });
    tour.add("translation", [](TourDriver& d) {
        auto article = top<CycleContentViewController>(d);
        if (!article || !labelledView<platform::TextView>(article, "摘要")) return;
        // A long press on the abstract's first line selects a word; the edit menu offers "翻译".
        if (!selectInAbstract(d, article)) return;
        d.snap("article-selection", "摘要：选中文字，编辑菜单");
        d.tapText("翻译");
        d.advance(1);
        // Kept until the end of the step, where the top controller is compared with it to see that
        // the page has closed.
        auto page = top<UserContentViewController>(d);
        if (!page) return;
        waitFor(d, labelledView<platform::WebView>(page, "网页"));
        d.snap("translation", "翻译与网页登录");
        auto web = labelledView<platform::WebView>(page, "网页");
        if (!d.tapLink(web, "登录，保存翻译记录")) return;
        // The page asks who signs in: the account and its password, then 登录.
        d.waitUntil([&] { return !web->isLoading() && web->fieldViews().size() == 2; }, 20);
        d.advance(1);
        // The wait above may have timed out, and its result isn't used. The count is checked again
        // because both fields are indexed below.
        if (web->fieldViews().size() != 2) return d.missing("the sign-in page's fields");
        d.tap(web->fieldViews()[0]);
        d.typeText("13800000001");
        d.tap(web->fieldViews()[1]);
        d.typeText(TourDriver::kPassword);
        d.snap("translation-sign-in", "网页登录：输入账号和密码");
        const platform::Rect button = web->rectOfText("登录");
        if (button.isEmpty()) return d.missing("the sign-in page's 登录");
        // The text's rectangle is in the web view's coordinates, while the press needs the
        // window's. With the web view's origin at (0, 64), a button centred at (140, 320) is
        // pressed at (140, 384).
        const platform::Point at = web->convertRectToView(button, nullptr).center();
        d.pressAt(at);
        d.releaseAt(at);
        d.waitUntil([&] { return !web->isLoading() && !web->rectOfText("完成登录").isEmpty(); }, 20);
        if (!d.tapLink(web, "完成登录")) return;
        // The sign-in is over once this page is no longer on top; any other controller, or none,
        // ends the wait.
        d.waitUntil([&] { return top<UserContentViewController>(d) != page; }, 20);
        d.advance(1);
        d.snap("translation-login", "网页登录：登陆成功");
        dismissAlert(d);
    });
    tour.add("web-page", [](TourDriver& d) {
        auto article = top<CycleContentViewController>(d);
        if (!article) return;
        // The tour's driver ignores a tap on a null view, so a button that wasn't found shows
        // itself below, when the web page isn't on top.
        d.tap(labelledView<platform::Button>(d.window(), "原文链接"));
        d.advance(1);
        auto page = top<WebViewController>(d);
        if (!page) return;
        waitFor(d, labelledView<platform::WebView>(page, "网页"));
        d.snap("web-page", "文献原文（应用内浏览器）");
        d.tapBack();
        d.advance(1);
    });
    tour.add("feedback-page", [](TourDriver& d) {
        auto article = top<CycleContentViewController>(d);
        if (!article) return;
        d.tap(labelledView<platform::Button>(d.window(), "更多"));
        d.advance(1);
        d.tapText("产品反馈");
        d.advance(1);
        auto page = top<SysWebViewController>(d);
        if (!page) return;
        waitFor(d, labelledView<platform::WebView>(page, "网页"));
        d.snap("feedback-page", "产品反馈（可调用应用的网页）");
        auto web = labelledView<platform::WebView>(page, "网页");
        // The page's input is reached as a text view inside the web view, found by its label, so
        // it can be tapped and typed into like a native one.
        auto box = labelledView<platform::TextView>(web, "content");
        if (!box) return d.missing("the feedback box");
        d.tap(box);
        d.typeText("希望能按期刊筛选文献");
        const platform::Rect send = web->rectOfText("提交反馈");
        if (send.isEmpty()) return d.missing("the button 提交反馈");
        const platform::Point at = web->convertRectToView(send, nullptr).center();
        d.pressAt(at);
        d.releaseAt(at);
        d.waitUntil([&] { return web->pageText().find("感谢您的反馈") != std::string::npos; });
        d.snap("feedback-sent", "产品反馈：提交后的确认");
        if (!d.tapLink(web, "返回")) return;
        d.advance(1);
        // Leaves the article only if the link has really led back to it; on another screen the
        // back tap would leave the wrong page.
        if (top<CycleContentViewController>(d)) d.tapBack();
        d.advance(1);
    });
}

}  // namespace paperlark
