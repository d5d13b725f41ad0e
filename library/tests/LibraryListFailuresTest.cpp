// The library's lists when a load fails or is answered without a list: a collection says why where its
// rows would be (its empty picture is for an answer without rows), and the wallpaper grid keeps its list.
#include <gtest/gtest.h>

#include "core/data/ReadPlist.h"
#include "core/net/NTDataService.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ListFailureNotice.h"
#include "library/ArchiveListViewController.h"
#include "library/LibraryScreens.h"
#include "library/TitlePicViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WallpaperServlet.h"

using namespace platform;
using namespace paperlark;

namespace {

const std::string literature = standin::paths::kLiterature;

class LibraryListFailuresTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        registerLibraryScreens(*context);
    }
    // Opens the catalogue's collection at the given index over a root screen and waits for its
    // load. The wait is checked with EXPECT because ASSERT returns without a value and cannot be
    // used in a function that returns one.
    std::shared_ptr<ArchiveListViewController> openCollection(std::size_t index) {
        auto root = PlaceholderScreen::init(*context, "root");
        auto nav = showInNavigation(root);
        const Json& collection = services.catalog->collections()[index];
        auto screen = ArchiveListViewController::initWithCollection(*context, collection);
        nav->pushViewController(screen, false);
        EXPECT_TRUE(waitIdle());
        return screen;
    }
    // A picture that is not found counts as not showing, the same as a hidden one.
    bool emptyPictureShows(const std::shared_ptr<ArchiveListViewController>& screen) {
        auto picture = findLabelIn<ImageView>(screen, "空专辑图片");
        return picture && !picture->isHidden();
    }
};

TEST_F(LibraryListFailuresTest, ACollectionSaysWhyInsteadOfClaimingItHasNoArticles) {
    // The first round ends with a successful load of collection 0. The offline round therefore
    // opens collection 1, where no copy from that load could fill the rows and keep the notice
    // away.
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "failed");
        if (offline)
            Reachability::shared().setStatus(NetworkStatus::NotReachable);
        else
            services.server->setFailure(literature, "GetLiteratureListByGroupID", standin::Failure::serverError());
        auto screen = openCollection(offline ? 1 : 0);  // a collection without today's copy
        advance(3);
        const std::string why = offline ? NTDataService::kOfflineMessage : NTDataService::kFailureMessage;
        // The reason and the hint to pull are looked for as one text with a line break between
        // them, so both have to stand in the same notice.
        EXPECT_TRUE(isShowing(why + "\n" + ListFailureNotice::kPullToRetry));
        EXPECT_FALSE(emptyPictureShows(screen)) << "这个文献集还没有文献 is for a collection without articles";
        // Both causes are lifted in each round, whichever was set, so the pull below meets a
        // working service. The network status is shared and would otherwise stay offline.
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        services.server->clearFailures();
        // A negative distance moves the finger down, which is the pull the notice asks for.
        drag(screen->table(), -200);
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_FALSE(screen->rows().empty());
        EXPECT_FALSE(isShowing(why + "\n" + ListFailureNotice::kPullToRetry));
    }
    // An answer without rows: the picture, and no failure words.
    services.server->setFailure(literature, "GetLiteratureListByGroupID",
                                standin::Failure::body(R"({"resultObj":{"result":true},"obj":[],"numRows":0})"));
    auto root = PlaceholderScreen::init(*context, "root");
    auto nav = showInNavigation(root);
    // This answer succeeds and holds an empty list, so it must lead to the picture, where the
    // failures above led to the notice.
    auto empty =
        ArchiveListViewController::initWithCollection(*context, {{"itemName", "空文献集"}, {"itemID", "9999"}});
    nav->pushViewController(empty, false);
    ASSERT_TRUE(waitIdle());
    advance(3);
    EXPECT_TRUE(emptyPictureShows(empty));
    EXPECT_FALSE(isShowing(std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry));
}

TEST_F(LibraryListFailuresTest, TheWallpaperGridKeepsItsListWhenAnsweredWithoutOne) {
    standin::WallpaperServlet::install(*services.server, 5);
    auto grid = TitlePicViewController::init(*context);
    showInNavigation(grid);
    ASSERT_TRUE(waitIdle());
    // This good load comes first because it provides the five wallpapers the later grids have to
    // fall back on.
    ASSERT_EQ(grid->picData().size(), 5u);
    // The two answers report success without a usable list: the first has no "obj" at all, the
    // second has a text in its place.
    for (const char* body : {R"({"resultObj":{"result":true}})", R"({"resultObj":{"result":true},"obj":"none"})"}) {
        SCOPED_TRACE(body);
        services.server->setFailure(literature, "GetAdpicPaperSetUpList", standin::Failure::body(body));
        // A new grid starts without the rows of the one before, so its five entries can only come
        // from the list that was kept.
        grid = TitlePicViewController::init(*context);
        showInNavigation(grid);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(grid->picData().size(), 5u);
        // The stored list is checked as well as the grid, since an answer without a list must not
        // overwrite it.
        EXPECT_EQ(ReadPlist().getPlistList(Wallpapers::kListName).size(), 5u);
    }
}

}  // namespace
