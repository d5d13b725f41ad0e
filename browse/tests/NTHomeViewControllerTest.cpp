/*
 * Runs the home page against a local test server and checks what its two lists show, ask for, open
 * and report. The fixture attaches a navigator that writes down what would be opened; open() then
 * builds the page and waits for its loads. A reply or failure has to be set up before the step
 * that sends the request it is meant for. Tests that look at a load under way hold the replies,
 * wait until the requests are held, check the page, then release them. Stored lists, read marks
 * and article files are checked beside what is on screen.
 */
#include "browse/NTHomeViewController.h"

#include <filesystem>
#include <set>

#include "core/data/ReadPlist.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/AlertView.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "stand-in/servlets/HomeServlet.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark {
namespace {

using namespace platform;
using standin::Failure;
using standin::HomeServlet;

// Records what the page asks to open instead of opening it.
struct RecordingNavigator : Navigator {
    std::vector<std::string> opened;  // "article 100001", "journal 1001 name", "web http://...", ...
    bool openArticle(const std::shared_ptr<ViewController>&, const std::string& itemID, const Json&) override {
        opened.push_back("article " + itemID);
        return true;
    }
    bool openJournal(const std::shared_ptr<ViewController>&, const Json& journal) override {
        // A missing id or name leaves its place empty instead of failing here, so the mismatch
        // shows up when a test compares opened.
        opened.push_back("journal " + jsonText(journal, "itemID").value_or("") + " " +
                         jsonText(journal, "itemName").value_or(""));
        return true;
    }
    bool openCollection(const std::shared_ptr<ViewController>&, const Json& collection) override {
        opened.push_back("collection " + jsonText(collection, "itemID").value_or("") + " " +
                         jsonText(collection, "itemName").value_or(""));
        return true;
    }
    bool openWebPage(const std::shared_ptr<ViewController>&, const std::string& url, const std::string&) override {
        opened.push_back("web " + url);
        return true;
    }
};

class NTHomeViewControllerTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Comes after the base set-up and before open(), so the recorder is in place when the
        // first tap asks to open something.
        Navigator::attachTo(*context, navigator);
    }
    void TearDown() override {
        // The test's hold on the page goes before the base class takes down what the page was
        // built on.
        page.reset();
        ScreenTest::TearDown();
    }

    void open() {
        page = NTHomeViewController::init(*context);
        showInNavigation(page);
        // A failed assertion in a helper ends the helper alone: the test goes on, with the page
        // perhaps still loading.
        ASSERT_TRUE(waitIdle());
    }
    std::shared_ptr<UNewTableView> left() const { return page->leftTable(); }
    std::shared_ptr<UNewTableView> right() const { return page->rightTable(); }
    // The rows the left page's sections show.
    const Json& picks() const { return page->picksSource()->rows(); }
    const Json& feed() const { return page->feedSource()->rows(); }
    std::size_t requests(const std::string& m) const {
        // Counts all requests for the method so far, so a test about a single step takes the
        // number before it and compares afterwards.
        return services.server->requestsFor(standin::paths::kLiterature, m).size();
    }
    // Answers the specialty feed with `list`, 20 a page, whatever the key.
    void feedOf(const Json& list, std::optional<long long> numRows = std::nullopt) {
        // The handler is called after this function has returned, so it captures its own copies of
        // the list and the count.
        services.server->handle(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID",
                                [list, numRows](const standin::Request& request) {
                                    const long long index = request.intParam("pageIndex", 0);
                                    // Without numRows the count is the whole list's length, not
                                    // the page's: 45 articles at index 2 send 5 rows and a count
                                    // of 45. A given 0 is sent as 0 and not replaced by the
                                    // length.
                                    return standin::Reply::success(
                                        standin::Catalog::page(list, index, 20),
                                        numRows.value_or(static_cast<long long>(list.size())));
                                });
    }
    void showRight() {
        ASSERT_TRUE(tapText(NTHomeViewController::kRightTitle));
        ASSERT_TRUE(waitIdle());
    }
    // The left list's cell at a row, brought into view first.
    std::shared_ptr<CleaningTableView0Cell> leftCell(long section, long row) {
        // The jump is not animated and the layout runs at once, so the cell for the new offset
        // exists when it is asked for. The result is null for a row without a cell or with another
        // kind of cell.
        left()->scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::Top, false);
        left()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CleaningTableView0Cell>(left()->cellForRowAtIndexPath({section, row}));
    }
    // The text of the message overlay shown last ("" when none).
    std::string shownMessage() const {
        // Later texts overwrite earlier ones, so an overlay with a title and a message gives its
        // last text, and of several overlays the last one found with text wins.
        std::string shown;
        for (const auto& alert : findAll<AlertView>())
            for (const auto& text : texts(alert))
                if (!text.empty()) shown = text;
        return shown;
    }
    static std::vector<std::string> texts(const std::shared_ptr<View>& view) {
        std::vector<std::string> out;
        // A hidden view drops its whole subtree, so words that are in the tree but not on screen
        // are left out. A view's own text comes before that of its subviews.
        if (!view || view->isHidden()) return out;
        if (auto text = view->dumpText(); !text.empty()) out.push_back(text);
        for (const auto& sub : view->subviews())
            for (auto& text : texts(sub)) out.push_back(std::move(text));
        return out;
    }
    void dragLeftToBottom() {
        const float bottom = left()->contentSize().height - left()->bounds().height();
        // Starts 100 above the bottom and drags 200, so the pull aims 100 past the end: with
        // content 1500 high in a table of 500, bottom is 1000, the start 900 and the aim 1100.
        // Content shorter than the table gives a negative bottom, hence the max with 0.
        left()->setContentOffset({0, std::max(0.f, bottom - 100)});
        drag(left(), 200, 0, 0);
        settle();
    }

    // The test framework makes a new fixture for each test, so the record starts empty each time.
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<NTHomeViewController> page;
};

