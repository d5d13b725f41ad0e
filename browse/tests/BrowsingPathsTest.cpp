// The journal and search screens as a reader goes through them: the bar over a journal opened from
// search, the drop-down's chosen row, leaving the tab while unsubscribing, a journal without articles,
// a search that times out.
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTDropSelectView.h"
#include "browse/NTJournalViewController.h"
#include "browse/NTSearchViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "browse/tests/BrowseTestSupport.h"
#include "core/data/testing/TestSession.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/net/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

class BrowsingPathsTest : public paperlark::testing::ScreenTest {
protected:
    // The base set-up comes first because context is used right after it. The two registrations
    // let ScreenTable make the search screen by its kind and let a tapped journal row open its
    // list.
    void SetUp() override {
        ScreenTest::SetUp();
        JournalListViewController::registerScreen(*context);
        NTSearchViewController::registerScreen(*context);
        paperlark::testing::testSession();  // logged out
    }
    // Waits for the replies and the pictures, then lays the window out as a drawn frame would.
    bool idle() {
        // The layout between the two waits matters: it can bring picture views into the tree whose
        // loads waitIdle() could not have seen.
        bool done = waitIdle();
        window()->layoutIfNeeded();
        // The call to runUntil stands before "&& done", so the pictures are waited for even when
        // waitIdle() has already failed. The result is true only if both waits succeeded.
        done = runUntil(
                   [&] {
                       // The views are looked up anew at each poll, so a picture view that appears
                       // during the wait is counted too. One address still loading is enough to
                       // keep waiting.
                       for (const auto& picture : findAll<RemoteImageView>())
                           if (ImageLoader::shared().isLoading(picture->imageURL())) return false;
                       return true;
                   },
                   20) &&
               done;
        settle();
        window()->layoutIfNeeded();
        return done;
    }
    // Any key is a subscriber of these two journals.
    void subscribeToTwo() { browsetest::subscribeToTwoJournals(*services.server); }
    // Searches depth first and tests the view itself before its children, so a Button passed in is
    // returned as it is. A null view, or a tree without a button, gives null.
    static std::shared_ptr<Button> firstButton(const std::shared_ptr<View>& view) {
        if (!view) return nullptr;
        if (auto button = std::dynamic_pointer_cast<Button>(view)) return button;
        for (const auto& sub : view->subviews())
            if (auto found = firstButton(sub)) return found;
        return nullptr;
    }
    // Bar items wrap their button in a custom view, so each item is searched with firstButton and
    // the first hit wins. The result is null when that side of the bar has no button.
    std::shared_ptr<Button> barButton(const std::shared_ptr<ViewController>& screen, bool left = true) {
        const auto items =
            left ? screen->navigationItem()->leftBarButtonItems() : screen->navigationItem()->rightBarButtonItems();
        for (const auto& item : items)
            if (auto button = firstButton(item->customView())) return button;
        return nullptr;
    }
    // Drawn at scale 1, so one point is one pixel and the tests can use window coordinates
    // directly as pixel indexes.
    Surface drawn() const { return renderView(*window(), window()->bounds().size, 1); }
    std::vector<standin::Request> sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kLiterature, m);
    }

    const std::string literature = standin::paths::kLiterature;
};

// Samples the same bar pixel before and after the journal is pushed. A bar that kept the search
// page's colours would leave the second sample light and fail the last check.
TEST_F(BrowsingPathsTest, AJournalOpenedFromSearchHasTheDarkBar) {
    auto home = ViewController::create();
    auto nav = showInNavigation(home);
    auto search = std::dynamic_pointer_cast<NTSearchViewController>(
        ScreenTable::of(*context).make(ScreenKind::kSearch, {{"selectIndex", 2}, {"isFrom", 2}}));
    nav->pushViewController(search, false);
    advance(1);
    ASSERT_TRUE(typeText(search->searchBar(), "中华"));
    ASSERT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(idle());
    // The lambda draws the window afresh at each call, so it must be called after idle() has
    // finished the transition.
    const auto barColour = [&] { return drawn().pixelAt(75, 40); };
    const Color light = barColour();
    EXPECT_GT(light.g, 0.8f) << "the search page's light bar";

    auto table = search->tableOfScope(NTSearchViewController::Journals);
    ASSERT_TRUE(table && !table->visibleCells().empty());
    tap(table->visibleCells().front());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(std::dynamic_pointer_cast<JournalListViewController>(nav->topViewController()));
    const Color dark = barColour();
    // Compares red with green rather than testing brightness: a white or grey bar has equal
    // channels, a difference of 0, and fails, while a red one passes.
    EXPECT_GT(dark.r, dark.g + 0.3f) << "the dark bar under the white title and back arrow";
}

