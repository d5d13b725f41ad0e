// The browse lists when their load fails: each says why where its rows would be, and that a pull tries
// again, instead of looking empty; the empty state follows only an answer without rows. Also what a
// journal's title may name on the device, and a journal list's failed next page.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTDropSelectView.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "core/data/ReadPlist.h"
#include "core/net/NTDataService.h"
#include "core/screens/OfflineCopy.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/PullViewParts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/Reply.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

const std::string literature = standin::paths::kLiterature;

std::string failed(const std::string& message) {
    return message + "\n" + ListFailureNotice::kPullToRetry;
}

class ListFailuresTest : public paperlark::testing::ScreenTest {
protected:
    std::size_t sent(const std::string& m) const { return services.server->requestsFor(literature, m).size(); }
    // The failure words shown over the list, after the short message has gone.
    bool saysWhy(const std::string& message) {
        advance(3);
        return isShowing(failed(message));
    }
    static std::string emptyAnswer() { return R"({"resultObj":{"result":true},"obj":[],"numRows":0})"; }
    // How many texts on show draw why: the words where the rows would be, a short message over them.
    std::size_t drawnTimes(const std::string& why) const {
        std::size_t count = 0;
        for (const auto& label : findAll<Label>())
            if (label->text().find(why) != std::string::npos) ++count;
        return count;
    }
    // The most times why is drawn at once, now and over the next seconds.
    std::size_t mostDrawn(const std::string& why, double seconds) {
        std::size_t most = drawnTimes(why);
        for (long quarter = 0; quarter < std::lround(seconds * 4); ++quarter) {
            advance(0.25);
            most = std::max(most, drawnTimes(why));
        }
        return most;
    }
};

TEST_F(ListFailuresTest, TheOfflineHomeSaysWhyInBothListsAndAPullOnlineFillsThem) {
    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    auto page = NTHomeViewController::init(*context);
    showInNavigation(page);
    settle();
    ASSERT_EQ(page->leftTable()->numberOfRowsInSection(1), 0);
    EXPECT_TRUE(saysWhy(NTDataService::kOfflineMessage)) << "where the feed would be";
    auto notice = ListFailureNotice::of(*page->leftTable());
    ASSERT_TRUE(notice);
    const auto& heading = page->leftTable()->tableHeaderView();
    ASSERT_TRUE(heading);
    const float band = page->leftTable()->bounds().width() * 11 / 32;
    EXPECT_FLOAT_EQ(heading->frame().height(), band + 30) << "the empty banner band keeps its place";
    EXPECT_GE(notice->frame().minY(), heading->frame().maxY()) << "under the heading, where the rows go";

    Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    drag(page->leftTable(), -200);
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_GT(page->leftTable()->numberOfRowsInSection(1), 0);
    EXPECT_FALSE(isShowing(failed(NTDataService::kOfflineMessage)));

    // What everyone is reading, first shown offline, says so too.
    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    ASSERT_TRUE(tapText(NTHomeViewController::kRightTitle));
    settle();
    advance(3);
    auto right = ListFailureNotice::of(*page->rightTable());
    ASSERT_TRUE(right);
    EXPECT_FALSE(right->isHidden());
    EXPECT_EQ(right->text(), failed(NTDataService::kOfflineMessage));
}