TEST_F(NTHomeViewControllerTest, FillsBothPagesFromTheServices) {
    open();
    EXPECT_EQ(picks().size(), 20u);
    EXPECT_EQ(feed().size(), 20u);
    // The total is the count the reply carried, not the rows held: 20 are loaded here and the rest
    // wait for further pages.
    EXPECT_EQ(page->feedSource()->total(), standin::Catalog::kArticleCount);
    EXPECT_EQ(left()->numberOfRowsInSection(0), 3);   // two picks and the more row
    EXPECT_EQ(left()->numberOfRowsInSection(1), 21);  // the heading and the feed
    EXPECT_FALSE(page->leftTableFooter()->isHidden());
    ASSERT_TRUE(page->cycleScrollView());
    EXPECT_EQ(page->cycleScrollView()->totalPageCount(), HomeServlet::kBanners);
    EXPECT_FALSE(page->LeftReloading());
    EXPECT_FALSE(Application::shared().isNetworkActivityIndicatorVisible());
    // Everyone's reading waits until its page is shown.
    EXPECT_EQ(requests("getEveryOneFocusListData"), 0u);
    EXPECT_SCREEN_GOLDEN("home-left");

    showRight();
    EXPECT_EQ(page->everyoneSource()->rows().size(), 20u);
    EXPECT_FALSE(page->RightReloading());
    const auto sent = services.server->requestsFor(standin::paths::kLiterature, "getEveryOneFocusListData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("pageIndex"), "0");
    EXPECT_EQ(sent[0].param("pageSize"), "20");
    EXPECT_SCREEN_GOLDEN("home-right");
}

TEST_F(NTHomeViewControllerTest, CachedListsShowFirstAndTheLivePageReplacesThem) {
    open();
    // Both the test's pointer and the screen must let go of the first page, so that what the
    // second one shows comes from stored replies and not from a page still alive.
    page.reset();
    show(nullptr);
    const Json cachedFeed = services.catalog->articles();

    // The next start: the stored replies show while the requests are held, then the live page 0
    // (different items now) replaces the stored one instead of adding to it.
    holdReplies(standin::paths::kLiterature);
    page = NTHomeViewController::init(*context);
    showInNavigation(page);
    // The picks, the feed and the banners are asked for at the same path, so with three replies
    // held nothing live has arrived when the stored rows are checked.
    ASSERT_TRUE(waitHeld(3));
    EXPECT_EQ(picks().size(), 20u);
    ASSERT_EQ(feed().size(), 20u);
    EXPECT_EQ(feed()[0]["itemID"], cachedFeed[0]["itemID"]);
    ASSERT_TRUE(page->cycleScrollView());
    // Stored rows do not end the load: the flag stays up while the live replies are out.
    EXPECT_TRUE(page->LeftReloading());

    Json live = Json::array();
    // Articles 100 to 129 lie outside the stored first 20, so the first id tells which page is
    // shown after the release. Twenty rows instead of 40, with a total of 30, mean the stored page
    // was replaced and not added to.
    for (std::size_t i = 100; i < 130; ++i) live.push_back(cachedFeed[i]);
    feedOf(live);
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(feed().size(), 20u);
    EXPECT_EQ(feed()[0]["itemID"], live[0]["itemID"]);
    EXPECT_EQ(page->feedSource()->total(), 30);
    EXPECT_FALSE(page->LeftReloading());
}

TEST_F(NTHomeViewControllerTest, TheLeftPageFinishesOnlyWhenPicksAndFeedHaveBoth) {
    // The picks are refused while the feed hangs, so the page can be checked with one load
    // finished and the other still out.
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByElite",
                                Failure::refuse("服务器维护中"));
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID", Failure::hang());
    page = NTHomeViewController::init(*context);
    showInNavigation(page);
    ASSERT_TRUE(waitHeld(1));
    ASSERT_TRUE(runUntil([&] { return !shownMessage().empty(); }));
    EXPECT_EQ(shownMessage(), "服务器维护中");
    EXPECT_TRUE(page->LeftReloading());  // the feed is still out
    EXPECT_TRUE(Application::shared().isNetworkActivityIndicatorVisible());

    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(page->LeftReloading());
    EXPECT_FALSE(Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(feed().size(), 20u);
    // The refused picks leave section 0 without rows, not even the more row, while the feed fills
    // as usual.
    EXPECT_EQ(left()->numberOfRowsInSection(0), 0);  // no picks: the section stays empty
    EXPECT_EQ(page->leftTableHeader()->state(), PullRefreshTableHeaderView::Normal);
}

TEST_F(NTHomeViewControllerTest, LoadingMoreGrowsTheFeedUntilTheCount) {
    // 45 rows make pages of 20, 20 and 5, so two pulls reach the end.
    feedOf(HomeServlet::feed(*services.catalog, HomeServlet::kShortFeedUser));
    open();
    EXPECT_EQ(page->feedSource()->total(), 45);
    EXPECT_FALSE(page->leftTableFooter()->isHidden());

    const std::vector<std::pair<std::size_t, bool>> steps = {{40, false}, {45, true}};
    for (const auto& [rows, ended] : steps) {
        dragLeftToBottom();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(feed().size(), rows);
        EXPECT_EQ(page->leftTableFooter()->isHidden(), ended);
        // After the last page the loading-more flag is expected to stay up; the pull that ends
        // this test then sends no fourth request.
        EXPECT_EQ(page->LeftReloadingMore(), ended);
    }
    const auto asked = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].param("pageIndex"), "1");
    EXPECT_EQ(asked[2].param("pageIndex"), "2");
    // The list has ended: pulling the bottom asks for nothing more.
    dragLeftToBottom();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests("GetLiteratureByUserOrDeviceID"), 3u);
}

