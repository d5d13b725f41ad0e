// The Collections tab and one collection's article list against the stand-in: paging by ten, the new
// marks, the day copy of a collection, and the keyword pages' pop-up and keyword rows.
#include "core/data/ReadPlist.h"
#include "core/screens/Navigator.h"
#include "core/screens/OfflineCopy.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/Mybutton.h"
#include "core/views/ViewEnvironment.h"
#include "library/ArchiveListViewController.h"
#include "library/ArchiveTableViewCell.h"
#include "library/CareTitleViewController.h"
#include "library/KeywordRowCell.h"
#include "library/LibraryScreens.h"
#include "library/NTArchivesViewController.h"
#include "library/PopView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/servlets/CollectionServlet.h"
#include "stand-in/servlets/KeywordServlet.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

class CollectionScreensTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        registerLibraryScreens();
    }
    std::vector<standin::Request> sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kLiterature, m);
    }
    std::shared_ptr<NTArchivesViewController> openTab() {
        auto tab = NTArchivesViewController::init();
        showInNavigation(tab);
        EXPECT_TRUE(waitIdle());
        return tab;
    }
    const Json& collection(std::size_t i) const { return services.catalog->collections()[i]; }
    const std::string literature = standin::paths::kLiterature;
};

TEST_F(CollectionScreensTest, RecommendedCollectionsComeTenAPageUntilAllAreShown) {
    auto tab = openTab();
    auto left = tab->leftTable();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->TableData().size(), 10u);
    EXPECT_EQ(left->RowNum(), 25);
    EXPECT_FALSE(tab->leftTableFooter()->isHidden());
    for (int page = 1; page <= 2; ++page) {
        tab->loadMoreTableFooterDidTriggerLoadMore(*tab->leftTableFooter());
        ASSERT_TRUE(waitIdle()) << page;
    }
    EXPECT_EQ(left->TableData().size(), 25u);
    EXPECT_TRUE(tab->leftTableFooter()->isHidden());
    const auto asked = sent("getLiteraturegroupByLoginStatus");
    ASSERT_EQ(asked.size(), 3u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].param("pageIndex"), std::to_string(i));
        EXPECT_EQ(asked[i].param("pageSize"), "10");
        EXPECT_EQ(asked[i].param("rtype"), "2");
    }
    // The other page loads on its first selection only.
    EXPECT_TRUE(sent("getLiteraturegroupBySpecialty").empty());
    tab->scrollTable()->selectTheOne(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(tab->rightTable()->TableData().size(), 10u);
    tab->scrollTable()->selectTheOne(0);
    tab->scrollTable()->selectTheOne(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("getLiteraturegroupBySpecialty").size(), 1u) << "a page with rows is not asked again";
}

TEST_F(CollectionScreensTest, ALogInOrOutReloadsTheRecommendedPageFromItsStart) {
    auto tab = openTab();
    tab->loadMoreTableFooterDidTriggerLoadMore(*tab->leftTableFooter());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(tab->leftTable()->TableData().size(), 20u);
    tab->scrollTable()->selectTheOne(1);
    ASSERT_TRUE(waitIdle());
    NotificationCenter::defaultCenter()->post("isLoginOrOutSuccess");
    tab->viewWillAppear(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("getLiteraturegroupByLoginStatus").size(), 2u) << "nothing while the other page shows";
    tab->scrollTable()->selectTheOne(0);
    ASSERT_TRUE(waitIdle());
    const auto asked = sent("getLiteraturegroupByLoginStatus");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back().param("pageIndex"), "0");
    EXPECT_EQ(tab->leftTable()->TableData().size(), 10u) << "the first page replaces the rows";
}

TEST_F(CollectionScreensTest, ANewCollectionLosesItsMarkOnceOpenedWhicheverWayItWasTapped) {
    auto tab = openTab();
    auto left = tab->leftTable();
    const Json first = left->TableData()[0];
    ASSERT_TRUE(jsonBool(first, "isNew"));
    EXPECT_TRUE(tab->showsNewBadge(first));

    // The card's own button covers the card: the usual tap.
    auto cell =
        std::dynamic_pointer_cast<ArchiveTableViewCell>(left->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->logoImage()->isHidden());
    tap(cell->cellButton());
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(tab->showsNewBadge(first));
    auto top = tab->navigationController()->topViewController();
    auto list = std::dynamic_pointer_cast<ArchiveListViewController>(top);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), jsonText(first, "itemName").value_or(""));
    EXPECT_EQ(list->index(), jsonText(first, "itemID").value_or(""));

    // A number and a text of the same value are the same id; a collection no longer new leaves the list.
    Json renamed = first;
    renamed["itemID"] = std::stoll(jsonText(first, "itemID").value_or("0"));
    EXPECT_FALSE(tab->showsNewBadge(renamed));
    renamed["isNew"] = false;
    tab->writeTheMessage(renamed);
    EXPECT_EQ(ReadPlist().getPlistList(NTArchivesViewController::kOpenedNewList), Json::array());
    EXPECT_TRUE(tab->showsNewBadge(first)) << "an empty list matches nothing";
}