// Cut off from the service (the device still online), a list with nothing to show says why once: where
// its rows would be, with no short message saying the same over it (the journals tab's grid, the
// catalogue's table and the home page's feed with its picks).
TEST_F(ListFailuresTest, AListCutOffWithoutRowsSaysWhyOnceWhereItsRowsWouldBe) {
    services.server->setFailure(literature, "", standin::Failure::drop());
    const struct {
        const char* name;
        std::function<std::shared_ptr<ViewController>()> open;
    } cases[] = {
        {"the journals tab", [&] { return NTJournalViewController::init(*context); }},
        {"the catalogue", [&] { return JournalAllViewController::init(*context); }},
        {"the home page", [&] { return NTHomeViewController::init(*context); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showInNavigation(c.open());
        ASSERT_TRUE(runUntil([&] {
            auto shown = findFirst<ListFailureNotice>();
            return shown && !shown->isHidden();
        })) << dumpScreen();
        auto notice = findFirst<ListFailureNotice>();
        const std::string why = notice->text().substr(0, notice->text().find('\n'));
        EXPECT_EQ(notice->text(), failed(why));
        EXPECT_FALSE(isShowing(why)) << "a short message says it again over the list's own words";
        advance(3);
        EXPECT_TRUE(isShowing(failed(why)));
    }
}

// A first start with nothing stored, the home page's loads failing: the feed and 大家都在看 say why once each,
// where their rows would be, and no short message says it again over them, at any moment.
TEST_F(ListFailuresTest, TheHomeFeedCutOffWithoutRowsSaysWhyOnce) {
    const struct {
        const char* how;
        std::function<void()> fail;
        const char* why;
    } cases[] = {
        {"offline", [] { Reachability::shared().setStatus(NetworkStatus::NotReachable); },
         NTDataService::kOfflineMessage},
        {"cut off", [&] { services.server->setFailure(literature, "", standin::Failure::drop()); },
         NTDataService::kFailureMessage},
        {"refused", [&] { services.server->setFailure(literature, "", standin::Failure::refuse("服务器维护中")); },
         "服务器维护中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        services.server->clearFailures();
        c.fail();
        auto page = NTHomeViewController::init(*context);
        showInNavigation(page);
        // The failure comes over the loopback whenever the machine gets to it; it is counted from then on.
        ASSERT_TRUE(runUntil([&] { return isShowing(failed(c.why)); })) << "where the feed would be\n" << dumpScreen();
        EXPECT_EQ(mostDrawn(c.why, 6), 1u) << dumpScreen();
        EXPECT_EQ(page->leftTable()->numberOfRowsInSection(1), 0);
        EXPECT_TRUE(isShowing(failed(c.why))) << "where the feed would be\n" << dumpScreen();

        ASSERT_TRUE(tapText(NTHomeViewController::kRightTitle));
        ASSERT_TRUE(runUntil([&] {
            auto notice = ListFailureNotice::of(*page->rightTable());
            return notice && !notice->isHidden();
        })) << "where what everyone reads would be\n"
            << dumpScreen();
        EXPECT_EQ(mostDrawn(c.why, 6), 1u) << dumpScreen();
        auto right = ListFailureNotice::of(*page->rightTable());
        ASSERT_TRUE(right);
        EXPECT_FALSE(right->isHidden()) << "where what everyone reads would be";
        EXPECT_EQ(right->text(), failed(c.why));
    }
}

// The picks and the feed, asked together on a first start, both time out: the words where the feed would be say
// why, and neither list says it again over them, whichever of the two is told first.
TEST_F(ListFailuresTest, TheHomesPicksAndFeedTimingOutTogetherSayWhyOnce) {
    holdReplies(literature);
    auto page = NTHomeViewController::init(*context);
    showInNavigation(page);
    ASSERT_TRUE(waitHeld(2));
    std::size_t most = 0;
    for (int step = 0; step < 60 && !isShowing(failed(NTDataService::kFailureMessage)); ++step) {
        advance(0.5);
        most = std::max(most, drawnTimes(NTDataService::kFailureMessage));
    }
    ASSERT_TRUE(isShowing(failed(NTDataService::kFailureMessage))) << dumpScreen();
    most = std::max(most, mostDrawn(NTDataService::kFailureMessage, 6));
    EXPECT_EQ(most, 1u) << dumpScreen();
    EXPECT_TRUE(isShowing(failed(NTDataService::kFailureMessage)));
    releaseReplies();
}

// The picks fail first with the feed's words, and say so over the page; the feed then fails the same way with
// nothing to show: its words where the rows would be tell it, and the picks' message gives way to them.
TEST_F(ListFailuresTest, AHomePicksMessageGivesWayWhenTheFeedFailsAfterIt) {
    services.server->setFailure(literature, "GetLiteratureListByElite", standin::Failure::serverError());
    services.server->setFailure(literature, "GetLiteratureByUserOrDeviceID", standin::Failure::hang());
    auto page = NTHomeViewController::init(*context);
    showInNavigation(page);
    ASSERT_TRUE(runUntil([&] { return isShowing(NTDataService::kFailureMessage); })) << "the picks say why";
    ASSERT_TRUE(waitHeld(1)) << "the feed reached the service";
    // The held feed is answered now, with the service's failure.
    services.server->handle(literature, "GetLiteratureByUserOrDeviceID",
                            [](const standin::Request&) { return standin::Reply::text("Internal Server Error", 500); });
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return isShowing(failed(NTDataService::kFailureMessage)); })) << dumpScreen();
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage)) << "the picks' message stays over the same words";
    EXPECT_EQ(mostDrawn(NTDataService::kFailureMessage, 6), 1u);
}