TEST_F(NTHomeViewControllerTest, AFailedPageKeepsTheFeedAndTheFooterAndPullingUpAsksForItAgain) {
    open();
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID", Failure::nonJson());
    dragLeftToBottom();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(feed().size(), 20u);
    EXPECT_FALSE(page->leftTableFooter()->isHidden());
    EXPECT_EQ(shownMessage(), NTDataService::kFailureMessage);
    services.server->clearFailures();
    // Lets the short message about the failed page go before the next pull.
    advance(3);
    dragLeftToBottom();
    ASSERT_TRUE(waitIdle());
    const auto asked = services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID");
    ASSERT_EQ(asked.size(), 3u);
    // A failed page does not move the index on: the requests ask for 0, 1 and then 1 again, and
    // the rows go from 20 to 40.
    EXPECT_EQ(asked[2].param("pageIndex"), "1");
    EXPECT_EQ(feed().size(), 40u);
}

TEST_F(NTHomeViewControllerTest, NoCountMeansNoFooter) {
    // A count of 0 beside 20 rows: the rows are shown, yet nothing says that more exist, so the
    // footer stays hidden.
    feedOf(services.catalog->articles(), 0);
    open();
    EXPECT_EQ(feed().size(), 20u);
    EXPECT_TRUE(page->leftTableFooter()->isHidden());
}

