// The article page against the stand-in: opening, the abstract's languages and sizes, the blocks
// below it, favourite, share and comment count, going back, the panels and the recorded usage.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "article/ArticleAddresses.h"
#include "article/ArticleHeaderPart.h"
#include "article/NTNavMoreView.h"
#include "article/UserContentViewController.h"
#include "article/WebScreens.h"
#include "article/tests/ArticlePageTest.h"
#include "core/data/ApplicationConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/testing/FakeDesktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;

namespace paperlark::testing {
namespace {

// Adds two helpers to the shared page fixture: one picks a catalog article by its abstract type,
// the other looks for an event among the recorded usage. A test usually takes an article, edits
// its JSON, writes it to the item file and only then opens the page, because the page reads that
// file while it opens.
class ArticlePage : public ArticlePageTest {
protected:
    // Takes the first catalog article that carries this descriptionType and a Chinese source that
    // is not empty. The field's presence is tested as well as its value, so typed(0) asks for an
    // article that states type 0, which is a different case from one that states no type. When
    // none fits, firstArticle fails the test and hands back an empty object.
    Json typed(int type) {
        return firstArticle([type](const Json& a) {
            return jsonInt(a, "descriptionType") == type && jsonHas(a, "descriptionType") &&
                   !jsonText(a, "abschnSource")->empty();
        });
    }
    // Looks for an exact match anywhere in the events recorded so far. Neither the order nor the
    // number of occurrences matters, so a test that cares about those must compare events()
    // itself.
    bool recorded(const std::string& event) const {
        for (const auto& e : AnalyticsClient::shared().events())
            if (e == event) return true;
        return false;
    }
};

TEST_F(ArticlePage, OpensFromTheItemFileWithTheChineseAbstractAndSwitchesLanguages) {
    Json item = typed(1);
    // The markup here is chosen for the check below: the <br> must become a line break and the
    // &nbsp; must vanish without leaving a space, so the view ends up holding two plain lines.
    item["descriptionchn"] = "目的<br>探讨&nbsp;疗效。";
    item["description"] = "Objective: to explore the effect.";
    writeItemFile(item);
    // The read marks, open as the launch leaves them.
    share->replies().openDatabase();
    // No row is handed over, so the title, the abstract and the rest can come only from the item
    // file written above.
    open(item["itemID"]);
    ASSERT_NE(findLabelIn<platform::TextView>(page, "摘要"), nullptr);
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要")->text(), "目的\n探讨疗效。");
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要")->font().pointSize(), 18);
    EXPECT_FALSE(findLabelIn<platform::Button>(page, "切换语言")->isHidden());
    EXPECT_FALSE(findLabelIn<platform::Button>(page, "切换语言")->isSelected());
    EXPECT_FALSE(findLabelIn<platform::Label>(page, "来源")->isHidden());
    // SetUp empties the shared edit menu, so the single entry found here was put there by opening
    // the page.
    EXPECT_EQ(platform::EditMenu::sharedMenu().menuItems().size(), 1u);
    // The abstract's top is kept to compare after each switch: the two languages differ in length,
    // but the text has to begin at the same height in both.
    const float top = findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y;

    // The views are looked up again after each tap instead of being held in a variable, since the
    // page may replace its text view when it lays the abstract out anew.
    tap(findLabelIn<platform::Button>(page, "切换语言"));
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要")->text(), "Objective: to explore the effect.");
    EXPECT_TRUE(findLabelIn<platform::Button>(page, "切换语言")->isSelected());
    EXPECT_TRUE(findLabelIn<platform::Label>(page, "来源")->isHidden());
    EXPECT_FLOAT_EQ(findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y, top);
    EXPECT_TRUE(recorded("NCycleContent 中英转换Btn_ChToEn"));

    tap(findLabelIn<platform::Button>(page, "切换语言"));
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要")->text(), "目的\n探讨疗效。");
    EXPECT_FALSE(findLabelIn<platform::Label>(page, "来源")->isHidden());
    EXPECT_FLOAT_EQ(findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y, top);
    EXPECT_TRUE(recorded("NCycleContent 英中转换Btn_EnToCh"));
    // The read mark goes by itemUID, not by the itemID the page was opened with. The check needs
    // the database opened before the page was, and TearDown closes it.
    EXPECT_TRUE(share->replies().hasRead(jsonText(item, "itemUID").value()));
}

TEST_F(ArticlePage, AMegabyteJournalNameIsMeasuredAndDrawnOnlyAsFarAsItsLinesShow) {
    Json item = typed(1);
    // The loop below appends whole phrases until the name holds at least 1 << 20 = 1048576 bytes,
    // so it passes the megabyte by less than one phrase.
    std::string name;
    while (name.size() < (1u << 20)) name += "Journal of Cardiology 心血管病杂志 ";
    item["itemGroupName"] = name;
    item["showDate"] = "2014-05-06";
    writeItemFile(item);
    // Reset just before the page opens, so that the longest run reported at the end comes from
    // this page's own measuring and drawing.
    TextMetrics::resetLongestLaidOut();
    open(item["itemID"]);
    // The page shows the name's first lines, cut with an ellipsis, and the date right under them.
    std::shared_ptr<Label> journal;
    // The label still holds the full name and cuts it only for display, which is why comparing
    // against the whole megabyte finds it.
    for (const auto& view : pageScroll()->subviews())
        if (auto label = std::dynamic_pointer_cast<Label>(view); label && label->text() == name) journal = label;
    ASSERT_TRUE(journal);
    const auto lines = journal->displayedLines();
    ASSERT_EQ(lines.size(), std::size_t(ArticleHeaderPart::kJournalNameLines));
    EXPECT_TRUE(lines.back().text.ends_with("\xE2\x80\xA6"));
    auto date = findText("2014-05-06");
    ASSERT_TRUE(date);
    // Only a date set too low would fail here. One point of slack is allowed for rounding between
    // the name's bottom edge and the date's top.
    EXPECT_LE(date->frame().origin.y, journal->frame().origin.y + journal->frame().size.height + 1);
    (void)Renderer::renderView(*page->view(), page->view()->bounds().size, 1);
    // What the page measured and drew was a start of the name the size of its lines, not the megabyte.
    EXPECT_LT(TextMetrics::longestLaidOut(), std::size_t(16) << 10);
}

TEST_F(ArticlePage, TheAbstractLosesOnlyItsMarkup) {
    struct Case {
        std::string abstract;
        std::vector<std::string> lines;  // as the abstract's text view holds them
    };
    // The hard part is telling a tag from a comparison: "x<y and y>z" has both brackets and must
    // stay whole, while <o:p>, <section> and an unquoted href must go. Block ends and starts that
    // meet, as in "</p><p>", give one line break and no blank line. A script loses its content
    // along with its tags, whereas a figure keeps its text.
    const Case cases[] = {
        {"<p>结果：<b>有效率</b>更高（P<0.05）。<!-- x -->两组比较（P>0.05）</p>",
         {"结果：有效率更高（P<0.05）。两组比较（P>0.05）"}},
        {"若x<y and y>z，则x<z", {"若x<y and y>z，则x<z"}},
        {"P&lt;0.05，A&amp;B组", {"P<0.05，A&B组"}},
        {"目的<br/>方法<br />结果</p><p>结论", {"目的", "方法", "结果", "结论"}},
        {"当a<b and c>d时", {"当a<b and c>d时"}},
        {"<a href=http://x.org/?id=7>全文</a>见附件", {"全文见附件"}},
        {"<table><tr><td>组别</td><td>例数</td></tr><tr><td>A组</td><td>40</td></tr></table>",
         {"组别", "例数", "A组", "40"}},
        {"<ul><li>头痛</li><li>恶心</li></ul><div>随访</div><h3>结论</h3>有效",
         {"头痛", "恶心", "随访", "结论", "有效"}},
        // A word processor's markup, and tags of any name.
        {"<p class=MsoNormal>目的<o:p></o:p></p><section>方法</section><script>var n=1;</script><figure>图1</figure>",
         {"目的", "方法", "图1"}},
        {"<input type=\"checkbox\" checked><x:span lang=EN-US>有效</x:span>", {"有效"}},
        // Items, cells and paragraphs without their ends stand on lines of their own.
        {"<ul><li>头痛<li>恶心</ul>", {"头痛", "恶心"}},
        {"<table><tr><td>A组<td>40</table>", {"A组", "40"}},
        {"<p>目的<p>方法", {"目的", "方法"}},
        {"结果<div>结论", {"结果", "结论"}},
        {"当x<i and j>k时", {"当x<i and j>k时"}},
    };
    Json item = typed(1);
    // Each round rewrites the same item file with the next abstract and opens a new page on it.
    // The pop at the end returns to the root, so the rounds do not pile pages on one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abstract);
        item["descriptionchn"] = c.abstract;
        writeItemFile(item);
        open(item["itemID"]);
        auto abstract = findLabelIn<platform::TextView>(page, "摘要");
        ASSERT_NE(abstract, nullptr);
        std::string joined;
        // Joins the expected lines with a break between them and none before the first: {"A组",
        // "40"} becomes "A组\n40". A stray blank line in the page's text would therefore show up as
        // a difference.
        for (const auto& line : c.lines) joined += (joined.empty() ? "" : "\n") + line;
        EXPECT_EQ(abstract->text(), joined);
        // Holding the right text is not enough, it must also be drawn. The lines are searched for
        // one by one because the dump need not keep them together.
        const std::string drawn = dumpScreen();
        for (const auto& line : c.lines) EXPECT_NE(drawn.find(line), std::string::npos) << drawn;
        nav->popViewController(false);
        advance(1);
    }
}

TEST_F(ArticlePage, TheTitleFitsAndTheStatusBarTextTurnsDarkUntilBack) {
    // A light style is set first so that both changes can be seen: dark text while the article is
    // open and the light style restored after going back. Starting from the default style, the
    // first check would pass even if the page did nothing.
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);  // as the lists leave it
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    auto title = std::dynamic_pointer_cast<Label>(page->navigationItem()->titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "文献内容详情");
    // Measures the title in its own font against the label's width, so a larger font or a narrower
    // label that would cut the title fails here.
    EXPECT_LE(TextMetrics::sizeWithFont(title->text(), title->font()).width, title->frame().size.width);
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::Default);

    // The language button is its picture alone: no title beside it, the picture on the tap area.
    auto language = findLabelIn<platform::Button>(page, "切换语言");
    EXPECT_TRUE(language->titleRect().isEmpty());
    EXPECT_EQ(language->imageRect(), language->bounds());

    // The tappable view sits in the last of the left bar items, the same one that tapBack uses.
    // Items before it may have no view of their own.
    auto back = page->navigationItem()->leftBarButtonItems().back()->customView();
    ASSERT_TRUE(back);
    tap(back);
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
}