TEST_F(ListFailuresTest, EveryonesListFirstShownOfflineStopsItsPullDownHeaderWithTheFailure) {
    auto page = NTHomeViewController::init(*context);
    showInNavigation(page);
    ASSERT_TRUE(waitIdle());
    advance(1);
    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    ASSERT_TRUE(tapText(NTHomeViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(saysWhy(NTDataService::kOfflineMessage));
    const std::string screen = dumpScreen();
    EXPECT_EQ(screen.find(pullparts::kLoadingText), std::string::npos) << screen;
}

TEST_F(ListFailuresTest, TheCatalogueSaysWhyInsteadOfAWhitePage) {
    services.server->setFailure(literature, "", standin::Failure::serverError());
    auto catalogue = JournalAllViewController::init(*context);
    showInNavigation(catalogue);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(saysWhy(NTDataService::kFailureMessage));

    services.server->clearFailures();
    drag(catalogue->table(), -200);
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_GT(catalogue->table()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(isShowing(failed(NTDataService::kFailureMessage)));
}

TEST_F(ListFailuresTest, TheJournalsTabSaysWhyUnderItsSubscribeTile) {
    services.server->setFailure(literature, "", standin::Failure::serverError());
    auto tab = NTJournalViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(saysWhy(NTDataService::kFailureMessage)) << "not only the 订阅 tile, which reads as no subscriptions";
    auto grid = tab->JournalView();
    auto notice = ListFailureNotice::of(*grid);
    ASSERT_TRUE(notice);
    ASSERT_FALSE(grid->itemViews().empty());
    EXPECT_GE(notice->frame().minY(), grid->itemViews().back()->frame().maxY()) << "the tile stays in view";
}

TEST_F(ListFailuresTest, AJournalListSaysWhyAndShowsTheEmptyPictureOnlyForAnAnswerWithoutRows) {
    const Json journal = {{"itemID", "1001"}, {"itemName", "中华医学杂志"}};
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "failed");
        if (offline)
            Reachability::shared().setStatus(NetworkStatus::NotReachable);
        else
            services.server->setFailure(literature, "GetLiteratureListByMagazineName", standin::Failure::serverError());
        auto list = JournalListViewController::initWithJournal(*context, journal);
        showInNavigation(list);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(saysWhy(offline ? NTDataService::kOfflineMessage : NTDataService::kFailureMessage));
        EXPECT_TRUE(list->myBgImageView() == nullptr || list->myBgImageView()->isHidden())
            << "a failure does not claim the journal has no articles";
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        services.server->clearFailures();
    }

    services.server->setFailure(literature, "GetLiteratureListByMagazineName", standin::Failure::body(emptyAnswer()));
    auto empty = JournalListViewController::initWithJournal(*context, {{"itemID", "1999"}, {"itemName", "空白杂志"}});
    showInNavigation(empty);
    ASSERT_TRUE(waitIdle());
    advance(3);
    ASSERT_TRUE(empty->myBgImageView());
    EXPECT_FALSE(empty->myBgImageView()->isHidden());
    EXPECT_FALSE(isShowing(failed(NTDataService::kFailureMessage)));
}

TEST_F(ListFailuresTest, AnOfflineJournalWhoseSavedCopyIsEmptySaysWhy) {
    // An earlier visit today saved the journal without rows; now the device is offline.
    OfflineCopy::write("空白杂志", Json::array(), 0);
    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    auto list = JournalListViewController::initWithJournal(*context, {{"itemID", "1999"}, {"itemName", "空白杂志"}});
    showInNavigation(list);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(saysWhy(NTDataService::kOfflineMessage));
    EXPECT_TRUE(list->myBgImageView() == nullptr || list->myBgImageView()->isHidden())
        << "the empty picture is no word of the failure";
}

TEST_F(ListFailuresTest, AnotherSpecialtyThatFailsSaysWhyInsteadOfThePreviousJournals) {
    auto catalogue = JournalAllViewController::init(*context);
    showInNavigation(catalogue);
    ASSERT_TRUE(waitIdle());
    ASSERT_FALSE(catalogue->resultData().empty());
    const std::string recommended = jsonText(catalogue->resultData()[0], "itemName").value_or("");
    ASSERT_TRUE(isShowing(recommended));

    // The service stops; the reader chooses the fourth specialty of the drop-down's left column.
    services.server->setFailure(literature, "", standin::Failure::serverError());
    ASSERT_TRUE(tapText(NTDropSelectView::kRecommendTitle));
    advance(1);
    auto choice = catalogue->dropView()->leftTable()->cellForRowAtIndexPath(IndexPath::indexPathForRow(3, 0));
    ASSERT_TRUE(choice);
    ASSERT_TRUE(tap(choice));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(services.server->requestsFor(literature, "getJournalBySpecialtyID").size(), 1u);
    EXPECT_EQ(catalogue->table()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(isShowing(recommended)) << "the recommended journals are not that specialty's";
    EXPECT_TRUE(saysWhy(NTDataService::kFailureMessage));

    // Back online, a pull fills the list with that specialty's journals.
    services.server->clearFailures();
    drag(catalogue->table(), -200);
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_GT(catalogue->table()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(services.server->requestsFor(literature, "getJournalBySpecialtyID").back().param("specialtyid"),
              catalogue->specialityAry());
    EXPECT_FALSE(isShowing(failed(NTDataService::kFailureMessage)));
}

TEST_F(ListFailuresTest, AJournalListsFailedNextPageKeepsItsFooterAndPullingUpAsksForItAgain) {
    auto list =
        JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
    showInNavigation(list);
    ASSERT_TRUE(waitIdle());
    const std::size_t shown = list->rows().size();
    ASSERT_FALSE(list->table()->loadMoreView()->isHidden()) << "more pages remain";
    services.server->setFailure(literature, "GetLiteratureListByMagazineName", standin::Failure::serverError());
    drag(list->table(), list->table()->contentSize().height);
    advance(1);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(sent("GetLiteratureListByMagazineName"), 2u);
    EXPECT_EQ(list->rows().size(), shown);
    EXPECT_FALSE(list->table()->loadMoreView()->isHidden());

    services.server->clearFailures();
    drag(list->table(), list->table()->contentSize().height);
    advance(1);
    ASSERT_TRUE(waitIdle());
    const auto requests = services.server->requestsFor(literature, "GetLiteratureListByMagazineName");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].param("pageIndex"), "1") << "the failed page again";
    EXPECT_GT(list->rows().size(), shown);
}

TEST_F(ListFailuresTest, AJournalListAnsweredWithoutAListKeepsItsOfflineCopy) {
    const Json journal = {{"itemID", "1001"}, {"itemName", "中华医学杂志"}};
    auto list = JournalListViewController::initWithJournal(*context, journal);
    showInNavigation(list);
    ASSERT_TRUE(waitIdle());
    const std::size_t shown = list->rows().size();
    ASSERT_GT(shown, 0u);
    services.server->setFailure(literature, "GetLiteratureListByMagazineName",
                                standin::Failure::body(R"({"resultObj":{"result":true}})"));
    list->table()->setContentOffset({0, 0});
    drag(list->table(), -200);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(list->rows().size(), shown);
    EXPECT_EQ(OfflineCopy::rows(OfflineCopy::read("中华医学杂志")).size(), shown);

    // Opened again offline: the copy shows.
    Reachability::shared().setStatus(NetworkStatus::NotReachable);
    auto again = JournalListViewController::initWithJournal(*context, journal);
    showInNavigation(again);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(again->rows().size(), shown);
}

TEST_F(ListFailuresTest, NoJournalTitleOrItemIdNamesOneOfTheApplicationsLists) {
    // The application's own lists, as they stand before the journals are opened.
    const char* const lists[] = {"广告",       "badge",        "更新提示",      "已点击更新",
                                 "消息推送",   "壁纸列表",     "文献已阅读",    "首页已读",
                                 "期刊已阅读", "期刊订阅已读", "new期刊已阅读", "大家都在看已读"};
    ReadPlist store;
    for (const char* name : lists) ASSERT_TRUE(PropertyList::write(store.getListPath(name), Json::array({"mine"})));
    // Journals titled like them, or like their read lists, whose articles carry ids like them.
    std::vector<std::string> titles;
    for (const char* name : lists) {
        titles.push_back(name);
        const std::string text = name;
        if (text.size() > 6 && text.substr(text.size() - 6) == "已读")
            titles.push_back(text.substr(0, text.size() - 6));
    }
    Json articles = Json::array();
    for (const char* name : lists)
        articles.push_back({{"itemID", name}, {"itemName", std::string("文章") + name}, {"showDate", "2026-12-01"}});
    services.server->handle(literature, "GetLiteratureListByMagazineName", [articles](const standin::Request&) {
        return standin::Reply::success(articles, static_cast<long long>(articles.size()));
    });
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        auto list = JournalListViewController::initWithJournal(
            *context, {{"itemID", std::to_string(2000 + i)}, {"itemName", titles[i]}});
        showInNavigation(list);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(list->rows().size(), articles.size());
        // Opening an article writes the journal's read list.
        ASSERT_TRUE(tapText(std::string("文章") + lists[0]));
        advance(1);
    }
    for (const char* name : lists) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store.getPlistList(name), Json::array({"mine"}));
    }
    // Each journal keeps its own copy, and the articles their files.
    EXPECT_EQ(OfflineCopy::rows(OfflineCopy::read("广告")).size(), articles.size());
    EXPECT_TRUE(store.hasItem("壁纸列表"));
}

