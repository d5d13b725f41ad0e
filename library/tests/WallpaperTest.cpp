/*
 * Drives the wallpaper screens with taps, drags, keys and the wheel, then checks the requests
 * sent, the rows and titles shown, the pictures saved and the shares offered. Most tests go
 * through openGrid, which fills the test server and shows the grid, then openPager, which taps a
 * slot and hands back the pager pushed on top; pageView then picks a picture out of that pager.
 * The helpers share grid and nav, so openGrid has to come before openPager. Album, share menu and
 * screen are process-wide, which is why their state is reset around the tests that change it.
 */
#include "platform/render/Renderer.h"
// The wallpaper grid, its full-screen pager and the single picture page, against the stand-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "core/data/ReadPlist.h"
#include "core/net/NTDataService.h"
#include "core/screens/PictureSaving.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "library/MeRows.h"
#include "library/ScrollAllTitlePicViewController.h"
#include "library/ShowTitlePicViewController.h"
#include "library/TitlePicViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/render/Renderer.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortMessageSlot.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WallpaperServlet.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Slots and pages are counted from zero here, while the pager's title counts from one:
// openPager(4) leads to "5/21".
class WallpaperTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        displayTheScreen();  // the library's screens lay themselves out for the phone's screen
        // Both singletons outlive a test, and the tests count their entries exactly, so each test
        // has to begin with them empty.
        platform::PhotoAlbum::shared().reset();
        platform::ShareMenu::shared().reset();
    }
    void TearDown() override {
        // Done before the base class tears down, because a test may have pointed the album at a
        // path inside the sandbox.
        platform::PhotoAlbum::shared().reset();
        ScreenTest::TearDown();
    }
    // The servlet is installed before the page is shown, so that the page's first list request
    // finds its wallpapers. It may be called again within a test; grid and nav then point at the
    // new page. A failed wait ends this helper only, not the test that called it.
    void openGrid(int count) {
        standin::WallpaperServlet::install(*services.server, count);
        grid = TitlePicViewController::init(*context);
        grid->setTitle("主题壁纸");
        nav = showInNavigation(grid);
        ASSERT_TRUE(waitIdle());
    }
    // Holds the list requests made so far in the test, oldest first, so back() is the latest one
    // even after a second openGrid.
    std::vector<standin::Request> listRequests() {
        return services.server->requestsFor(standin::paths::kLiterature, "GetAdpicPaperSetUpList");
    }
    // Taps the grid's slot of the wallpaper with that number.
    std::shared_ptr<ScrollAllTitlePicViewController> openPager(long number) {
        std::shared_ptr<Mybutton> slot;
        for (const auto& button : findAll<Mybutton>())
            if (button->number() == number) slot = button;
        EXPECT_TRUE(slot) << number;
        // Null when there is no such slot or it takes no tap, so callers assert the result before
        // using it.
        if (!slot || !tap(slot)) return nullptr;
        // Gives the push time to finish before the top page is read.
        advance(1);
        // The cast also gives null if the tap led to some other page.
        return std::dynamic_pointer_cast<ScrollAllTitlePicViewController>(nav->topViewController());
    }
    // Gives the picture of page i, counted from zero in the order of the scroll view's subviews,
    // or null when there are not that many.
    std::shared_ptr<RemoteImageView> pageView(const std::shared_ptr<ScrollAllTitlePicViewController>& pager, int i) {
        int n = 0;
        // The counter moves for pictures only, since the test before && fails for other views.
        // With a label, picture A and picture B and i = 1, the label is passed over, A raises n to
        // 1 and B is returned.
        for (const auto& child : pager->scrollView()->subviews())
            if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(child); picture && n++ == i) return picture;
        return nullptr;
    }

    std::shared_ptr<TitlePicViewController> grid;
    std::shared_ptr<platform::NavigationController> nav;
};