TEST_F(ArticlePage, SwitchingToAShorterAbstractFarDownShowsItsBeginning) {
    Json item = typed(1);
    std::string longText;
    // Sixty copies of the sentence make the Chinese abstract many screens long, while the English
    // one is a single short sentence. Switching between them shrinks the content sharply.
    for (int i = 0; i < 60; ++i) longText += "目的：探讨早期康复训练对慢性心力衰竭患者运动耐量的影响。";
    item["descriptionchn"] = longText;
    item["description"] = "Objective: a short English abstract.";
    writeItemFile(item);
    open(item["itemID"]);
    auto scroll = pageScroll();
    // Drags by the full content height, further than the page can scroll, so it comes to rest near
    // its end. The three seconds after it let the movement die down.
    drag(scroll, scroll->contentSize().height);
    advance(3);
    // Guards the test's premise: without being far down the page, the checks after the switch
    // would hold even if the page never corrected its offset.
    ASSERT_GT(scroll->contentOffset().y, 1000);
    tap(findLabelIn<platform::Button>(page, "切换语言"));
    advance(1);
    const float top = findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y;
    // Together with the next check this puts the whole abstract in view: the visible part begins
    // at or above the abstract's top and ends below its bottom. An offset left over from the long
    // text would fail it.
    EXPECT_LE(scroll->contentOffset().y, top);
    EXPECT_GT(scroll->contentOffset().y + scroll->bounds().height(),
              findLabelIn<platform::TextView>(page, "摘要")->frame().maxY());
    EXPECT_NE(dumpScreen().find("Objective: a short English abstract."), std::string::npos);
}