TEST_F(NTHomeViewControllerTest, TheMoreButtonShowsTenThenTwentyPicks) {
    open();
    for (const auto& [showNum, rows] : std::vector<std::pair<long, long>>{{10, 11}, {20, 20}}) {
        // The more row is the last of its section. Ten picks plus that row make 11; at 20 all the
        // picks of the reply are shown, so the row goes and 20 remain.
        auto more = leftCell(0, left()->numberOfRowsInSection(0) - 1);
        ASSERT_TRUE(more);
        tap(more->ShowMoreBtn());
        EXPECT_EQ(page->showNum(), showNum);
        EXPECT_EQ(left()->numberOfRowsInSection(0), rows);
    }
}

TEST_F(NTHomeViewControllerTest, ShortPickListsShowWhatThereIs) {
    services.server->handle(standin::paths::kLiterature, "GetLiteratureListByElite", [this](const standin::Request&) {
        Json one = Json::array({services.catalog->articles()[0]});
        return standin::Reply::success(one, 1);
    });
    open();
    // One pick is fewer than the two shown at first, so neither a second row nor the more row may
    // appear.
    EXPECT_EQ(left()->numberOfRowsInSection(0), 1);
    auto cell = leftCell(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), services.catalog->articles()[0]["itemName"].get<std::string>());
}

TEST_F(NTHomeViewControllerTest, EachBannerKindDoesItsOwnThingAndIsReported) {
    open();
    const Json banners = HomeServlet::banners(*services.catalog, baseUrl());
    // Whether the finger landed on a button (or inside one).
    const auto onAButton = [](std::shared_ptr<View> view) {
        // The view hit may be a label or picture within the button, so the search climbs through
        // the superviews until one is a button or none is left.
        for (; view; view = view->superview())
            if (std::dynamic_pointer_cast<Button>(view)) return true;
        return false;
    };
    std::size_t pressedBanners = 0;
    for (std::size_t i = 0; i < banners.size(); ++i) {
        // Each round taps once and swipes sideways once, so the banners are tapped in list order;
        // the pause lets the swipe come to rest before the next tap.
        if (onAButton(tap(page->cycleScrollView()))) ++pressedBanners;
        drag(page->cycleScrollView()->scrollView(), 0, 200, 400);
        advance(1);
    }
    ASSERT_TRUE(waitIdle());
    // Banner 0 is not listed because its address leaves the application and is found in
    // openedURLs(); the navigator gets banners 1 to 3 in the order they were tapped.
    const std::vector<std::string> expected = {
        "journal " + banners[1]["itemID"].get<std::string>() + " " + banners[1]["itemName"].get<std::string>(),
        "web " + banners[2]["fullLink"].get<std::string>(),
        "collection " + banners[3]["itemID"].get<std::string>() + " " + banners[3]["itemName"].get<std::string>(),
    };
    EXPECT_EQ(navigator->opened, expected);
    EXPECT_EQ(openedURLs(), std::vector<std::string>{banners[0]["fullLink"].get<std::string>()});
    // Reports travel on connections of their own, so they may arrive in any order.
    std::multiset<std::string> reported, expectedIds;
    // A multiset ignores the order of arrival but keeps duplicates, so a banner reported twice
    // would still fail the comparison.
    for (const auto& report : services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner"))
        reported.insert(report.param("idArr"));
    // A kind without an action ("直播讲座预告") opens nothing, and its tap is reported like every other.
    for (const auto& banner : banners) expectedIds.insert(banner["itemGroupName"].get<std::string>());
    EXPECT_EQ(reported, expectedIds);
    EXPECT_EQ(pressedBanners, banners.size() - 1) << "only the banners that open something act as buttons";
}

// The banner band keeps its height whether banners came or not: the heading 编辑推荐 stays where
// the reader knows it, under the (then empty) band.
TEST_F(NTHomeViewControllerTest, TheHeadingStaysUnderTheBannerBandWhenNoBannersCame) {
    const struct {
        const char* name;
        bool banners;
    } cases[] = {{"an empty list", false}, {"banners", true}};
    // The empty list comes first, before this test has received a reply with banners.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.banners)
            services.server->setFailure(standin::paths::kLiterature, "GetAdpicBannerList",
                                        standin::Failure::body(R"({"resultObj":{"result":true},"obj":[]})"));
        else
            services.server->clearFailures();
        open();
        EXPECT_EQ(page->cycleScrollView() != nullptr, c.banners);
        auto heading = findTextContaining("编辑推荐");
        ASSERT_TRUE(heading);
        const float width = left()->bounds().width();
        // The heading's bounds are converted to the table's coordinates, since its own frame is
        // relative to its parent. In a table 320 wide the band is 110, so the heading starts at
        // 110 and the whole header view is 140 high.
        const Rect drawn = heading->convertRectToView(heading->bounds(), left());
        EXPECT_FLOAT_EQ(drawn.minY(), width * 11 / 32);
        EXPECT_FLOAT_EQ(left()->tableHeaderView()->frame().height(), width * 11 / 32 + 30);
        page.reset();
    }
}