// Opens the left column of the filter, picks a specialty that has children, and checks by pixel
// that its row differs from an unchosen one.
TEST_F(BrowsingPathsTest, TheChosenSpecialtyIsVisiblySelectedAndLeadsOn) {
    auto catalogue = JournalAllViewController::init(*context);
    showInNavigation(catalogue);
    ASSERT_TRUE(idle());
    auto drop = catalogue->dropView();
    tap(drop->leftButton());
    advance(0.5);
    ASSERT_TRUE(tapText("内科"));
    advance(0.5);
    window()->layoutIfNeeded();
    // Gives a point 30 points left of the label's text at mid-height, so the sample hits the row's
    // background and not a glyph. The label is converted to window coordinates because the picture
    // is of the whole window.
    const auto rowPoint = [&](const std::string& name) {
        auto label = findText(name);
        EXPECT_TRUE(label) << name;
        const Rect frame = label ? label->convertRectToView(label->bounds(), window()) : Rect{};
        return Point{frame.minX() - 30, frame.midY()};
    };
    // Both rows and the handle are read from this one picture, so the colours compared belong to
    // the same moment.
    const Surface picture = drawn();
    const Point chosen = rowPoint("内科"), other = rowPoint("外科");
    EXPECT_EQ(picture.pixelAt(int(chosen.x), int(chosen.y)).hex(), "#FFFFFF") << "the chosen row stands out";
    EXPECT_EQ(picture.pixelAt(int(other.x), int(other.y)).hex(), "#F3F3F3");
    // Its "has children" mark and the panel's handle are drawn pictures, not blank.
    auto chevron = ViewEnvironment::imageNamed("icon_content_access_n.png");
    ASSERT_TRUE(chevron);
    EXPECT_GT(chevron->size().height, chevron->size().width) << "a chevron, not a dot";
    const Rect handle = drop->FootMoveView()->convertRectToView(drop->FootMoveView()->bounds(), window());
    bool marked = false;
    // Walks down the middle column of the handle. One pixel that differs from the panel's #DDDDDD
    // is enough to show that something is drawn there.
    for (int y = int(handle.minY()); y < int(handle.minY() + handle.height()); ++y)
        marked = marked || picture.pixelAt(int(handle.midX()), y).hex() != "#DDDDDD";
    EXPECT_TRUE(marked) << "the handle's chevron";
    EXPECT_TRUE(isShowing("呼吸内科")) << "the children of the chosen row";
}

// The cancel request is held at the server while another screen covers the tab, then answered. The
// tab must take the answer although it is out of view: the row goes, and the progress words do not
// remain.
TEST_F(BrowsingPathsTest, AnUnsubscriptionUnderWayFinishesAfterTheTabIsLeft) {
    paperlark::testing::testSession().loggedIn = true;
    subscribeToTwo();
    services.server->handle(literature, "subscibeJournal",
                            [](const standin::Request&) { return standin::Reply::success("取消订阅成功"); });
    auto tab = NTJournalViewController::init(*context);
    auto nav = showInNavigation(tab);
    ASSERT_TRUE(idle());
    auto grid = tab->JournalView();
    // Two journals and the catalogue tile, which follows them.
    ASSERT_EQ(grid->itemViews().size(), 3u);
    tap(tab->editButton()->BarBtn());
    // Must precede the tap, or the reply could arrive before the tab is left and the test would
    // prove nothing.
    holdReplies(literature);
    tap(grid->itemViews()[1]->deleBtn());
    ASSERT_TRUE(waitHeld());
    tap(barButton(tab));  // the "me" button: the tab goes out of view
    advance(1);
    // Confirms that the tab really is covered before the reply is let go.
    ASSERT_NE(nav->topViewController(), tab);
    releaseReplies();
    ASSERT_TRUE(idle());
    nav->popViewController(false);
    ASSERT_TRUE(idle());
    // One request only: coming back to the tab must not send the cancellation again.
    ASSERT_EQ(sent("subscibeJournal").size(), 1u);
    EXPECT_EQ(grid->TableData().size(), 1u) << "the grid agrees with the server";
    EXPECT_FALSE(isShowing("中华内科杂志"));
    EXPECT_FALSE(isShowing("退订中..."));
}