TEST_F(ArticlePage, APictureAlreadyCachedPlacesItselfWhileThePageIsBuilt) {
    // The first picture is a 400 x 300 photo: wider than the 320-point page.
    Json item = firstArticle([](const Json& a) {
        // The answer is given at the first image attachment, whichever way it falls. An article
        // with a photo only in second place is passed over, because the page's first picture is
        // the one under test.
        for (const auto& attach : jsonArray(a, "attachList"))
            if (jsonText(attach, "attachtype").value_or("") == "image")
                return jsonText(attach, "attachpath").value_or("").find("photo-") != std::string::npos &&
                       jsonHas(a, "descriptionchn");
        return false;
    });
    writeItemFile(item);
    open(item["itemID"]);
    ASSERT_NE(picture(), nullptr);
    // Waits for the real picture to replace the placeholder, since the frame checked below is the
    // one set after arrival. This first visit also fills the cache that the second visit depends
    // on.
    ASSERT_TRUE(runUntil([&] { return pictureArrived(); }));
    EXPECT_FALSE(picture()->isHave());
    advance(1);
    const float pageWidth = page->view()->bounds().size.width;
    ASSERT_EQ(pageWidth, 320);
    // Scaled to the page's width: both sides and the count badge stay on screen.
    EXPECT_EQ(picture()->frame(), (Rect{0, 0, 320, 240}));
    auto badge = picture()->viewWithTag(7001);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->frame().maxX(), 320);  // the badge sits at the picture's right edge, on screen
    // The abstract starts 250 points below the top of the picture's strip: the 240 of the scaled
    // picture and a gap of 10.
    EXPECT_NEAR(findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y,
                picture()->superview()->frame().origin.y + 250, 1);
    nav->popViewController(false);
    advance(1);
    // Drops the fixture's own hold on the first page, so the second visit is served by a newly
    // built page and only the cached picture carries over.
    page.reset();

    open(item["itemID"]);  // the picture now comes from the cache at once, at the strip's first size
    ASSERT_NE(picture(), nullptr);
    EXPECT_NE(picture()->image(), nullptr);
    // The strip's first size is 200 x 150, centred on the page: (320 - 200) / 2 = 60 points on
    // either side. It has the photo's 4:3 shape, so nothing is stretched.
    EXPECT_EQ(picture()->frame(), (Rect{60, 0, 200, 150}));
    badge = picture()->viewWithTag(7001);
    ASSERT_NE(badge, nullptr);
    // The badge is placed in the picture's own coordinates, so its right edge is compared with the
    // picture's width of 200 and not with the 260 where the picture ends on the page.
    EXPECT_EQ(badge->frame().maxX(), 200);
    EXPECT_EQ(badge->frame().maxY(), 150);
    // The same gap of 10 under the smaller picture: 150 + 10 = 160. An abstract placed for the
    // large size would sit 90 points too low.
    EXPECT_NEAR(findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y,
                picture()->superview()->frame().origin.y + 160, 1);
    EXPECT_FALSE(findLabelIn<platform::Label>(page, "文献索引")->isHidden());
}

TEST_F(ArticlePage, TextSizeChangesTheLayoutOnceAndTheRowsFollow) {
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    const float small = findLabelIn<platform::TextView>(page, "摘要")->frame().size.height;
    // The view itself is kept, not only its frame, because the test goes on to tell a rebuilt text
    // view from one left alone.
    auto first = findLabelIn<platform::TextView>(page, "摘要");
    pickTextSize(true);
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要")->font().pointSize(), 20);
    EXPECT_GT(findLabelIn<platform::TextView>(page, "摘要")->frame().size.height, small);
    auto second = findLabelIn<platform::TextView>(page, "摘要");
    // A real change of size replaces the text view with a new object. Code that keeps a pointer to
    // the abstract across a size change is left with the old one.
    EXPECT_NE(first, second);
    pickTextSize(true);
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要"), second);  // the same size again changes nothing
    const Rect abstract = findLabelIn<platform::TextView>(page, "摘要")->frame();
    // The index row follows the abstract's new bottom at a distance of 10 points. If only the text
    // grew and the rows stayed where they were, they would overlap.
    EXPECT_FLOAT_EQ(findLabelIn<platform::Label>(page, "文献索引")->frame().origin.y, abstract.maxY() + 10);
    EXPECT_GE(pageScroll()->contentSize().height, abstract.maxY() + 50);
}