TEST_F(NTHomeViewControllerTest, OnlyWebAddressesOpen) {
    services.server->handle(standin::paths::kLiterature, "GetAdpicBannerList", [](const standin::Request&) {
        Json list = Json::array();
        list.push_back(
            {{"itemObject", "URL"}, {"fullLink", "file:///etc/passwd"}, {"picUrl", ""}, {"itemGroupName", "1"}});
        list.push_back({{"itemObject", "URL_INNER"},
                        {"fullLink", "javascript:alert(1)"},
                        {"picUrl", ""},
                        {"itemGroupName", "a&b=c d"}});
        return standin::Reply::success(list);
    });
    open();
    // Each refused address tells the reader why nothing opens.
    tap(page->cycleScrollView());
    EXPECT_TRUE(isShowing(Application::kCannotOpenText));
    advance(Application::kCannotOpenSeconds + 0.5);
    // The first message must be gone before the second banner is tapped, or the check after that
    // tap would pass on the old one.
    EXPECT_FALSE(isShowing(Application::kCannotOpenText));
    drag(page->cycleScrollView()->scrollView(), 0, 200, 400);
    advance(1);
    tap(page->cycleScrollView());
    EXPECT_TRUE(isShowing(Application::kCannotOpenText));
    advance(Application::kCannotOpenSeconds + 0.5);
    // Addresses that come by notification are held to the same rule: the telephone one opens
    // nothing, the https one reaches the navigator.
    NotificationCenter::defaultCenter()->post("JumpURLAction", std::string("tel:123"));
    NotificationCenter::defaultCenter()->post("JumpURLAction", std::string("https://example.org/a"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_EQ(navigator->opened, std::vector<std::string>{"web https://example.org/a"});
    // A banner id reaches the service as it was, whatever it holds.
    const auto reports = services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner");
    // Two reports for two tapped banners, though neither opened; the addresses that came by
    // notification add none.
    ASSERT_EQ(reports.size(), 2u);
    std::set<std::string> ids;
    for (const auto& report : reports) ids.insert(report.param("idArr"));
    // Sent without escaping, the second id would be split at its & and idArr would read back as
    // just "a".
    EXPECT_EQ(ids, (std::set<std::string>{"1", "a&b=c d"}));
}

TEST_F(NTHomeViewControllerTest, ARowOpensItsArticleAndIsMarkedRead) {
    open();
    // Row 0 of this section is the heading, so row 1 shows feed()[0].
    auto cell = leftCell(1, 1);
    ASSERT_TRUE(cell);
    const std::string itemID = feed()[0]["itemID"];
    tap(cell);
    EXPECT_EQ(navigator->opened, std::vector<std::string>{"article " + itemID});
    const Json read = ReadPlist::init()->getPlistList(NTHomeViewController::kLeftReadList);
    EXPECT_EQ(read, Json::array({itemID}));
    // This is the cell fetched before the tap, so the grey has to reach the row already on screen,
    // not just a cell made later.
    EXPECT_EQ(cell->titleLabel()->textColor(), colorWithHexString("#AAAAAA"));

    // The heading row opens nothing and marks nothing.
    tap(leftCell(1, 0));
    EXPECT_EQ(navigator->opened.size(), 1u);
    EXPECT_EQ(ReadPlist::init()->getPlistList(NTHomeViewController::kLeftReadList).size(), 1u);
}

TEST_F(NTHomeViewControllerTest, ARowWithoutItsArticleFileReloadsAndCreatesNothing) {
    open();
    const std::string itemID = feed()[1]["itemID"];
    const std::string file = ReadPlist::itemPath(itemID);
    // Loading the feed stored this file; if it were not there, removing it would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    const auto before = requests("GetLiteratureListByElite");
    // Holding the replies keeps the reload open, so the file can be seen to be absent; otherwise
    // the reload might store it again before the check.
    holdReplies(standin::paths::kLiterature);
    tap(leftCell(1, 2));
    EXPECT_TRUE(navigator->opened.empty());
    ASSERT_TRUE(waitHeld(2));
    EXPECT_FALSE(std::filesystem::exists(file));  // looking for it made no empty file
    EXPECT_TRUE(page->LeftReloading());
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    // One request more than before: the tap starts a single reload of the page.
    EXPECT_EQ(requests("GetLiteratureListByElite"), before + 1);
    EXPECT_GT(std::filesystem::file_size(file), 0u);  // the reload stored the article again
    // The row counts as read even though its tap opened nothing.
    EXPECT_EQ(ReadPlist::init()->getPlistList(NTHomeViewController::kLeftReadList), Json::array({itemID}));
}

TEST_F(NTHomeViewControllerTest, RefusedAndUnreadableRepliesShowTheirMessages) {
    struct Case {
        Failure failure;
        std::string message;
    };
    const Case cases[] = {
        {Failure::refuse("今日访问已达上限"), "今日访问已达上限"},
        {Failure::nonJson(), NTDataService::kFailureMessage},
        {Failure::serverError(), NTDataService::kFailureMessage},
    };
    // The right list is filled before the failures begin, so 20 rows after a failure mean that the
    // old ones were kept.
    open();
    showRight();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        services.server->setFailure(standin::paths::kLiterature, "getEveryOneFocusListData", c.failure);
        page->resetRightTable();
        ASSERT_TRUE(waitIdle(30));
        EXPECT_EQ(shownMessage(), c.message);
        EXPECT_FALSE(page->RightReloading());
        EXPECT_EQ(page->everyoneSource()->rows().size(), 20u);  // the list shown stays
        // The second and third cases expect the same words, so the message must be gone before the
        // next case, which could otherwise pass on the old one.
        advance(3);
    }
}

TEST_F(NTHomeViewControllerTest, PullingTheRightListNeverLoadsMoreOnTheLeft) {
    open();
    showRight();
    // Opening the page has already asked for the feed, so the test compares with the count taken
    // just before the drag.
    const auto before = requests("GetLiteratureByUserOrDeviceID");
    // Puts the right list at its bottom, where pulling further would ask for more; the max keeps
    // the offset at 0 when the rows do not fill the table.
    right()->setContentOffset({0, std::max(0.f, right()->contentSize().height - right()->bounds().height())});
    drag(right(), 300, 0, 0);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests("GetLiteratureByUserOrDeviceID"), before);
}

}  // namespace
}  // namespace paperlark
