// The search page with the whole application behind it: a search without results leads to the
// feedback page whose close call comes back, and a site row opened from the results shows its marks
// when the reader comes back.
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "article/SysWebViewController.h"
#include "browse/NTSearchViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/web/WebView.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using namespace platform;

class SearchPathsAppTest : public AppScreenTest {
protected:
    // From the home tab, through its search button, to the search page.
    // From the home tab, logged in first from the me page when an account is given.
    std::shared_ptr<NTSearchViewController> openSearch(const std::string& account = {}) {
        ApplicationConfig::set("isSprcialty", true, true);  // past the first start's chooser
        launchPastPicture();
        if (!app->TabBar()) return nullptr;
        nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
        EXPECT_TRUE(nav);
        if (!nav) return nullptr;
        EXPECT_TRUE(waitIdle());
        if (!account.empty()) {
            auto home = nav->topViewController();
            EXPECT_TRUE(logInFromMe(nav, account));
            for (int i = 0; i < 4 && nav->topViewController() != home; ++i) {
                tap(drawnBarButton());
                advance(1);
            }
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_TRUE(waitIdle());
        }
        std::shared_ptr<Button> searchButton;
        for (const auto& item : nav->topViewController()->navigationItem()->rightBarButtonItems())
            if (!searchButton) searchButton = firstButton(item->customView());
        EXPECT_TRUE(searchButton);
        tap(searchButton);
        advance(1);
        return std::dynamic_pointer_cast<NTSearchViewController>(nav->topViewController());
    }
    static void collectButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Button>>& out) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) out.push_back(button);
        for (const auto& sub : view->subviews()) collectButtons(sub, out);
    }
    void searchFor(const std::shared_ptr<NTSearchViewController>& page, const std::string& text) {
        ASSERT_TRUE(typeText(page->searchBar(), text));
        ASSERT_TRUE(pressKey(HostKey::Return));
        ASSERT_TRUE(waitIdle());
    }
    std::shared_ptr<NavigationController> nav;
};

TEST_F(SearchPathsAppTest, NothingFoundLeadsToTheFeedbackPageWhoseCloseCallComesBack) {
    Settings::shared().set("staticPageHost", baseUrl());
    auto search = openSearch();
    ASSERT_TRUE(search);
    searchFor(search, "zzzz");
    ASSERT_TRUE(topAlert());
    ASSERT_TRUE(tapAlertButton("求助Morvenleaf"));
    advance(1);
    auto feedback = std::dynamic_pointer_cast<SysWebViewController>(nav->topViewController());
    ASSERT_TRUE(feedback) << "the static page with the call bridge";
    EXPECT_EQ(feedback->title(), "产品反馈");
    ASSERT_TRUE(waitIdle());
    // The reader writes a wish, sends it, and goes back from the page's thanks.
    auto web = findLabelIn<platform::WebView>(feedback, "网页");
    auto box = findLabelIn<platform::TextView>(web, "content");
    ASSERT_TRUE(box);
    tap(box);
    ASSERT_TRUE(typeText(box, "希望收录这本期刊"));
    const Rect send = web->rectOfText("提交反馈");
    ASSERT_FALSE(send.isEmpty());
    tapAt(web->convertRectToView(send, nullptr).center());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(web->followLinkWithText("返回")) << web->pageText();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(nav->topViewController(), search) << "the page's close call took the reader back";
}

TEST_F(SearchPathsAppTest, ASiteRowShowsItsFavouriteMarkWhenTheReaderComesBack) {
    Session::install(nullptr);  // the user centre itself: its log-in is the application's
    auto search = openSearch("13800000001");
    ASSERT_TRUE(search);
    searchFor(search, "患者");
    auto table = search->tableOfScope(NTSearchViewController::Site);
    ASSERT_TRUE(table && !table->visibleCells().empty());
    const std::string uid = table->TableData()[0].value("itemUID", "");
    const auto mark = [&] {
        auto cell = table->cellForRowAtIndexPath({0, 0});
        auto view = cell ? cell->contentView()->viewWithTag(10001) : nullptr;
        return view ? view->frame() : Rect{};
    };
    EXPECT_EQ(mark().width(), 0);
    tap(table->visibleCells().front());
    advance(1);
    ASSERT_NE(nav->topViewController(), search) << "the article page";
    ASSERT_TRUE(waitIdle());
    // The favourite: the first button of the article page's tool bar.
    auto bar = findFirst<Toolbar>();
    ASSERT_TRUE(bar);
    std::vector<std::shared_ptr<Button>> buttons;
    collectButtons(bar, buttons);
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(tap(buttons.front()));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(app->appServices().favorites().hasFavoriteID(uid)) << "the service keeps the favourite";
    std::shared_ptr<Button> back;
    for (const auto& item : nav->topViewController()->navigationItem()->leftBarButtonItems())
        if (!back) back = firstButton(item->customView());
    ASSERT_TRUE(back);
    tap(back);
    advance(1);
    ASSERT_EQ(nav->topViewController(), search);
    table->layoutIfNeeded();
    EXPECT_EQ(mark(), Rect(5, 13, 10, 10));
}

TEST_F(SearchPathsAppTest, AMegabyteTitleIsMeasuredAndDrawnOnlyAsFarAsItsRowShows) {
    std::string title;
    while (title.size() < (1u << 20)) title += "心力衰竭 患者 heart failure ";
    services.server->handle(standin::paths::kLiterature, "Search", [title](const standin::Request&) {
        return standin::Reply::success(
            Json::array(
                {{{"itemID", "9001"}, {"itemUID", "U9001"}, {"itemName", title}, {"literaturereference", "来源"}},
                 {{"itemID", "9002"}, {"itemUID", "U9002"}, {"itemName", "短标题"}}}),
            2);
    });
    auto search = openSearch();
    ASSERT_TRUE(search);
    TextMetrics::resetLongestLaidOut();
    searchFor(search, "患者");
    auto table = search->tableOfScope(NTSearchViewController::Site);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->visibleCells().size(), 2u);
    auto shown = std::dynamic_pointer_cast<Label>(table->visibleCells().front()->contentView()->viewWithTag(10003));
    ASSERT_TRUE(shown);
    auto lines = shown->displayedLines();
    ASSERT_EQ(lines.size(), 2u) << "the row shows its two lines";
    EXPECT_TRUE(lines.back().text.ends_with("\xE2\x80\xA6"));
    EXPECT_TRUE(findText("短标题")) << "the next row follows";
    // What the rows measured and drew was a start of the title the size of a row, not the megabyte.
    EXPECT_LT(TextMetrics::longestLaidOut(), std::size_t(16) << 10);
}

}  // namespace
}  // namespace paperlark::testing