TEST_F(ArticlePage, TypesWithoutAnAbstractShowTheNoticeAndAMissingFileAnEmptyPage) {
    struct Case {
        std::string name;
        Json item;
    };
    Json zero = typed(0);
    Json missing = article(standin::Catalog::kArticleWithoutType);
    Json seven = article(standin::Catalog::kArticleWithUnknownType);
    // Three ways of having no abstract must look alike on the page: a type that says so, no type
    // at all, and a type the page does not know.
    for (const auto& c : {Case{"type 0", zero}, Case{"no type", missing}, Case{"type 7", seven}}) {
        SCOPED_TRACE(c.name);
        writeItemFile(c.item);
        open(c.item["itemID"]);
        ASSERT_NE(findLabelIn<platform::Label>(page, "无摘要"), nullptr);
        EXPECT_EQ(findLabelIn<platform::Label>(page, "无摘要")->text(), ArticleHeaderPart::kNoAbstract);
        EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要"), nullptr);
        EXPECT_TRUE(findLabelIn<platform::Button>(page, "切换语言")->isHidden());
        // With no abstract, the index row's top stands a fixed 70 points below the notice's top,
        // where otherwise it would follow the abstract's bottom.
        EXPECT_FLOAT_EQ(findLabelIn<platform::Label>(page, "文献索引")->frame().origin.y -
                            findLabelIn<platform::Label>(page, "无摘要")->frame().origin.y,
                        70);
        EXPECT_GE(pageScroll()->contentSize().height, findLabelIn<platform::Label>(page, "文献索引")->frame().maxY());
        pickTextSize(true);  // nothing to lay out again
        EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要"), nullptr);
        nav->popViewController(false);
        advance(1);
    }
    // No item file was written for this id. The page still opens, with the notice, an empty title
    // and an empty comment count, and a file for the id exists afterwards.
    open("999999");
    EXPECT_EQ(findLabelIn<platform::Label>(page, "无摘要")->text(), ArticleHeaderPart::kNoAbstract);
    ASSERT_NE(findLabelIn<platform::TextView>(page, "题目"), nullptr);
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "题目")->text(), "");
    EXPECT_EQ(articleBar()->commentView()->titleForState(StateNormal), "");
    EXPECT_TRUE(Sandbox::fileExists(ReadPlist::itemPath("999999")));
}

TEST_F(ArticlePage, AHandedRowWinsOverTheItemFile) {
    Json item = typed(2);
    writeItemFile(item);
    Json row = item;
    // The row differs from the file in just the title and the comment count, so seeing both
    // changed values on the page shows that the row was used.
    row["itemName"] = "列表中的题目";
    row["commentNum"] = 42;
    open(item["itemID"], row);
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "题目")->text(), "列表中的题目");
    EXPECT_EQ(articleBar()->commentView()->titleForState(StateNormal), "42");
    EXPECT_TRUE(findLabelIn<platform::Button>(page, "切换语言")->isHidden());
}