TEST_F(CollectionScreensTest, RowsWithoutAMarkOrWithABadTotalNeverBreakThePage) {
    services.server->handle(literature, "getLiteraturegroupByLoginStatus", [](const standin::Request&) {
        return standin::Reply::json(
            {{"resultObj", {{"result", true}, {"reason", ""}}},
             {"obj", Json::array({Json{{"itemID", 1}, {"itemName", "甲"}}, Json{{"itemName", 3}}})},
             {"numRows", -5}});
    });
    auto tab = openTab();
    EXPECT_EQ(tab->leftTable()->TableData().size(), 2u);
    EXPECT_EQ(tab->leftTable()->RowNum(), 0) << "a negative total counts as none";
    EXPECT_TRUE(tab->leftTableFooter()->isHidden());
    EXPECT_FALSE(tab->showsNewBadge(tab->leftTable()->TableData()[0]));
}

TEST_F(CollectionScreensTest, ACollectionIsKeptForTheDayUnderItsIdAndARefusalIsNoList) {
    const std::string id = jsonText(collection(0), "itemID").value_or("");
    auto open = [&](const std::string& name, const std::string& collectionId) {
        auto screen = ArchiveListViewController::initWithCollection({{"itemName", name}, {"itemID", collectionId}});
        showInNavigation(screen);
        EXPECT_TRUE(waitIdle());
        return screen;
    };
    auto screen = open("同名文献集", id);
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_TRUE(screen->hasMore());
    screen->loadMore();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(sent("GetLiteratureListByGroupID").size(), 2u);

    // Opened again the same day: the first page of the copy, no request, load-more goes on at page 1.
    auto again = open("同名文献集", id);
    EXPECT_EQ(sent("GetLiteratureListByGroupID").size(), 2u);
    EXPECT_EQ(again->rows().size(), 20u);
    EXPECT_EQ(again->nextPage(), 1);

    // Another collection of the same name keeps its own copy.
    const std::string other = jsonText(collection(1), "itemID").value_or("");
    auto second = open("同名文献集", other);
    EXPECT_EQ(sent("GetLiteratureListByGroupID").size(), 3u);
    EXPECT_EQ(second->rows().size(), 20u);
    EXPECT_EQ(OfflineCopy::total(OfflineCopy::read(ArchiveListViewController::dayListName(id))), 45);
    EXPECT_EQ(OfflineCopy::total(OfflineCopy::read(ArchiveListViewController::dayListName(other))), 20);

    // A refused reply on another day: the stored rows and the reason, and the copy is not replaced.
    Json copy = OfflineCopy::read(ArchiveListViewController::dayListName(id));
    copy["date"] = "20000101";
    PropertyList::write(ReadPlist().getListPath(ArchiveListViewController::dayListName(id)), Json::array({copy}));
    services.server->setFailure(literature, "GetLiteratureListByGroupID", standin::Failure::refuse("维护中"));
    auto refused = open("同名文献集", id);
    EXPECT_EQ(refused->rows().size(), 40u);
    EXPECT_EQ(OfflineCopy::rows(OfflineCopy::read(ArchiveListViewController::dayListName(id))).size(), 40u);
}