namespace {

// A refusal that gives no reason says the failure words, not an empty message.
TEST_F(ListFailuresTest, ARefusalWithoutAReasonSaysTheFailureWords) {
    auto page = NTHomeViewController::init(*context);
    showInNavigation(page);
    ASSERT_TRUE(waitIdle());
    advance(1);
    for (const char* refusal : {R"({"resultObj":{"result":false}})", R"({"resultObj":{"result":false,"reason":""}})"}) {
        SCOPED_TRACE(refusal);
        services.server->setFailure(literature, "getEveryOneFocusListData", standin::Failure::body(refusal));
        if (!page->rightTable() || page->rightTable()->isHidden() || !isShowing(NTHomeViewController::kRightTitle))
            FAIL() << "no 大家都在看";
        ASSERT_TRUE(tapText(NTHomeViewController::kRightTitle));
        ASSERT_TRUE(waitIdle());
        // Said once, where the rows would be: no short message over those words.
        EXPECT_FALSE(isShowing(NTDataService::kFailureMessage)) << "the short message says it again";
        EXPECT_TRUE(saysWhy(NTDataService::kFailureMessage)) << dumpScreen();
        drag(page->rightTable(), -200);
        ASSERT_TRUE(waitIdle());
        advance(3);
    }
}

}  // namespace