// Escape closes what lies on top: a pop-up over the article goes first, the article after it.
TEST_F(ArticlePage, EscapeClosesThePopUpOnTopBeforeThePage) {
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    // Builds a check that looks the panel up anew each time it is called, since the panel may not
    // exist until it is first opened. The label is copied into the inner function, which outlives
    // this call. A panel counts as shown only when it is not hidden and is also attached to a
    // window.
    const auto shownPanel = [this](const char* label) {
        return [this, label] {
            auto panel = findLabel<NTNavMoreView>(label, false);
            return panel && !panel->isHidden() && panel->window();
        };
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> shown;
    };
    // The log-in prompt comes last because opening it logs the reader out, and nothing in the loop
    // logs the reader in again.
    const Case cases[] = {
        {"the reading settings",
         [this] {
             for (const auto& barItem : page->navigationItem()->rightBarButtonItems())
                 if (barItem->customView()) tap(barItem->customView());  // "Aa"
         },
         shownPanel("更多选项")},
        {"the toolbar's more panel", [this] { tap(findLabelIn<platform::Button>(articleBar(), "更多")); },
         shownPanel("工具栏更多")},
        {"the log-in prompt",
         [this] {
             user->loggedIn = false;
             tap(articleBar()->favoritesView());
         },
         [this] { return isShowing("免费注册"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        advance(1);
        // Makes sure the pop-up really came up before Escape is pressed. Otherwise one that never
        // opened would pass as one that closed.
        ASSERT_TRUE(c.shown());
        EXPECT_TRUE(pressKey(platform::HostKey::Escape));
        advance(1);
        EXPECT_FALSE(c.shown());
        // One press may close one layer only: the pop-up is gone, yet the article is still the top
        // screen.
        EXPECT_TRUE(nav->topViewController() == page);
    }
    // With nothing over it, the article goes.
    EXPECT_TRUE(pressKey(platform::HostKey::Escape));
    advance(1);
    EXPECT_TRUE(nav->topViewController() == root);
}

TEST_F(ArticlePage, TheFavouriteGateTakesEachPath) {
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    // Counts the favourite requests the service has received so far. It is called again at each
    // stage, first to show that the gate lets nothing through and later that a double tap sends
    // one request.
    const auto requests = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "SubmitUserFavData").size();
    };

    user->loggedIn = false;
    tap(articleBar()->favoritesView());
    advance(1);
    // The log-in prompt over the window; its "登录" presents the log-in flow.
    EXPECT_TRUE(isShowing("免费注册"));
    // Compares the whole list, so the tap is the only event up to this point: it is recorded even
    // though the reader is logged out, and opening the page adds nothing to the list.
    EXPECT_EQ(AnalyticsClient::shared().events(), (std::vector<std::string>{"CycleContent 收藏"}));
    ASSERT_TRUE(tapText("登录"));
    advance(1);
    EXPECT_FALSE(isShowing("免费注册"));
    // The log-in flow may be lying over the article, and it has to go before the next taps can
    // reach the toolbar.
    if (nav->presentedViewController()) nav->dismissViewController(false);
    advance(1);

    user->loggedIn = true;
    // Logged in is not yet enough: with a status of -1, and below with 0, the tap leads to another
    // screen and sends no request. Only a status of 1 goes through to the service.
    user->status = -1;
    tap(articleBar()->favoritesView());
    advance(1);
    EXPECT_NE(nav->topViewController(), page);
    nav->popToViewController(page, false);
    user->status = 0;
    tap(articleBar()->favoritesView());
    advance(1);
    EXPECT_NE(nav->topViewController(), page);
    nav->popToViewController(page, false);
    EXPECT_EQ(requests(), 0u);

    user->status = 1;
    auto notices = 0;
    NotificationCenter::defaultCenter()->addObserver("favoriteFinish", [&](const Notification&) { ++notices; });
    // A second tap while the first request is held back is ignored.
    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData", standin::Failure::hang());
    // The first tap's request hangs at the service, so the second tap falls while it is still
    // open. The failure is then lifted before the held request is released, and that request ends
    // as an ordinary success.
    tap(articleBar()->favoritesView());
    tap(articleBar()->favoritesView());
    services.server->clearFailure(standin::paths::kLiterature, "SubmitUserFavData");
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(articleBar()->favoritesView()->isSelected());
    EXPECT_TRUE(articleBar()->favoritesView()->isSelected());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(share->favorites().hasFavoriteID(jsonText(item, "itemUID").value()));
    EXPECT_TRUE(recorded("NCollec 收藏"));

    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData", standin::Failure::refuse("忙"));
    // Takes a copy of the favourites before the refused request, to compare with the set
    // afterwards.
    const auto before = share->favorites().favoriteArray();
    // The article is a favourite by now, so this tap asks to cancel it, and the failure text
    // awaited below is the one for cancelling. The star must stay lit after the refusal.
    tap(articleBar()->favoritesView());
    ASSERT_TRUE(
        runUntil([&] { return page->waitingView() && page->waitingView()->label()->text() == "取消收藏失败"; }));
    EXPECT_TRUE(articleBar()->favoritesView()->isSelected());
    EXPECT_EQ(share->favorites().favoriteArray(), before);  // a refusal without a list keeps the set
    EXPECT_EQ(notices, 1);

    // A refusal carrying the user's list: that list is the favourite set now.
    services.server->setFailure(
        standin::paths::kLiterature, "SubmitUserFavData",
        standin::Failure::body(R"({"resultObj":{"result":false,"reason":"忙"},"obj":[{"itemUID":"other-1"}]})"));
    // The favourite button, first on the tool bar at the foot of the page.
    const Rect bar = articleBar()->convertRectToView(articleBar()->bounds(), nullptr);
    tapAt({bar.minX() + 32, bar.minY() + 22});
    ASSERT_TRUE(waitIdle());
    // The list replaces the whole set and is not merged into it: the article that was a favourite
    // a moment ago is gone and only "other-1" is left.
    EXPECT_EQ(share->favorites().favoriteArray(), Json::array({"other-1"}));
    EXPECT_EQ(notices, 2) << "the favourites changed: the lists hear of it";
    EXPECT_FALSE(articleBar()->favoritesView()->isSelected()) << "the star speaks for the list, which lacks it";

    // The next tap adds it again, the one after takes it off.
    services.server->clearFailures();
    // The star is unlit after the refusal's list, so this tap must ask to add. Had the page kept
    // its earlier state, it would send another cancel, which the check on the request's type would
    // catch.
    tap(articleBar()->favoritesView());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(articleBar()->favoritesView()->isSelected());
    EXPECT_TRUE(share->favorites().hasFavoriteID(jsonText(item, "itemUID").value()));
    EXPECT_NE(services.server->requestsFor(standin::paths::kLiterature, "SubmitUserFavData").back().param("type"),
              "cancel");
    tap(articleBar()->favoritesView());
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(articleBar()->favoritesView()->isSelected());
    EXPECT_FALSE(share->favorites().hasFavoriteID(jsonText(item, "itemUID").value()));
    EXPECT_TRUE(recorded("GiveUpCollect 取消收藏"));
    const auto sent = services.server->requestsFor(standin::paths::kLiterature, "SubmitUserFavData").back();
    EXPECT_EQ(sent.param("type"), "cancel");
    EXPECT_EQ(sent.param("groupName"), "literature");
}

// An accepted toggle whose reply carries no list says nothing of the other favourites: their marks stay
// and the list is asked for.
TEST_F(ArticlePage, AnAcceptedFavouriteWithoutAListKeepsTheOtherMarksAndAsksForTheList) {
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    user->loggedIn = true;
    user->status = 1;
    // Two unrelated favourites are put in place beforehand. If the reply without a list were taken
    // for an empty list, both would be wiped out.
    share->favorites().favoriteArray(Json::array({"other-1", "other-2"}));
    const auto listRequests = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav").size();
    };
    // The list may have been asked for before, so only a count above this one proves that the
    // toggle itself asked.
    const auto asked = listRequests();
    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData",
                                standin::Failure::body(R"({"resultObj":{"result":true}})"));
    // Holding the list request back freezes the moment between the accepted toggle and the list's
    // arrival. The marks checked below are then the page's own doing and not what the list
    // brought.
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav", standin::Failure::hang());
    tap(articleBar()->favoritesView());
    ASSERT_TRUE(runUntil([&] { return listRequests() > asked; }));
    EXPECT_TRUE(articleBar()->favoritesView()->isSelected());
    EXPECT_TRUE(share->favorites().hasFavoriteID("other-1"));
    EXPECT_TRUE(share->favorites().hasFavoriteID("other-2"));
    services.server->clearFailures();
    // Lets the held list request finish, so the test ends with no traffic still under way.
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
}