TEST(WallpaperAddressesTest, ThumbnailsAndLargePicturesAddTheirMarkAndTheExtension) {
    EXPECT_EQ(Wallpapers::thumbnailURL("http://h/a.jpg"), "http://h/a.jpg.s.jpg");
    // The last dot of this address is in the host, not in the file name. It must not count as an
    // extension, so the mark is followed by a bare dot.
    EXPECT_EQ(Wallpapers::thumbnailURL("http://h.x/dir/a"), "http://h.x/dir/a.s.");
    // Without the large-picture flag the address comes back unchanged.
    EXPECT_EQ(Wallpapers::fullURL("http://h/a.png", false), "http://h/a.png");
    EXPECT_EQ(Wallpapers::fullURL("http://h/a.png", true), "http://h/a.png.l.png");
}

TEST_F(WallpaperTest, TwentyTwoWallpapersFillEightRowsTheLastWithOneAndTwoEmptySlots) {
    openGrid(22);
    const auto requests = listRequests();
    ASSERT_EQ(requests.size(), 1u);
    // 21 is seven full rows of three, so a full page leaves no gap in the grid.
    EXPECT_EQ(requests[0].param("pageSize"), "21");
    EXPECT_EQ(requests[0].param("pageIndex"), "0");
    EXPECT_EQ(requests[0].param("PaperType"), "IPhone5");  // the 640 x 1136 screen
    EXPECT_EQ(requests[0].param("sessionKey"), "null");
    EXPECT_EQ(grid->picData().size(), 21u);
    // 21 of 22: the footer offers the rest.
    EXPECT_FALSE(grid->loadMoreFooterView()->isHidden());
    // Pulling the grid up asks for the next page.
    for (int pulls = 0; pulls < 6 && listRequests().size() == 1; ++pulls) {
        // One drag may not reach the end of the list, so it is repeated up to six times. The loop
        // stops at the second request, so that further pulls do not ask again.
        drag(grid->tableView(), 400);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(listRequests().back().param("pageIndex"), "1");
    // The second page is added to the first, 21 + 1, and does not replace it.
    ASSERT_EQ(grid->picData().size(), 22u);
    EXPECT_TRUE(grid->loadMoreFooterView()->isHidden());
    // 22 wallpapers at three to a row make seven full rows and one left over, so eight rows, the
    // last at index 7.
    EXPECT_EQ(grid->tableView()->numberOfRowsInSection(0), 8);
    // The last row: item 21 in its first slot, the others empty and doing nothing when tapped.
    grid->tableView()->scrollToRowAtIndexPath({0, 7}, platform::TableViewScrollPosition::Bottom, false);
    // The row has to be on screen and laid out first, as the table gives no cell for a row it is
    // not showing.
    ASSERT_TRUE(waitIdle());
    auto cell = grid->tableView()->cellForRowAtIndexPath({0, 7});
    ASSERT_TRUE(cell);
    auto first =
        std::dynamic_pointer_cast<Mybutton>(cell->contentView()->viewWithTag(TitlePicViewController::kSlotTags[0]));
    auto third =
        std::dynamic_pointer_cast<Mybutton>(cell->contentView()->viewWithTag(TitlePicViewController::kSlotTags[2]));
    // A slot's number is its row times three plus its place: 7 * 3 + 0 = 21 here, and 7 * 3 + 2 =
    // 23 for the third.
    EXPECT_EQ(first->number(), 21);
    // Empty slots are numbered on past the last wallpaper, so the number alone does not tell
    // whether a slot is filled.
    EXPECT_EQ(third->number(), 23);
    auto picture =
        std::dynamic_pointer_cast<RemoteImageView>(third->viewWithTag(TitlePicViewController::kPictureTags[2]));
    EXPECT_EQ(picture->imageURL(), "");
    // The result of the tap is ignored on purpose: whether or not the slot takes it, the grid must
    // still be the top page.
    tap(third);
    advance(1);
    EXPECT_EQ(nav->topViewController(), grid);
    // The list is kept whole for offline use.
    EXPECT_EQ(ReadPlist().getPlistList(Wallpapers::kListName).size(), 22u);
}

// The page is full, yet nothing is left to fetch. A full page alone must therefore not bring up
// the footer; the total has to count too.
TEST_F(WallpaperTest, AFullFirstPageOfAllThereIsHidesTheFooter) {
    openGrid(21);
    EXPECT_EQ(grid->picData().size(), 21u);
    EXPECT_TRUE(grid->loadMoreFooterView()->isHidden());
    EXPECT_EQ(grid->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_SCREEN_GOLDEN("wallpapers");
}

TEST_F(WallpaperTest, FailuresShowTheStoredListWithoutAMessage) {
    const Json stored = Json::array({{{"picUrl", baseUrl() + "/x.jpg"}, {"itemName", "存"}}});
    // Written before a page is created, under the list name the grid itself uses, so it is there
    // to fall back on.
    platform::PropertyList::write(ReadPlist().getListPath(Wallpapers::kListName), stored);
    // Three ways to fail: the service answers with a refusal, the connection drops, or the answer
    // is not JSON. All have to end in the same stored list.
    const standin::Failure failures[] = {standin::Failure::refuse("不行"), standin::Failure::drop(),
                                         standin::Failure::nonJson()};
    for (const auto& failure : failures) {
        services.server->setFailure(standin::paths::kLiterature, "GetAdpicPaperSetUpList", failure);
        // A new page for each failure, so that the list shown cannot be left over from the round
        // before.
        grid = TitlePicViewController::init(*context);
        nav = showInNavigation(grid);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(grid->picData(), stored);
        EXPECT_TRUE(grid->loadMoreFooterView()->isHidden());
        // A failed request must not move the page index on, or the next one would skip the first
        // page.
        EXPECT_EQ(grid->index(), 0);
    }
}

// With no list kept on the device, a failure says why where the wallpapers would be, and keeps saying it
// once the short message's time is long over; the pull it offers asks again once the service is back.
TEST_F(WallpaperTest, AFailureWithNothingKeptSaysWhyWhereTheWallpapersWouldBeAndAPullAsksAgain) {
    standin::WallpaperServlet::install(*services.server, 5);
    // The failure lies over the servlet installed above. Clearing it later lets the five
    // wallpapers through without another install.
    services.server->setFailure(standin::paths::kLiterature, "GetAdpicPaperSetUpList", standin::Failure::drop());
    grid = TitlePicViewController::init(*context);
    nav = showInNavigation(grid);
    ASSERT_TRUE(waitIdle());
    advance(10);
    EXPECT_TRUE(grid->picData().empty());
    EXPECT_TRUE(findText(std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry))
        << dumpScreen();

    services.server->clearFailures();
    pullDownFromTop(grid->tableView(), 150);
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_EQ(grid->picData().size(), 5u);
    // The notice has to go once there are wallpapers in its place.
    EXPECT_FALSE(findTextContaining(ListFailureNotice::kPullToRetry)) << dumpScreen();
}

TEST_F(WallpaperTest, OnlyThe640By1136ScreenAsksForTheLargePictures) {
    for (auto mode : {platform::ScreenMode::Pixels640x1136, platform::ScreenMode::Pixels640x960}) {
        const bool tall = mode == platform::ScreenMode::Pixels640x1136;
        // Set before the grid opens, because the kind of picture asked for follows the screen.
        platform::Screen::main().setCurrentMode(mode);
        openGrid(22);
        EXPECT_EQ(listRequests().back().param("PaperType"), tall ? "IPhone5" : "PicUrl");
        auto pager = openPager(0);
        ASSERT_TRUE(pager);
        // Compared with tall rather than just expected, so the smaller screen is also checked not
        // to get the large picture's address.
        EXPECT_EQ(pageView(pager, 0)->imageURL().ends_with(".jpg.l.jpg"), tall);
    }
    // The screen is shared by the process, and later tests count on the usual mode.
    platform::Screen::main().reset();
}

TEST_F(WallpaperTest, ThePagerStartsAtTheTappedWallpaperAndSavesTheOneShown) {
    openGrid(22);
    auto pager = openPager(4);
    ASSERT_TRUE(pager);
    // The total is the 21 wallpapers loaded so far, not the 22 the server has.
    EXPECT_EQ(pager->title(), "5/21");
    ASSERT_TRUE(waitIdle());
    EXPECT_SCREEN_GOLDEN("wallpaper-pager");
    // The pager dragged on by one wallpaper: the sheet acts on what is shown.
    const float width = pager->scrollView()->bounds().size.width;
    // One wallpaper is as wide as the scroll view, so a drag of that width goes on by exactly one
    // page, from offset width * 4 to width * 5.
    drag(pager->scrollView(), 0, width);
    advance(1);
    ASSERT_FLOAT_EQ(pager->scrollView()->contentOffset().x, width * 5);
    // Saving needs the picture itself, so the test waits until it has arrived before opening the
    // sheet.
    ASSERT_TRUE(runUntil([&] { return pageView(pager, 5)->image() != nullptr; }));
    ASSERT_TRUE(tap(drawnBarButton(true)));
    ASSERT_TRUE(tapText("保存到相册"));
    // The save ends in its own time, so both the album and the message are waited for.
    ASSERT_TRUE(runUntil([] { return !platform::PhotoAlbum::shared().saved().empty(); }));
    ASSERT_TRUE(runUntil([&] { return isShowing(pictureSavedText()); }));
    // Lets the message run out, so that it does not lie over the sheet in the picture compared
    // below.
    advance(platform::ShortMessageSlot::readingSeconds(pictureSavedText()) + 0.1);
    // Sharing carries the shown picture's address. The sheet has no title: its first row is a choice.
    ASSERT_TRUE(tap(drawnBarButton(true)));
    ASSERT_TRUE(waitIdle());
    EXPECT_SCREEN_GOLDEN("wallpaper-share-sheet");
    {
        // No line over the first choice; the line between two choices stays.
        const auto drawn = platform::renderView(*window(), window()->bounds().size, 2);
        // Compares the colour at a row's top edge with the colour three pixels above it, eight
        // pixels in from the left; a difference means a line. The view is drawn at twice its size,
        // so points are doubled: a row at (10, 100) is read at (28, 200) and (28, 197).
        auto edge = [&](const char* choice) {
            const auto row = findText(choice);
            const platform::Rect r = row ? row->convertRectToView(row->bounds(), nullptr) : platform::Rect{};
            return drawn.pixelAt(int(r.x() * 2) + 8, int(r.y() * 2)).hex() !=
                   drawn.pixelAt(int(r.x() * 2) + 8, int(r.y() * 2) - 3).hex();
        };
        EXPECT_FALSE(edge("分享给朋友")) << "a line above the first choice";
        EXPECT_TRUE(edge("保存到相册"));
    }
    ASSERT_TRUE(tapText("分享给朋友"));
    // Asserted, because the lines below index the first entry.
    ASSERT_EQ(platform::ShareMenu::shared().shown().size(), 1u);
    // Page 5 is the one dragged to, not page 4 that was tapped.
    EXPECT_EQ(platform::ShareMenu::shared().shown()[0].url, pageView(pager, 5)->imageURL());
    EXPECT_EQ(platform::ShareMenu::shared().shown()[0].title, "MorvenleafPaperlark分享");
    // The test answers in the user's place; the success message comes only after this outcome.
    platform::ShareMenu::shared().answer(platform::ShareMenu::Outcome::Result);
    ASSERT_TRUE(runUntil([&] { return isShowing("分享成功"); }));
}

// The grid and the pager are laid out for the display their context hands them, whichever screen the
// process has.
TEST_F(WallpaperTest, TheGridAndThePagerAreLaidOutForTheirContextsDisplay) {
    // Has to be set before the grid is made, so that its layout starts from this width.
    ViewDisplay::of(*context).setScreenSizeProvider([] { return platform::Size{360, 640}; });
    openGrid(6);
    const auto slots = findAll<Mybutton>();
    // Without this the loop below would pass with no slots at all.
    ASSERT_FALSE(slots.empty());
    // Three slots share the width: 360 / 3 = 120.
    for (const auto& slot : slots) EXPECT_FLOAT_EQ(slot->frame().width(), 120) << slot->number();
    auto pager = openPager(2);
    ASSERT_TRUE(pager);
    // Six wallpapers side by side, each as wide as the display: 2160 points.
    EXPECT_FLOAT_EQ(pager->scrollView()->contentSize().width, 360 * 6);
}

// However the wallpapers were turned, the counter names the one on show.
TEST_F(WallpaperTest, TheCounterFollowsEveryWayOfTurning) {
    using platform::HostKey;
    openGrid(22);
    using Pager = std::shared_ptr<ScrollAllTitlePicViewController>;
    // Builds a turn out of key presses. The keys are captured by value because the returned
    // function runs long after this call has ended.
    const auto keys = [this](std::vector<HostKey> pressed) {
        return [this, pressed](const Pager&) {
            for (const auto key : pressed) {
                EXPECT_TRUE(pressKey(key));
                // Half a second between keys lets one turn finish before the next begins, so
                // pressing Right twice counts as two pages.
                advance(0.5);
            }
        };
    };
    struct Case {
        const char* how;
        std::function<void(const Pager&)> turn;
        const char* counter;
    };
    // Each counter is worked out from a start at "5/21": one page on gives 6, Right twice 7, Left
    // 4, while End and Home go to 21 and 1 from anywhere.
    const Case cases[] = {
        {"a drag let go on the next one",
         [this](const Pager& p) {
             drag(p->scrollView(), 0, p->scrollView()->bounds().size.width);
             advance(1);
         },
         "6/21"},
        {"a quick swipe",
         [this](const Pager& p) {
             // A third of the width would not reach the next page by distance; the speed of the
             // swipe has to turn it.
             drag(p->scrollView(), 0, p->scrollView()->bounds().size.width / 3, 1000);
             advance(1);
         },
         "6/21"},
        {"Right twice", keys({HostKey::Right, HostKey::Right}), "7/21"},
        {"Left", keys({HostKey::Left}), "4/21"},
        {"Page Down", keys({HostKey::PageDown}), "6/21"},
        {"End", keys({HostKey::End}), "21/21"},
        {"Home", keys({HostKey::Home}), "1/21"},
        {"the wheel sideways by one",
         [this](const Pager& p) {
             // The wheel is given in steps, so the page's width is divided by the length of one
             // step. The minus sign is needed to go forward, as the wheel counts the other way
             // from a drag.
             wheel(p->scrollView(), 0, -p->scrollView()->bounds().size.width / platform::HostPointer::kWheelStep);
             advance(1);
         },
         "6/21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Back to the grid first, so that each case opens a pager of its own at the same
        // wallpaper. In the first round there is nothing to pop.
        nav->popToRootViewController(false);
        settle();
        auto pager = openPager(4);
        ASSERT_TRUE(pager);
        // Checks the start, so that the counter found later is known to come from the turn.
        ASSERT_TRUE(isShowing("5/21"));
        c.turn(pager);
        // Both the text drawn on screen and the page's title are checked, as one could change
        // without the other.
        EXPECT_TRUE(isShowing(c.counter));
        EXPECT_EQ(pager->title(), c.counter);
    }
}

// A save that cannot be done says what happened: the wallpaper on screen has not come yet, or the
// album cannot be written. Neither speaks of a permission setting this desktop does not have.
TEST_F(WallpaperTest, ASaveThatCannotBeDoneSaysWhatHappened) {
    // pictureHeld keeps the picture's reply from coming, albumIsAFile spoils the folder; each case
    // sets just one, so the message can be traced to its cause.
    struct Case {
        const char* name;
        bool pictureHeld;
        bool albumIsAFile;
        std::string said;
    } cases[] = {
        {"the picture has not come", true, false, kPictureNotArrivedText},
        {"the album cannot be made", false, true, kPictureNotSavedTitle},
    };
    openGrid(22);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToRootViewController(false);
        settle();
        // Must be the very address the pager asks for, large-picture mark included, or the held
        // reply would not match. The servlet counts pictures from one, so its 8 is page 7.
        const std::string full = Wallpapers::fullURL(baseUrl() + "/" + standin::WallpaperServlet::picturePath(8),
                                                     MeRows::isTallScreen(ViewDisplay::of(*context)));
        // Failures are set by path, so the server's base address is cut off the front. It is set
        // before the pager opens, in case the picture is asked for ahead of being shown.
        if (c.pictureHeld) services.server->setFailure(full.substr(baseUrl().size()), "", standin::Failure::hang());
        if (c.albumIsAFile) {
            const std::string file = sandboxRoot() + "/album-is-a-file";
            // A plain file stands where the album expects a folder, so the album cannot be opened
            // there.
            std::FILE* made = std::fopen(file.c_str(), "w");
            ASSERT_TRUE(made);
            std::fclose(made);
            platform::PhotoAlbum::shared().setFolder(file);
        }
        auto pager = openPager(6);
        ASSERT_TRUE(pager);
        // The neighbouring picture arrives in both cases, which shows that only the one wallpaper
        // is held back.
        ASSERT_TRUE(runUntil([&] { return pageView(pager, 6)->image() != nullptr; }));
        // Dragged on to the eighth wallpaper.
        drag(pager->scrollView(), 0, pager->scrollView()->bounds().size.width);
        advance(1);
        // Opened at page 6 and moved on by one, so the offset is seven widths.
        ASSERT_FLOAT_EQ(pager->scrollView()->contentOffset().x, pager->scrollView()->bounds().size.width * 7);
        // A held picture would never arrive, so only the other case waits for it.
        if (!c.pictureHeld) {
            ASSERT_TRUE(runUntil([&] { return pageView(pager, 7)->image() != nullptr; }));
        }
        ASSERT_TRUE(tap(drawnBarButton(true)));
        ASSERT_TRUE(tapText("保存到相册"));
        EXPECT_TRUE(runUntil([&] { return isShowing(c.said); })) << dumpScreen();
        EXPECT_FALSE(findTextContaining("设置—隐私")) << dumpScreen();
        EXPECT_TRUE(platform::PhotoAlbum::shared().saved().empty());
        if (c.albumIsAFile) {
            // The dialog tells what the album said, and where the album is.
            EXPECT_TRUE(findTextContaining("无法打开相册")) << dumpScreen();
            EXPECT_TRUE(findTextContaining("album-is-a-file")) << dumpScreen();
            ASSERT_TRUE(tapAlertButton("确定"));
        } else {
            EXPECT_FALSE(isShowing(kPictureNotSavedTitle)) << "a picture on its way is no failure of the album";
        }
        // An alert left open would take the taps meant for the next case.
        if (topAlert()) tapAlertButton("确定");
        advance(3);
        // The second case waits for the same picture, so the held reply has to be let go before it
        // starts.
        releaseReplies();
        platform::PhotoAlbum::shared().reset();
    }
}

TEST_F(WallpaperTest, TheSinglePicturePageSavesItsPicture) {
    // Opened without a picture, the save button says it saved nothing.
    nav = showInNavigation(ShowTitlePicViewController::init(*context));
    settle();
    // Saving with no image must be answered with a message and leave the album untouched.
    ASSERT_TRUE(tapLabel(ShowTitlePicViewController::kSaveLabel));
    EXPECT_TRUE(isShowing("图片保存失败"));
    advance(1);
    EXPECT_TRUE(platform::PhotoAlbum::shared().saved().empty());
    // Opened with one, it saves it.
    auto page = ShowTitlePicViewController::init(*context);
    // Two by two pixels at four bytes each make the 16 bytes; all at 255 they give opaque white.
    // The image is set before the page is shown.
    page->setImage(platform::Image::withPixels(2, 2, std::vector<std::uint8_t>(16, 255)));
    nav = showInNavigation(page);
    settle();
    ASSERT_TRUE(tapLabel(ShowTitlePicViewController::kSaveLabel));
    ASSERT_TRUE(runUntil([&] { return isShowing(pictureSavedText()); }));
    // Exactly one, which also confirms that the first attempt added nothing.
    EXPECT_EQ(platform::PhotoAlbum::shared().saved().size(), 1u);
}

}  // namespace
}  // namespace paperlark::testing