// A first page that fails at once, before the header had its turn to show the load (offline): the
// catalogue shows one thing, its failure, and no header still loading above it.
TEST_F(ListFailuresTest, ACatalogueWhoseFirstPageFailsAtOnceShowsTheFailureWithNoHeaderLoading) {
    const struct {
        const char* how;
        // Shows the catalogue, its first page failing at once.
        std::function<void(const std::shared_ptr<JournalAllViewController>&)> fail;
    } cases[] = {
        {"opened offline",
         [&](const std::shared_ptr<JournalAllViewController>& catalogue) {
             Reachability::shared().setStatus(NetworkStatus::NotReachable);
             showInNavigation(catalogue);
         }},
        {"a specialty chosen offline",
         [&](const std::shared_ptr<JournalAllViewController>& catalogue) {
             showInNavigation(catalogue);
             ASSERT_TRUE(waitIdle());
             advance(1);
             ASSERT_FALSE(catalogue->resultData().empty());
             Reachability::shared().setStatus(NetworkStatus::NotReachable);
             ASSERT_TRUE(tapText(NTDropSelectView::kRecommendTitle));
             advance(1);
             auto choice = catalogue->dropView()->leftTable()->cellForRowAtIndexPath(IndexPath::indexPathForRow(3, 0));
             ASSERT_TRUE(choice);
             ASSERT_TRUE(tap(choice));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        auto catalogue = JournalAllViewController::init(*context);
        ASSERT_NO_FATAL_FAILURE(c.fail(catalogue));
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(saysWhy(NTDataService::kOfflineMessage)) << dumpScreen();
        EXPECT_FALSE(isShowing(pullparts::kLoadingText)) << "the header still loads over the failure\n" << dumpScreen();
    }
}

}  // namespace