// The service applies a favourite after the questions' 15 s: the page waits for its answer and tells it,
// and the star and the favourites agree with the service. Once another reader is on the device, the
// same late answer changes nothing and says nothing, and the page waits no more.
TEST_F(ArticlePage, AFavouriteRunsToItsAnswerForTheReaderWhoSentIt) {
    struct Case {
        const char* name;
        bool readerChanges;
    };
    // The other reader first: the service keeps the favourite the late answer made.
    for (const Case& c : {Case{"another reader meanwhile", true}, Case{"the same reader", false}}) {
        SCOPED_TRACE(c.name);
        Json item = typed(1);
        writeItemFile(item);
        user->loggedIn = true;
        user->status = 1;
        user->userID = "7";
        // Starts each round without favourites, so a mark found at the end can come only from this
        // round's answer.
        share->favorites().favoriteArray(Json::array());
        open(item["itemID"]);
        const std::string uid = jsonText(item, "itemUID").value();
        services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData", standin::Failure::hang());
        ASSERT_TRUE(tap(articleBar()->favoritesView()));
        // The reader is to change while the request is on its way, so the round goes on only once
        // the service is holding it.
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        std::set<std::string> shown;
        // Steps through the given time by half seconds and gathers every message seen on the way,
        // as a notice may come and go before the end. watch(20) makes 40 steps and watch(2) makes
        // 4.
        const auto watch = [&](double seconds) {
            for (int step = 0; step * 0.5 < seconds; ++step) {
                advance(0.5);
                for (const char* text : {"收藏中...", "收藏成功", "收藏失败"})
                    if (isShowing(text)) shown.insert(text);
            }
        };
        watch(20);
        EXPECT_FALSE(shown.contains("收藏失败")) << "told failed while the service had not answered";
        if (c.readerChanges) {
            // The new reader's favourites do not come (the stand-in keeps one key for both readers).
            services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav",
                                        standin::Failure::drop());
            // A new user id followed by the announcement stands for another log-in. Both come
            // before the release below, so the answer meets a reader who did not send the request.
            user->userID = "8";
            Session::announceLoginChanged();
        }
        services.server->clearFailure(standin::paths::kLiterature, "SubmitUserFavData");
        services.server->releaseHung();
        ASSERT_TRUE(waitIdle());
        // The waiting notice may rightly have been seen during the first watch. Clearing the set
        // leaves only what is still on screen once the answer has been handled.
        shown.clear();
        watch(2);
        EXPECT_FALSE(shown.contains("收藏失败"));
        EXPECT_FALSE(shown.contains("收藏中...")) << "the page still waits";
        if (c.readerChanges) {
            EXPECT_FALSE(shown.contains("收藏成功")) << "told to another reader";
        }
        // Star and stored favourite must agree: both set for the reader who sent the request, both
        // unset for the one who came after.
        EXPECT_EQ(articleBar()->favoritesView()->isSelected(), !c.readerChanges);
        EXPECT_EQ(share->favorites().hasFavoriteID(uid), !c.readerChanges);
        // Lifts the dropped list request of the first round, so that it cannot disturb the second,
        // which then starts from the root with a new page.
        services.server->clearFailures();
        tapBack(page);
        advance(1);
        page.reset();
    }
}

TEST_F(ArticlePage, ShareCarriesTheArticleAddressAndNoKey) {
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    user->loggedIn = true;
    // A social service cannot be reached from here: the reader hears so and nothing is claimed.
    tap(findLabelIn<platform::Button>(articleBar(), "更多"));
    ASSERT_TRUE(tapText("分享"));
    const auto shown = ShareMenu::shared().shown();
    // The menu has been shown exactly once since SetUp reset it, and its content is what each
    // service entry would pass on.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].url, ArticleAddresses::shareURL(jsonText(item, "itemID").value_or("")));
    EXPECT_EQ(shown[0].description,
              jsonText(item, "itemGroupName").value_or("") + "[" + jsonText(item, "itemName").value_or("") + "]");
    // The address leaves the device, so the reader's own key must not appear anywhere in it.
    EXPECT_EQ(shown[0].url.find(user->userKey), std::string::npos);
    EXPECT_EQ(ShareMenu::shared().weChatAppId(), ArticleAddresses::weChatAppId());
    ASSERT_TRUE(tapText("新浪微博"));
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->title(), "无法分享");
    ASSERT_TRUE(tapAlertButton("好"));
    settle();
    EXPECT_FALSE(isShowing("分享成功"));

    // Mail goes to the desktop's mail program: a new message with the share's title and address.
    platform::FakeDesktop desktop;
    tap(findLabelIn<platform::Button>(articleBar(), "更多"));
    ASSERT_TRUE(tapText("分享"));
    ASSERT_TRUE(tapText("邮件"));
    ASSERT_TRUE(runUntil([&] { return page->waitingView() && page->waitingView()->label()->text() == "分享成功"; }));
    const auto opened = desktop.calls("xdg-open");
    ASSERT_EQ(opened.size(), 1u);
    const std::string mail = opened[0].at(0);
    // Finding the prefix at position 0 means that the address starts with it: a mailto with no
    // recipient, whose subject comes first.
    EXPECT_EQ(mail.rfind("mailto:?subject=MorvenleafPaperlark-", 0), 0u) << mail;
    EXPECT_NE(mail.find("&body="), std::string::npos) << mail;
    // The shared address travels inside the mail's body parameter, so its own equals sign has to
    // be escaped: "id=" appears as "id%3D". Unescaped, it could be read as part of the mailto
    // itself.
    EXPECT_NE(mail.find("id%3D" + jsonText(item, "itemID").value_or("")), std::string::npos) << mail;
}

TEST_F(ArticlePage, SelectionOffersTranslationWithTheTextAsOneValue) {
    registerWebScreens(*context);  // the translation page
    Json item = typed(1);
    // The first line holds an ampersand and an equals sign, the two characters that divide a query
    // string. Put into an address unescaped, they would split the text into several parameters.
    item["descriptionchn"] = "A&B=C<br>治疗";
    writeItemFile(item);
    open(item["itemID"]);
    auto text = findLabelIn<platform::TextView>(page, "摘要");
    const Rect area = text->convertRectToView(text->bounds(), nullptr);
    // Nothing selected: no menu.
    EXPECT_FALSE(isShowing("翻译"));
    EXPECT_FALSE(isShowing("拷贝"));
    // A long press on the first line's first word, moved on to the line's end, selects "A&B=C".
    const auto selectFirstLine = [&] {
        pointerDown({area.minX() + 3, area.minY() + 16});
        advance(0.7);
        pointerMove({area.maxX() - 4, area.minY() + 16});
        pointerUp({area.maxX() - 4, area.minY() + 16});
        advance(0.3);
    };
    selectFirstLine();
    // Only the first five bytes are compared, because the selection may reach past the line's
    // visible end and take in the break.
    ASSERT_EQ(text->selectedText().substr(0, 5), "A&B=C");
    ASSERT_TRUE(isShowing("拷贝"));
    ASSERT_TRUE(isShowing("翻译"));
    ASSERT_TRUE(tapText("拷贝"));
    EXPECT_EQ(Pasteboard::generalPasteboard().string().substr(0, 5), "A&B=C");

    selectFirstLine();
    ASSERT_TRUE(tapText("翻译"));
    advance(1);
    auto translation = std::dynamic_pointer_cast<UserContentViewController>(nav->topViewController());
    ASSERT_NE(translation, nullptr) << nav->topViewController()->className();
    // The ampersand and the equals sign stay inside the one value.
    EXPECT_NE(translation->url().find("key=A%26B%3DC"), std::string::npos) << translation->url();
    // The address closes with a parameter left empty. Its seven characters come directly after the
    // escaped text, which shows that the text ended where it should.
    EXPECT_EQ(translation->url().substr(translation->url().size() - 7), "&vPage=");
    EXPECT_TRUE(recorded("CycleContent 翻译"));
}

