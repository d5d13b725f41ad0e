// The home tab with the whole application behind it: a logged-in account's feed, the favourite marks
// and a start without a network, with and without the stored copies of an earlier start.
#include <set>
#include <sstream>

#include "account/NewShare.h"
#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "browse/NTHomeViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/views/AlertView.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/PullViewParts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebPageView.h"
#include "stand-in/servlets/ArticleServlet.h"
#include "stand-in/servlets/HomeServlet.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using namespace platform;
using standin::HomeServlet;

class HomeTabTest : public AppScreenTest {
protected:
    void openHome() {
        page = NTHomeViewController::init(*context);
        showInNavigation(page);
        ASSERT_TRUE(waitIdle());
    }
    // The texts of the message overlays shown.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& alert : findAll<AlertView>())
            for (const auto& text : texts(alert)) out.push_back(text);
        return out;
    }
    static std::vector<std::string> texts(const std::shared_ptr<View>& view) {
        std::vector<std::string> out;
        if (!view || view->isHidden()) return out;
        if (auto text = view->dumpText(); !text.empty()) out.push_back(text);
        for (const auto& sub : view->subviews())
            for (auto& text : texts(sub)) out.push_back(std::move(text));
        return out;
    }
    void TearDown() override {
        page.reset();
        AppScreenTest::TearDown();
    }
    // The article rows of a screen dump: each row's title and whether the favourite mark (10 x 10 at
    // the row's left edge) is drawn in it.
    struct DrawnRow {
        std::string title;
        bool marked = false;
    };
    static std::vector<DrawnRow> drawnRows(const std::string& dump) {
        std::vector<DrawnRow> rows;
        std::size_t cellIndent = std::string::npos;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t indent = line.find_first_not_of(' ');
            if (line.find("CleaningTableView0Cell") != std::string::npos) {
                rows.push_back({});
                cellIndent = indent;
                continue;
            }
            if (cellIndent == std::string::npos || indent <= cellIndent) {
                cellIndent = std::string::npos;
                continue;
            }
            const auto quote = line.find('\'');
            if (rows.back().title.empty() && line.find("Label (20,") != std::string::npos && quote != std::string::npos)
                rows.back().title = line.substr(quote + 1, line.rfind('\'') - quote - 1);
            if (line.find("ImageView (5,") != std::string::npos && line.find(",10,10)") != std::string::npos)
                rows.back().marked = true;
        }
        std::erase_if(rows, [](const DrawnRow& row) { return row.title.empty(); });
        return rows;
    }
    Json serverFavourites(const std::string& key) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::paths::kLiterature;
        request.params = {{"m", "GetLiteratureListByUserFav"}, {"sessionKey", key}};
        return Json::parse(services.server->respond(request).body, nullptr, false)["obj"];
    }
    std::shared_ptr<NTHomeViewController> page;
};

TEST_F(HomeTabTest, ALoggedInAccountsFeedEndsAtItsCount) {
    const auto& accounts = services.accounts;
    userCentre->loggedIn = true;
    userCentre->storedKey = accounts->issueKey(HomeServlet::kShortFeedUser);
    openHome();
    auto left = page->leftTable();
    EXPECT_EQ(page->feedSource()->total(), HomeServlet::kShortFeedCount);
    // The reader keeps scrolling at the end of the feed until its footer has brought every page.
    const auto feedPages = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID").size();
    };
    for (std::size_t pages : {2u, 3u}) {
        for (int i = 0; i < 12 && feedPages() < pages; ++i) {
            drag(left, 400);
            ASSERT_TRUE(waitIdle());
        }
        ASSERT_EQ(feedPages(), pages);
    }
    for (int i = 0; i < 3; ++i) {
        drag(left, 400);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(page->feedSource()->rows().size(), std::size_t(HomeServlet::kShortFeedCount));
    EXPECT_TRUE(page->leftTableFooter()->isHidden());
    const auto asked = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].param("sessionKey"), *userCentre->storedKey);
}