TEST_F(BrowsingPathsTest, AJournalWithoutArticlesShowsTheEmptyListPicture) {
    // The reply is a success with an empty array and a total of 0, so the empty picture is reached
    // through the normal path and not through a failure.
    services.server->handle(literature, "GetLiteratureListByMagazineName", [](const standin::Request&) {
        return standin::Reply::json(standin::Reply::envelope(true, "", Json::array(), 0));
    });
    auto list = JournalListViewController::initWithJournal(*context, {{"itemID", "1999"}, {"itemName", "空白杂志"}});
    showInNavigation(list);
    ASSERT_TRUE(idle());
    auto empty = std::dynamic_pointer_cast<ImageView>(list->myBgImageView());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isHidden());
    EXPECT_TRUE(empty->image());
    const Rect frame = empty->convertRectToView(empty->bounds(), window());
    // Samples the middle of the picture, 30% down. A picture view that is unhidden but paints
    // nothing would leave the page's white there.
    EXPECT_NE(drawn().pixelAt(int(frame.midX()), int(frame.minY() + frame.height() * 0.3f)).hex(), "#FFFFFF");
    EXPECT_TRUE(list->table()->loadMoreView()->isHidden());
}

// The first page loads normally and only then does the server start to fail, so the failure falls
// on the next page alone. If the footer were hidden at that point, the reader could not ask for
// the page again.
TEST_F(BrowsingPathsTest, AFailedJournalPageKeepsTheLoadMoreFooterToTryAgain) {
    auto list =
        JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
    showInNavigation(list);
    ASSERT_TRUE(idle());
    ASSERT_FALSE(list->table()->loadMoreView()->isHidden()) << "more pages remain";
    EXPECT_TRUE(list->myBgImageView() == nullptr || list->myBgImageView()->isHidden());
    services.server->setFailure(literature, "GetLiteratureListByMagazineName", standin::Failure::serverError());
    // A drag as long as the whole content reaches the end of the list whatever the heights of its
    // rows.
    drag(list->table(), list->table()->contentSize().height);
    advance(1);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(list->table()->loadMoreView()->isHidden());
}

TEST_F(BrowsingPathsTest, ASearchThatTimesOutSaysSo) {
    auto home = ViewController::create();
    auto nav = showInNavigation(home);
    auto search = std::dynamic_pointer_cast<NTSearchViewController>(
        ScreenTable::of(*context).make(ScreenKind::kSearch, {{"selectIndex", 0}, {"isFrom", 1}}));
    nav->pushViewController(search, false);
    advance(1);
    // The reply is held until the end of the test, so the search can end only through its own time
    // limit.
    holdReplies(literature);
    ASSERT_TRUE(typeText(search->searchBar(), "患者"));
    ASSERT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing(NTSearchViewController::kSearchingText));
    bool told = false;
    // Each round advances half a second, so 40 rounds give the message up to 20 seconds to appear.
    // Looking at every step catches a message that is shown only briefly.
    for (int second = 0; second < 40 && !told; ++second) {
        advance(0.5);
        told = isShowing("亲，网络连接不畅");
    }
    EXPECT_TRUE(told) << "the failure message";
    // The searching words must give way to the failure message; both at once would leave the
    // reader waiting.
    EXPECT_FALSE(isShowing(NTSearchViewController::kSearchingText));
    releaseReplies();
}

}  // namespace