TEST_F(ArticlePage, BackStopsOnlyItsOwnPlayersAndRecordsThePageTime) {
    Json item = firstArticle([](const Json& a) {
        int sounds = 0;
        // Each comparison adds 0 or 1, so the sum is the number of sound attachments, and one is
        // enough.
        for (const auto& at : jsonArray(a, "attachList")) sounds += jsonText(at, "attachtype") == "sound";
        return sounds >= 1;
    });
    writeItemFile(item);
    open(item["itemID"]);
    // open() overwrites the fixture's page, so this page is kept apart to be tapped back later,
    // after the second one has gone.
    auto first = page;
    auto player = players().front();
    tap(findLabelIn<platform::Button>(player, "播放"));
    ASSERT_TRUE(runUntil([&] { return player->streamer() && player->streamer()->isPlaying(); }));
    // Another article page going back does not touch this player.
    open(item["itemID"]);
    auto second = page;
    tapBack(second);
    advance(1);
    // The second page shows the same article and so has players for the same sounds. Going back
    // from it must stop its own players by object and not by what they play, or this one would
    // fall silent.
    EXPECT_NE(player->streamer(), nullptr);
    tapBack(first);
    advance(1);
    // Leaving the page that owns the player releases its stream, so a null streamer is the sign
    // that playback was ended.
    EXPECT_EQ(player->streamer(), nullptr);
    EXPECT_TRUE(recorded("CycleContent 返回"));
    const auto calls = AnalyticsClient::shared().calls();
    // Page times are found in calls() and not in events(), which is why recorded() cannot be used
    // for them.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "endPage 20-文献详情"), calls.end());
}

TEST_F(ArticlePage, TheIndexLineEndsBeforeTheFloatingButtons) {
    Json item = typed(1);
    // A long reference is needed here: a short one would end well before the buttons whatever
    // width the line was given.
    item["literaturereference"] =
        "中华医学杂志, 2012, 92(31): 2201-2205. DOI: 10.3760/cma.j.issn.0376-2491.2012.31.012";
    writeItemFile(item);
    open(item["itemID"]);
    auto index = findLabelIn<platform::Label>(page, "文献索引");
    ASSERT_NE(index, nullptr);
    // The label and the buttons may sit in different parent views, so all the edges are brought
    // into window coordinates before they are compared.
    const Rect line = index->convertRectToView(index->bounds(), nullptr);
    for (const char* name : {"切换语言", "回到顶部"}) {
        auto button = findLabelIn<platform::Button>(page, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_LE(line.maxX(), button->convertRectToView(button->bounds(), nullptr).minX()) << name;
    }
}

TEST_F(ArticlePage, ThePlayersSliderSitsOnTheButtonsLineAndClearOfTheTimes) {
    Json item = firstArticle([](const Json& a) {
        for (const auto& at : jsonArray(a, "attachList"))
            if (jsonText(at, "attachtype") == "sound") return true;
        return false;
    });
    writeItemFile(item);
    open(item["itemID"]);
    auto player = players().front();
    std::shared_ptr<platform::Slider> slider;
    // The search covers the whole screen, and the slider kept is the one lying inside this player,
    // so sliders elsewhere do not count.
    for (const auto& shown : findAll<platform::Slider>())
        if (shown->isDescendantOfView(player)) slider = shown;
    ASSERT_TRUE(slider);
    const Rect track = slider->convertRectToView(slider->bounds(), nullptr);
    for (const char* name : {"播放", "停止"}) {
        auto button = findLabelIn<platform::Button>(player, name);
        // The track and both buttons share one middle line. The comparison is made in window
        // coordinates, because the button and the slider need not have the same parent.
        EXPECT_FLOAT_EQ(track.midY(), button->convertRectToView(button->bounds(), nullptr).midY()) << name;
    }
    // The knob (28 points high, on the track's middle) leaves the times under it readable.
    const float knobBottom = track.midY() + 14;
    for (const auto& label : allIn<platform::Label>(player))
        if (!std::dynamic_pointer_cast<platform::Button>(label->superview())) {  // not a button's own title
            EXPECT_GE(label->convertRectToView(label->bounds(), nullptr).minY(), knobBottom);
        }
}

TEST_F(ArticlePage, ToolbarButtonsSpreadOverTheScreenAndTheMorePanelToggles) {
    Json item = typed(1);
    writeItemFile(item);
    open(item["itemID"]);
    auto bar = articleBar();
    // Four buttons of 64 points spread over 320 leave 320 - 4 * 64 = 64 points for three gaps. The
    // fourth button therefore starts at 3 * (64 + 64 / 3) = 256 and ends at the screen's right
    // edge.
    EXPECT_NEAR(findLabelIn<platform::Button>(bar, "更多")->frame().origin.x, 256, 0.01);
    tap(findLabelIn<platform::Button>(bar, "更多"));
    ASSERT_NE(findLabel<NTNavMoreView>("工具栏更多", false), nullptr);
    EXPECT_FALSE(findLabel<NTNavMoreView>("工具栏更多", false)->isHidden());
    tap(findLabelIn<platform::Button>(bar, "更多"));
    EXPECT_TRUE(findLabel<NTNavMoreView>("工具栏更多", false)->isHidden());
    tap(findLabelIn<platform::Button>(bar, "更多"));
    EXPECT_FALSE(findLabel<NTNavMoreView>("工具栏更多", false)->isHidden());
    tapAt({10, 300});  // the veil
    EXPECT_TRUE(findLabel<NTNavMoreView>("工具栏更多", false)->isHidden());

    for (const auto& item : page->navigationItem()->rightBarButtonItems())
        if (item->customView()) tap(item->customView());  // "Aa"
    auto panel = findLabel<NTNavMoreView>("更多选项", false);
    ASSERT_NE(panel, nullptr);
    // The box is 200.3 points wide and lies against the right edge of the 320-point screen, so it
    // starts at 119.7.
    EXPECT_NEAR(panel->box()->frame().origin.x, 320 - 200.3f, 0.01);
    tap(panel->box()->viewWithTag(2046));  // the larger text
    EXPECT_EQ(findLabelIn<platform::TextView>(page, "摘要")->font().pointSize(), 20);
    // Picking a size leaves the panel open, so the reader can go on to change the brightness, as
    // the test does next.
    EXPECT_FALSE(panel->isHidden());
    // The brightness slider dragged all the way down.
    std::shared_ptr<platform::Slider> slider;
    for (const auto& shown : findAll<platform::Slider>())
        if (shown->isDescendantOfView(panel)) slider = shown;
    ASSERT_TRUE(slider);
    // The setting is kept in the settings file, when there is one.
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    const Point knob = slider->convertPointToView(slider->bounds().center(), nullptr);
    // Pulls straight down from the slider's centre by 200 points, further than needed, to show
    // that the value stops at 0 and goes no lower.
    dragAt(knob, 0, 200);
    EXPECT_FLOAT_EQ(Screen::main().brightness(), 0);
    // The drag stores the setting under its one key.
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"SysBrightness", 0.0}}));

    Screen::main().setBounds({375, 667});
    auto wide = ToolBarView::initWithFrame({0, 0, 375, 44}, {375, 667});
    EXPECT_NEAR(findLabelIn<platform::Button>(wide, "更多")->frame().origin.x, 311, 0.01);
    // On 375 points the three gaps share 375 - 4 * 64 = 119. The third button, for comments,
    // starts after two buttons and two gaps: 2 * (64 + 119 / 3), about 207.3. The fourth starts at
    // 311.
    EXPECT_NEAR(wide->commentView()->frame().origin.x, 2 * (64 + 119.0f / 3), 0.01);
}