TEST_F(HomeTabTest, ALogInReloadsTheLeftListsWhenTheyAreNextShown) {
    Session::install(nullptr);                          // the user centre itself: its log-in is the application's
    ApplicationConfig::set("isSprcialty", true, true);  // past the first start's chooser
    launchPastPicture();
    ASSERT_TRUE(app->TabBar());
    auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(nav);
    auto home = std::dynamic_pointer_cast<NTHomeViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitIdle());
    const auto picks = [&] {
        return services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByElite").size();
    };
    const auto banners = services.server->requestsFor(standin::paths::kLiterature, "GetAdpicBannerList").size();
    ASSERT_TRUE(tapText(NTHomeViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    const auto before = picks();

    // Logged in from the me page while the right page shows, then back to the home page.
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    for (int i = 0; i < 4 && nav->topViewController() != home; ++i) {
        ASSERT_TRUE(tap(drawnBarButton()));
        advance(1);
    }
    ASSERT_EQ(nav->topViewController(), home);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_EQ(home->scrollTable()->selectIndex(), 1);
    EXPECT_EQ(picks(), before) << "the right page shows: nothing reloads yet";

    ASSERT_TRUE(tapText(NTHomeViewController::kLeftTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(picks(), before + 1) << "the left lists reload when shown";
    EXPECT_EQ(services.server->requestsFor(standin::paths::kLiterature, "GetAdpicBannerList").size(), banners)
        << "the banner is not asked again";
}

TEST_F(HomeTabTest, FavouritesAreMarkedAndRedrawnWhenTheyChange) {
    openHome();
    auto left = page->leftTable();
    const std::string uid = page->picksSource()->rows()[0]["itemUID"];
    auto cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(left->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->headImage()->frame().width(), 0);
    app->appServices().favorites().favoriteArray(Json::array({uid}));
    NotificationCenter::defaultCenter()->post("favoriteFinish");
    left->layoutIfNeeded();
    cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(left->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->headImage()->frame(), Rect(5, 13, 10, 10));
    EXPECT_TRUE(cell->headImage()->image());
}

TEST_F(HomeTabTest, ALoggedInReaderSeesTheirFavouritesMarkedOnTheHomeTab) {
    const auto& accounts = services.accounts;
    userCentre->loggedIn = true;
    userCentre->storedKey = accounts->issueKey(standin::UserAccounts::kDoctorId);
    userCentre->userID = std::to_string(standin::UserAccounts::kDoctorId);
    ApplicationConfig::set("isSprcialty", true, true);  // past the first start's chooser
    launchPastPicture();
    ASSERT_TRUE(waitIdle());
    std::set<std::string> favourites;
    for (const auto& item : serverFavourites(*userCentre->storedKey))
        favourites.insert(jsonText(item, "itemName").value_or(""));
    ASSERT_FALSE(favourites.empty());
    // The home tab as it first shows: favourite rows carry the mark, the others do not.
    const auto rows = drawnRows(dumpScreen());
    ASSERT_FALSE(rows.empty());
    int marked = 0;
    for (const auto& row : rows) {
        EXPECT_EQ(row.marked, favourites.count(row.title) > 0) << row.title;
        marked += row.marked;
    }
    EXPECT_GT(marked, 0) << "a favourite among the first rows";
}

// With a key stored and the first list reply slow, the home page does not stand blank under "编辑推荐":
// the left list shows its loading state until the answer comes.
TEST_F(HomeTabTest, AFirstLoadWaitingForItsAnswerShowsThatItLoads) {
    ApplicationConfig::set("isSprcialty", true, true);
    NewShare::saveSessionKey(services.accounts->issueKey(0));
    holdReplies(standin::paths::kLiterature);
    launchPastPicture();
    ASSERT_TRUE(waitHeld());
    settle();
    EXPECT_TRUE(isShowing("    编辑推荐"));
    EXPECT_FALSE(isShowing("    专科文献")) << "no rows yet";
    EXPECT_TRUE(isShowing(pullparts::kLoadingText)) << "a blank table says that it loads";

    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("    专科文献"));
    EXPECT_FALSE(isShowing(pullparts::kLoadingText));
}

TEST_F(HomeTabTest, AnOfflineFirstStartShowsEmptyListsAndSaysWhyOnce) {
    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    page = NTHomeViewController::init(*context);
    showInNavigation(page);
    settle();
    // Both lists fail alike and neither has rows: the words where the feed would be say why, and no short
    // message says it again over them.
    EXPECT_TRUE(messages().empty()) << dumpScreen();
    auto notice = ListFailureNotice::of(*page->leftTable());
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), std::string(NTDataService::kOfflineMessage) + "\n" + ListFailureNotice::kPullToRetry);
    EXPECT_EQ(page->leftTable()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(page->leftTable()->numberOfRowsInSection(1), 0);
    EXPECT_FALSE(page->cycleScrollView());
    EXPECT_TRUE(page->leftTable()->tableHeaderView());  // the heading without a carousel
    EXPECT_FALSE(page->LeftReloading());
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature).empty());
}

TEST_F(HomeTabTest, AnOfflineStartAfterAnEarlierOneShowsTheStoredLists) {
    openHome();
    page.reset();
    show(nullptr);
    services.server->clearLog();

    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    page = NTHomeViewController::init(*context);
    showInNavigation(page);
    settle();
    EXPECT_EQ(page->picksSource()->rows().size(), 20u);
    EXPECT_EQ(page->feedSource()->rows().size(), 20u);
    ASSERT_TRUE(page->cycleScrollView());
    EXPECT_EQ(page->cycleScrollView()->totalPageCount(), HomeServlet::kBanners);
    // Both lists fail alike; the newer message takes the older one's place instead of covering it.
    EXPECT_EQ(messages(), std::vector<std::string>(1, NTDataService::kOfflineMessage));
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature).empty());
}

// The banner that opens a web page: its words are laid out as Chinese is, no line of the page starting
// with a closing mark (the topic's line on what it offers has a ， where a line would turn).
TEST_F(HomeTabTest, ABannersWebPageStartsNoLineWithAClosingMark) {
    openHome();
    ASSERT_TRUE(page->cycleScrollView());
    const long webBanner = 3;  // the stand-in's banner of kind URL_INNER
    for (int i = 0; i < 2 * HomeServlet::kBanners && page->cycleScrollView()->curPageIndex() != webBanner; ++i) {
        drag(page->cycleScrollView()->scrollView(), 0, 200, 400);
        advance(1);
    }
    ASSERT_EQ(page->cycleScrollView()->curPageIndex(), webBanner);
    tap(page->cycleScrollView());
    std::vector<std::string> lines;
    ASSERT_TRUE(runUntil([&] {
        auto web = findFirst<WebPageView>();
        if (web) lines = web->drawnLines();
        return !lines.empty();
    })) << dumpScreen();
    std::string all;
    for (const auto& line : lines) all += line;
    ASSERT_NE(all.find("本专题解读近期发布的心血管疾病诊疗指南，并精选相关临床研究："), std::string::npos) << all;
    for (const auto& line : lines) {
        for (const char* mark : {"，", "。", "、", "；", "：", "？", "！", "）", "」", "』", "”"})
            EXPECT_FALSE(line.starts_with(mark)) << line;
        for (const char* mark : {"（", "「", "『", "“"}) EXPECT_FALSE(line.ends_with(mark)) << line;
    }
}

}  // namespace
}  // namespace paperlark::testing