TEST_F(CollectionScreensTest, ARowWhoseItemWasNeverStoredOpensWithTheRow) {
    struct Recorder : Navigator {
        bool openArticle(const std::shared_ptr<ViewController>&, const std::string& itemID, const Json& item) override {
            opened.emplace_back(itemID, item);
            return true;
        }
        std::vector<std::pair<std::string, Json>> opened;
    };
    auto recorder = std::make_shared<Recorder>();
    Navigator::setShared(recorder);
    auto screen = ArchiveListViewController::initWithCollection(collection(1));
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    ASSERT_GE(screen->rows().size(), 2u);
    const std::string stored = jsonText(screen->rows()[0], "itemID").value_or("");
    const std::string missing = jsonText(screen->rows()[1], "itemID").value_or("");
    std::filesystem::remove(ReadPlist::listFolder() + "/" + ReadPlist::fileNameFor(missing));
    screen->didSelectRow(screen->rows()[0], 0);
    screen->didSelectRow(screen->rows()[1], 1);
    ASSERT_EQ(recorder->opened.size(), 2u);
    EXPECT_EQ(recorder->opened[0].first, stored);
    EXPECT_TRUE(recorder->opened[0].second.is_null()) << "the page reads the stored item";
    EXPECT_EQ(recorder->opened[1].second, screen->rows()[1]);
    EXPECT_EQ(screen->readIds(), Json::array({stored, missing}));
}

TEST_F(CollectionScreensTest, TheKeywordListPagesByTwentyBehindABlankRow) {
    auto screen = CareTitleViewController::init();
    screen->setTitle("糖尿病");
    screen->setKeyword("糖尿病");
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    const auto total = standin::KeywordServlet::articlesFor(*services.catalog, "糖尿病").size();
    ASSERT_GT(total, 20u);
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_FALSE(screen->noNext());
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), 21);
    EXPECT_EQ(sent("Search").back().param("keyword"), "糖尿病") << "one value, escaped once";
    while (!screen->noNext()) {
        screen->loadMoreTableFooterDidTriggerLoadMore(*screen->footer());
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(screen->rows().size(), total);
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), long(total));
    EXPECT_TRUE(screen->footer()->isHidden());
}

TEST_F(CollectionScreensTest, HintBubblesGoByThemselvesAndTheMenuCardAtOnce) {
    auto first = PopView::initWithFrame();
    first->flickerWithText("设定文献主题词", "keywordset");
    advance(0.5);
    auto second = PopView::initWithFrame();
    second->flickerWithText("x", "unknown");
    EXPECT_TRUE(first->superview());
    EXPECT_TRUE(second->superview()) << "an unknown type adds an invisible view";
    EXPECT_EQ(second->subviews().size(), 0u);
    EXPECT_TRUE(isShowing("设定文献主题词"));
    advance(1.4);
    EXPECT_FALSE(first->superview()) << "gone about 1.8 s after it came";
    EXPECT_TRUE(second->superview());
    advance(0.5);
    EXPECT_FALSE(second->superview());

    struct Listener : PopViewDelegate {
        void titleAction() override { ++calls; }
        int calls = 0;
    };
    auto listener = std::make_shared<Listener>();
    auto menu = PopView::initWithFrame();
    menu->setDel(listener);
    menu->show();
    auto buttons = findAll<Button>();
    ASSERT_FALSE(buttons.empty());
    tap(buttons.back());
    EXPECT_EQ(listener->calls, 1);
    EXPECT_TRUE(buttons.back()->isSelected());
    menu->setHasTitle(true);
    menu->hidden();
    EXPECT_FALSE(menu->superview());
}

TEST_F(CollectionScreensTest, AKeywordsCountReadsAsOnePhraseEndingAtItsLabel) {
    auto cell = KeywordRowCell::make(320);
    cell->fill({{"keyword", "糖尿病"}, {"numrelationfiles", 1234}});
    EXPECT_EQ(cell->countLabel()->text(), "1234");
    const Rect count = cell->countLabel()->frame();
    EXPECT_FLOAT_EQ(count.maxX(), cell->articlesLabel()->frame().x());
    EXPECT_FLOAT_EQ(cell->relatedLabel()->frame().maxX(), count.x() - 5);
    cell->fill({{"keyword", "糖尿病"}, {"numrelationfiles", "1234567"}});
    EXPECT_LT(cell->relatedLabel()->frame().x() + 25, count.x()) << "a longer number moves 关联 left";
}

TEST_F(CollectionScreensTest, CardsFollowTheScreenMode) {
    struct Case {
        std::optional<Size> mode;
        float row, card;
    };
    for (const Case& c :
         {Case{Size{750, 1334}, 104.4f, 94}, Case{Size{1242, 2208}, 113.1f, 106}, Case{std::nullopt, 87, 80}}) {
        const auto m = ArchiveTableViewCell::metricsFor(c.mode);
        EXPECT_FLOAT_EQ(ArchiveTableViewCell::rowHeightFor(c.mode), c.row);
        EXPECT_FLOAT_EQ(2 * m.inset + 80 * m.scale, c.card);
    }
}

}  // namespace