TEST_F(ArticlePage, TheCommentCountReadsInsideTheBubble) {
    Json item = typed(2);
    item["commentNum"] = 11;
    writeItemFile(item);
    open(item["itemID"]);
    auto button = articleBar()->commentView();
    // Forces pending layout to be done now, because the title's rectangle is read next and has to
    // match what is rendered afterwards.
    window()->layoutIfNeeded();
    // The rectangle is in the button's own coordinates. Its origin is converted to the window's
    // below, since the pixels are taken from a picture of the whole window.
    const Rect inButton = button->titleRect();
    const Point origin = button->convertPointToView(inButton.origin, nullptr);
    const Rect title{origin.x, origin.y, inButton.width(), inButton.height()};
    ASSERT_GT(title.width(), 0);
    constexpr float kScale = 2;
    const auto surface = Renderer::renderView(*window(), window()->bounds().size, kScale);
    // Takes a point in window coordinates, scales it to a pixel and reads red alone, which is
    // enough because the greys looked for have equal channels. 1 is white and 0 is black.
    const auto grey = [&](float x, float y) { return surface.pixelAt(int(x * kScale), int(y * kScale)).r; };
    // The count's own grey (#AAAAAA) blended with white is all there is under it: the bubble's
    // darker line (#999999) never crosses it.
    float darkest = 1;
    // Steps of half a point at a scale of 2 move one pixel at a time, so no pixel column or row
    // under the count is skipped.
    for (float y = title.y(); y < title.maxY(); y += 0.5f)
        for (float x = title.x(); x < title.maxX(); x += 0.5f) darkest = std::min(darkest, grey(x, y));
    EXPECT_LT(darkest, 0.8f) << "the count is drawn";
    // 0.64 lies between the two greys: #AAAAAA is 170 / 255, about 0.67, and #999999 is 153 / 255
    // = 0.6. Blending the count with white only makes it lighter, so a value below the limit must
    // be the bubble's line.
    EXPECT_GT(darkest, 0.64f) << "nothing darker than the count's grey crosses it";
    // The bubble's line runs round it: left of it and right of it on its middle row, above and below it.
    const Point middle = title.center();
    // Walks from a point in one direction by half points and reports whether a pixel as dark as
    // the bubble's line turns up before the reach is used up. With a reach of 8 it looks at 16
    // places, from 0 to 7.5.
    const auto lineWithin = [&](Point from, float dx, float dy, float reach) {
        for (int step = 0; step * 0.5f < reach; ++step) {
            const float d = step * 0.5f;
            if (grey(from.x + dx * d, from.y + dy * d) < 0.64f) return true;
        }
        return false;
    };
    EXPECT_TRUE(lineWithin({title.x(), middle.y}, -1, 0, 8));
    // The reach to the right is 24 points against 8 to the left, because the count sits in the
    // left part of the bubble and its far side is further off.
    EXPECT_TRUE(lineWithin({title.maxX(), middle.y}, 1, 0, 24));
    EXPECT_TRUE(lineWithin({middle.x, title.y()}, 0, -1, 10));
    EXPECT_TRUE(lineWithin({middle.x, title.maxY()}, 0, 1, 10));
    // Over the bubble's left part: more of the bubble lies right of the count than left of it.
    float right = 0;
    while (right < 30 && grey(title.maxX() + right, middle.y) > 0.64f) right += 0.5f;
    // Like the distance to the right, this stops at 30 points, so the loop ends even when no line
    // is found. The other checks have already shown that there is a line on both sides within that
    // distance.
    float left = 0;
    while (left < 30 && grey(title.x() - left, middle.y) > 0.64f) left += 0.5f;
    EXPECT_GT(right, left);
}

}  // namespace
}  // namespace paperlark::testing
