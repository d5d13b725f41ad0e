// The Collections tab and one collection's article list against the stand-in: paging by ten, the new
// marks, the day copy of a collection, and the keyword pages' pop-up and keyword rows.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "account/UBaseQueueDao.h"
#include "core/data/ReadPlist.h"
#include "core/screens/ListBinding.h"
#include "core/screens/Navigator.h"
#include "core/screens/OfflineCopy.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/ArchiveImageView.h"
#include "library/ArchiveListViewController.h"
#include "library/ArchiveTableViewCell.h"
#include "library/CareTitleViewController.h"
#include "library/KeywordRowCell.h"
#include "library/LibraryScreens.h"
#include "library/NTArchivesViewController.h"
#include "library/PopView.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/PngBytes.h"
#include "stand-in/SampleMedia.h"
#include "stand-in/servlets/CollectionServlet.h"
#include "stand-in/servlets/KeywordServlet.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

// A width x height RGB PNG of three horizontal bands (each row one colour, so it compresses to a few
// kB): red above row redEnd, green down to row greenEnd, blue below.
std::string bandedPng(std::uint32_t width, std::uint32_t height, std::uint32_t redEnd, std::uint32_t greenEnd) {
    std::string ihdr;
    pngtest::putBig(ihdr, width);
    pngtest::putBig(ihdr, height);
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // After width and height (big-endian, 4 bytes each) these five complete the 13 bytes of an
    // IHDR.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    auto rowOf = [width](char r, char g, char b) {
        // A PNG row starts with a filter byte, and 0 means the pixels follow as they are. At width
        // 6000 a row is 1 + 3 * 6000 = 18001 bytes.
        std::string row(1, '\0');
        for (std::uint32_t x = 0; x < width; ++x) row += {r, g, b};
        return row;
    };
    // Built once and fed again for each row of its band. next_in points into these strings, so
    // they have to live until the deflate loop is done.
    const std::string red = rowOf('\xff', 0, 0), green = rowOf(0, '\xff', 0), blue = rowOf(0, 0, '\xff');
    // Zeroed because deflateInit reads the allocator fields, and null there selects zlib's own
    // allocator.
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string out;
    std::vector<char> buffer(1 << 16);
    // Runs one step past the last row on purpose: at y == height no input is given and Z_FINISH
    // makes deflate write out what it still holds and the checksum. Stopping at height - 1 would
    // leave the stream without its end.
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        const std::string& row = y < redEnd ? red : y < greenEnd ? green : blue;
        // The cast is there because zlib's input pointer is not const by default; deflate only
        // reads through it.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : uInt(row.size());
        // An output buffer filled to the brim may mean deflate has more to give, so it is called
        // again until it leaves room. Only the part it wrote, the buffer size less avail_out, is
        // appended.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngtest::chunk("IHDR", ihdr) + pngtest::chunk("IDAT", out) +
           pngtest::chunk("IEND", "");
}

class CollectionScreensTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        displayTheScreen();  // the library's screens lay themselves out for the phone's screen
        registerLibraryScreens(*context);
    }
    // Returned by value, so a result does not grow with later requests: call it again after each
    // step. It counts from the start of the test, so figures add up across steps.
    std::vector<standin::Request> sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kLiterature, m);
    }
    // The tab comes back with its first reply already handled. The check inside is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<NTArchivesViewController> openTab() {
        auto tab = NTArchivesViewController::init(*context);
        showInNavigation(tab);
        EXPECT_TRUE(waitIdle());
        return tab;
    }
    // Pulls the table up until its rows grow (the footer's load-more), as a person keeps scrolling.
    ::testing::AssertionResult pullUpForMore(const std::shared_ptr<ListBinding>& list,
                                             const std::shared_ptr<ScrollView>& table) {
        // Growth is measured against this count, so the list must already be idle; a reply still
        // on its way would be taken for the result of the pull.
        const std::size_t before = list->rows().size();
        // One drag need not reach the footer, so up to six are tried, and the loop stops at the
        // first growth so that one call stands for one more load.
        for (int i = 0; i < 6 && list->rows().size() == before; ++i) {
            // A positive distance scrolls towards the end of the list; the tests use a negative
            // one to pull the table down for a reload.
            drag(table, 400);
            if (!waitIdle()) return ::testing::AssertionFailure() << "never idle";
        }
        if (list->rows().size() == before) return ::testing::AssertionFailure() << "no more rows came";
        return ::testing::AssertionSuccess();
    }
    const Json& collection(std::size_t i) const { return services.catalog->collections()[i]; }
    const std::string literature = standin::paths::kLiterature;
};

// With 25 collections the pages hold 10, 10 and 5 rows, so opening the tab and two pulls reach the
// total, and the footer hides.
TEST_F(CollectionScreensTest, RecommendedCollectionsComeTenAPageUntilAllAreShown) {
    auto tab = openTab();
    auto left = tab->list(true);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->rows().size(), 10u);
    EXPECT_EQ(left->source()->total(), 25);
    EXPECT_FALSE(tab->leftTableFooter()->isHidden());
    for (int page = 1; page <= 2; ++page) ASSERT_TRUE(pullUpForMore(left, tab->leftTable())) << page;
    EXPECT_EQ(left->rows().size(), 25u);
    EXPECT_TRUE(tab->leftTableFooter()->isHidden());
    // Three more pulls past the end: a request sent by one of them would show in the exact count
    // of three just below.
    for (int i = 0; i < 3; ++i) {
        drag(tab->leftTable(), 400);
        ASSERT_TRUE(waitIdle());
    }
    const auto asked = sent("getLiteraturegroupByLoginStatus");
    ASSERT_EQ(asked.size(), 3u);
    // pageIndex counts pages from 0, not rows, so the three requests carry 0, 1 and 2 with the
    // same pageSize.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].param("pageIndex"), std::to_string(i));
        EXPECT_EQ(asked[i].param("pageSize"), "10");
        EXPECT_EQ(asked[i].param("rtype"), "2");
    }
    // The other page loads on its first selection only.
    EXPECT_TRUE(sent("getLiteraturegroupBySpecialty").empty());
    ASSERT_TRUE(tapText(NTArchivesViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(tab->list(false)->rows().size(), 10u);
    ASSERT_TRUE(tapText(NTArchivesViewController::kLeftTitle));
    ASSERT_TRUE(tapText(NTArchivesViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("getLiteraturegroupBySpecialty").size(), 1u) << "a page with rows is not asked again";
}

// A list whose first page failed has no footer to offer more: scrolling it starts no load that nothing
// would end, and leaves no room below the rows for one.
TEST_F(CollectionScreensTest, AHiddenFooterStartsNoLoad) {
    // Set before the tab opens, because opening it sends the first request.
    services.server->setFailure(literature, "getLiteraturegroupByLoginStatus", standin::Failure::serverError());
    auto tab = openTab();
    advance(3);
    auto left = tab->leftTable();
    ASSERT_TRUE(tab->leftTableFooter()->isHidden());
    drag(left, 300);
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_FALSE(tab->leftTableFooter()->isLoading());
    EXPECT_EQ(left->contentInset().bottom, 0);

    // A pull loads the first page, and the footer offers the next.
    services.server->clearFailures();
    drag(left, -200);
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_EQ(tab->list(true)->rows().size(), 10u);
    EXPECT_FALSE(tab->leftTableFooter()->isHidden());
    // The reload after the failure counted as page 0, so this pull appends page 1: 10 + 10 = 20
    // rows.
    ASSERT_TRUE(pullUpForMore(tab->list(true), tab->leftTable()));
    EXPECT_EQ(tab->list(true)->rows().size(), 20u);
}

// The reload is put off until it can be seen: the announcement comes while another screen covers
// the tab and the right page is the selected one, and the request goes out only when the left page
// is chosen again.
TEST_F(CollectionScreensTest, ALogInOrOutReloadsTheRecommendedPageFromItsStart) {
    auto tab = openTab();
    ASSERT_TRUE(pullUpForMore(tab->list(true), tab->leftTable()));
    ASSERT_EQ(tab->list(true)->rows().size(), 20u);
    ASSERT_TRUE(tapText(NTArchivesViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    // A collection opened from the other page; the log-in (the user centre's announcement) happens
    // while it shows, and back comes the tab.
    auto card = std::dynamic_pointer_cast<ArchiveTableViewCell>(
        tab->rightTable()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(card);
    ASSERT_TRUE(tap(card->cellButton()));
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(tab->navigationController()->topViewController(), tab);
    // Posted while the opened collection is on top, so the tab has to remember it instead of
    // reloading there and then.
    NotificationCenter::defaultCenter()->post("isLoginOrOutSuccess");
    ASSERT_TRUE(tap(drawnBarButton()));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(tab->navigationController()->topViewController(), tab);
    // Two so far: page 0 from opening the tab and page 1 from the pull.
    EXPECT_EQ(sent("getLiteraturegroupByLoginStatus").size(), 2u) << "nothing while the other page shows";
    ASSERT_TRUE(tapText(NTArchivesViewController::kLeftTitle));
    ASSERT_TRUE(waitIdle());
    const auto asked = sent("getLiteraturegroupByLoginStatus");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back().param("pageIndex"), "0");
    // Ten, not 30 or 20: a reload starts from page 0 and drops the rows gathered by earlier pulls.
    EXPECT_EQ(tab->list(true)->rows().size(), 10u) << "the first page replaces the rows";
}

TEST_F(CollectionScreensTest, ANewCollectionLosesItsMarkOnceOpenedWhicheverWayItWasTapped) {
    auto tab = openTab();
    auto left = tab->leftTable();
    // A copy, because the reload further down replaces the rows while this one is still compared
    // at the end.
    const Json first = tab->list(true)->rows()[0];
    ASSERT_TRUE(jsonBool(first, "isNew"));
    EXPECT_TRUE(tab->showsNewBadge(first));

    // The card's own button covers the card: the usual tap.
    auto cell =
        std::dynamic_pointer_cast<ArchiveTableViewCell>(left->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->logoImage()->isHidden());
    // Opening the collection puts its id in the kOpenedNewList property list, and showsNewBadge
    // checks a row against that list.
    tap(cell->cellButton());
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(tab->showsNewBadge(first));
    auto top = tab->navigationController()->topViewController();
    auto list = std::dynamic_pointer_cast<ArchiveListViewController>(top);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), jsonText(first, "itemName").value_or(""));
    EXPECT_EQ(list->index(), jsonText(first, "itemID").value_or(""));

    // A number and a text of the same value are the same id; a collection no longer new leaves the list
    // when it is opened again.
    Json renamed = first;
    // The id goes from text to a number of the same value. The fallback "0" matters because stoll
    // throws on a text without digits.
    renamed["itemID"] = std::stoll(jsonText(first, "itemID").value_or("0"));
    EXPECT_FALSE(tab->showsNewBadge(renamed));
    // Changed only after the badge check: with isNew still true, the missing badge could come only
    // from the list of opened ids.
    renamed["isNew"] = false;
    ASSERT_EQ(ReadPlist().getPlistList(NTArchivesViewController::kOpenedNewList).size(), 1u);
    // The handler keeps its own copy of renamed as it is now, no longer new, and answers later
    // requests with that single row.
    services.server->handle(literature, "getLiteraturegroupByLoginStatus", [renamed](const standin::Request&) {
        return standin::Reply::success(Json::array({renamed}), 1);
    });
    tab->navigationController()->popToViewController(tab, false);
    advance(1);
    drag(left, -200);  // pulled down: the first page again
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(tab->list(true)->rows().size(), 1u);
    // Fetched again because the reload changed the rows; the tap must go to the card now at the
    // top.
    cell =
        std::dynamic_pointer_cast<ArchiveTableViewCell>(left->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    tap(cell->cellButton());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(ReadPlist().getPlistList(NTArchivesViewController::kOpenedNewList), Json::array());
    EXPECT_TRUE(tab->showsNewBadge(first)) << "an empty list matches nothing";
}

// Neither row has an isNew, the second has no itemID and a number for its name, and the total is
// -5. Both rows are still listed and no badge or footer appears.
TEST_F(CollectionScreensTest, RowsWithoutAMarkOrWithABadTotalNeverBreakThePage) {
    services.server->handle(literature, "getLiteraturegroupByLoginStatus", [](const standin::Request&) {
        return standin::Reply::json(
            {{"resultObj", {{"result", true}, {"reason", ""}}},
             {"obj", Json::array({Json{{"itemID", 1}, {"itemName", "甲"}}, Json{{"itemName", 3}}})},
             {"numRows", -5}});
    });
    auto tab = openTab();
    EXPECT_EQ(tab->list(true)->rows().size(), 2u);
    EXPECT_TRUE(tab->leftTableFooter()->isHidden());
    EXPECT_FALSE(tab->showsNewBadge(tab->list(true)->rows()[0]));
    // A negative total counts as none: pulling up asks for nothing more.
    for (int i = 0; i < 3; ++i) {
        drag(tab->leftTable(), 400);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(sent("getLiteraturegroupByLoginStatus").size(), 1u);
}

// The day copy is stored under a name made from the collection's id, so two collections titled
// alike stay apart. A copy dated today is used without a request; an older one is asked for again
// and serves as the fallback when the reply is refused.
TEST_F(CollectionScreensTest, ACollectionIsKeptForTheDayUnderItsIdAndARefusalIsNoList) {
    const std::string id = jsonText(collection(0), "itemID").value_or("");
    // Each call builds a new screen on the collection, so rows that appear without a new request
    // come from the stored copy.
    auto open = [&](const std::string& name, const std::string& collectionId) {
        auto screen =
            ArchiveListViewController::initWithCollection(*context, {{"itemName", name}, {"itemID", collectionId}});
        showInNavigation(screen);
        EXPECT_TRUE(waitIdle());
        return screen;
    };
    auto screen = open("同名文献集", id);
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_TRUE(screen->hasMore());
    // The second page joins the copy as well, which is why 40 rows are still there for the refused
    // reply at the end.
    ASSERT_TRUE(pullUpForMore(screen->list(), screen->table()));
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
    // The stored total is the size of the whole collection, not of the copy: 45 here, though only
    // two pages of 20 have been stored.
    EXPECT_EQ(OfflineCopy::total(OfflineCopy::read(ArchiveListViewController::dayListName(id))), 45);
    EXPECT_EQ(OfflineCopy::total(OfflineCopy::read(ArchiveListViewController::dayListName(other))), 20);

    // A refused reply on another day: the stored rows and the reason, and the copy is not replaced.
    Json copy = OfflineCopy::read(ArchiveListViewController::dayListName(id));
    // Any date but today's makes the copy stale, so opening the collection sends a request again.
    // It is written back as an array of one object, the form OfflineCopy::read takes.
    copy["date"] = "20000101";
    PropertyList::write(
        ReadPlist().getShelfPath(ReadPlist::kOfflineCopyShelf, ArchiveListViewController::dayListName(id)),
        Json::array({copy}));
    services.server->setFailure(literature, "GetLiteratureListByGroupID", standin::Failure::refuse("维护中"));
    auto refused = open("同名文献集", id);
    // All 40 stored rows, where opening on the same day showed just the first 20: after a refusal
    // the whole copy is shown.
    EXPECT_EQ(refused->rows().size(), 40u);
    EXPECT_EQ(OfflineCopy::rows(OfflineCopy::read(ArchiveListViewController::dayListName(id))).size(), 40u);
}

// One collection's list answered by handler; the list screen opened on it.
class OneCollectionTest : public CollectionScreensTest {
protected:
    // Pushes the list over a placeholder root, so that there is a screen to go back to. The
    // handler copies rows and total because it runs after the arguments may be gone, and it gives
    // the same answer whatever page is asked. The id is fixed at "77", which tests use to find the
    // day copy.
    std::shared_ptr<ArchiveListViewController> openCollection(const Json& rows, long long total) {
        services.server->handle(literature, "GetLiteratureListByGroupID", [rows, total](const standin::Request&) {
            return standin::Reply::success(rows, total);
        });
        auto root = PlaceholderScreen::init(*context, "root");
        nav = showInNavigation(root);
        auto screen =
            ArchiveListViewController::initWithCollection(*context, {{"itemName", "测试文献集"}, {"itemID", "77"}});
        nav->pushViewController(screen, false);
        EXPECT_TRUE(waitIdle());
        return screen;
    }
    // The number makes each row distinct: article(2) has the id "a2", the uid "u2" and the title
    // 文章2. fullLink and description are filled so that a test can see them left out of the stored
    // copy.
    static Json article(int n, const std::string& picture = "") {
        Json row = {{"itemID", "a" + std::to_string(n)},
                    {"itemUID", "u" + std::to_string(n)},
                    {"itemName", "文章" + std::to_string(n)},
                    {"showDate", "2026-12-01"},
                    {"itemGroupName", "心血管"},
                    {"fullLink", "http://127.0.0.1/full"},
                    {"description", "long"},
                    {"attachList", Json::array()}};
        // Without a picture attachList stays an empty array, so the row carries no image to load.
        if (!picture.empty()) row["attachList"].push_back({{"attachtype", "image"}, {"attachpath", picture}});
        return row;
    }
    // The back button drawn at the left of the bar.
    void tapBack() {
        tapAt({27, 42});
        // Gives the transition time to end, so that callers can check the top screen straight
        // away.
        advance(1);
    }
    // Null until openCollection sets it; a test that builds its screen by hand has to set it
    // itself before using it.
    std::shared_ptr<NavigationController> nav;
};

TEST_F(OneCollectionTest, AThumbnailShowsTheMiddleTwoThirdsOfATallPicture) {
    // A 300 x 600 picture served as the row's middle-sized thumbnail.
    const std::string file = sandboxRoot() + "/tall.png";
    ASSERT_TRUE(standin::SampleMedia::writePicture(file, 300, 600, 1, "tall"));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The row names /pictures/tall.png, and the list asks for it with .m.png added, so that is the
    // path answered here.
    services.server->handle("/pictures/tall.png.m.png", "",
                            [bytes](const standin::Request&) { return standin::Reply::text(bytes, 200, "image/png"); });
    auto screen = openCollection(Json::array({article(1, baseUrl() + "/pictures/tall.png")}), 1);
    std::shared_ptr<RemoteImageView> thumbnail;
    // The placeholder is an image too, so having one proves nothing; the wait ends when a view
    // shows some other image.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& view : findAll<RemoteImageView>())
            if (view->image() && view->image() != view->placeholderImage()) thumbnail = view;
        return thumbnail != nullptr;
    }));
    // The full width is kept and the height is cut: 600 * 2 / 3 = 400, which leaves out 100 rows
    // at the top and 100 at the bottom.
    EXPECT_FLOAT_EQ(thumbnail->image()->size().width, 300);
    EXPECT_FLOAT_EQ(thumbnail->image()->size().height, 400) << "from y 100, the middle two thirds";
}

TEST_F(OneCollectionTest, AHugeThumbnailIsDecodedAtItsShownSizeAndShowsTheSamePart) {
    // 6000 x 6000: red above row 900, green to row 5100, blue below. The row shows the middle two
    // thirds (rows 1000 to 5000): all green.
    const std::string bytes = bandedPng(6000, 6000, 900, 5100);
    // Unpacked, the picture is 6000 rows of 18001 bytes, about 108 MB. The limit checks that the
    // bands compress well enough to be served from memory.
    ASSERT_LT(bytes.size(), 200u * 1000);
    services.server->handle("/pictures/bands.png.m.png", "",
                            [bytes](const standin::Request&) { return standin::Reply::text(bytes, 200, "image/png"); });
    auto screen = openCollection(Json::array({article(1, baseUrl() + "/pictures/bands.png")}), 1);
    std::shared_ptr<RemoteImageView> thumbnail;
    ASSERT_TRUE(runUntil([&] {
        for (const auto& view : findAll<RemoteImageView>())
            if (view->image() && view->image() != view->placeholderImage()) thumbnail = view;
        return thumbnail != nullptr;
    }));
    // The pixels needed are the shown points times the screen's scale, with the scale taken as 1
    // at least.
    const float scale = std::max(1.f, Screen::main().scale());
    const Size shown = thumbnail->bounds().size;
    const auto picture = thumbnail->image();
    // Rounded up, since a fractional size needs one more pixel to be covered.
    EXPECT_LE(picture->pixelWidth(), int(std::ceil(shown.width * scale)));
    EXPECT_LE(picture->pixelHeight(), int(std::ceil(shown.height * scale)));
    // The same part of the picture as at full size, in fewer pixels.
    EXPECT_NEAR(picture->size().width, 6000, 60);
    // size() keeps to the measure of the source, 6000 by 4000 after the cut, while pixelWidth and
    // pixelHeight count what was decoded. The 60 allows for rounding when the reduced size is
    // scaled back.
    EXPECT_NEAR(picture->size().height, 4000, 60);

    // Drawn at two pixels per point, which is why the coordinates below are multiplied by 2.
    const Surface drawn = renderView(*window(), window()->bounds().size, 2);
    const Rect at = thumbnail->convertRectToView(thumbnail->bounds(), window());
    // A tenth per channel absorbs small differences from scaling, while red or blue in place of
    // green is off by a whole 1. Alpha is not compared.
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.1f && std::abs(a.g - b.g) < 0.1f && std::abs(a.b - b.b) < 0.1f;
    };
    // One column down the middle is enough, because the bands are horizontal.
    const int x = int(at.midX() * 2);
    // The outermost pixels are left out, as they may blend with what lies around the picture.
    // Green spans rows 900 to 5100 and the cut is 1000 to 5000, so a cut shifted by clearly more
    // than 100 rows would bring in red or blue.
    for (int y = int(std::ceil(at.minY() * 2)) + 1; y < int(at.maxY() * 2) - 1; ++y)
        ASSERT_TRUE(near(drawn.pixelAt(x, y), Color::rgba(0, 1, 0))) << "y " << y;
}

TEST_F(OneCollectionTest, AnEmptyCollectionShowsItsPictureAndRowsHideIt) {
    auto screen = openCollection(Json::array(), 0);
    EXPECT_SCREEN_GOLDEN("collection-empty");
    ASSERT_TRUE(findLabelIn<platform::ImageView>(screen, "空专辑图片"));
    EXPECT_FALSE(findLabelIn<platform::ImageView>(screen, "空专辑图片")->isHidden());
    EXPECT_TRUE(findLabelIn<platform::ImageView>(screen, "空专辑图片")->image());
    // Takes the place of the handler set by openCollection, so the next request gets one row.
    services.server->handle(literature, "GetLiteratureListByGroupID", [](const standin::Request&) {
        return standin::Reply::success(Json::array({article(1)}), 1);
    });
    // Pulled down, the table asks for page 0 again; a row in the reply has to hide the picture.
    drag(screen->table(), -200);
    advance(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("文章1"));
    EXPECT_TRUE(findLabelIn<platform::ImageView>(screen, "空专辑图片")->isHidden());
}

// The list is the reply's "obj", whatever its "result" says: a refusal carrying rows shows them, not
// its reason over an empty list.
TEST_F(OneCollectionTest, ARefusedReplyCarryingRowsShowsTheRows) {
    // Built by hand because openCollection always replies with success, and this case needs a
    // false result together with rows.
    services.server->handle(literature, "GetLiteratureListByGroupID", [](const standin::Request&) {
        return standin::Reply::json(
            standin::Reply::envelope(false, "维护中", Json::array({article(1), article(2)}), 2));
    });
    auto root = PlaceholderScreen::init(*context, "root");
    nav = showInNavigation(root);
    auto screen =
        ArchiveListViewController::initWithCollection(*context, {{"itemName", "测试文献集"}, {"itemID", "77"}});
    nav->pushViewController(screen, false);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("文章1"));
    EXPECT_TRUE(isShowing("文章2"));
    EXPECT_FALSE(isShowing("维护中"));
    EXPECT_FALSE(isShowing("下拉可以刷新"));
}

// The grey must survive leaving the article and coming back, and must touch the opened row only.
// The way back is recorded as a statistics event whose related id is 返回.
TEST_F(OneCollectionTest, AnOpenedTitleTurnsLightGreyAndLeavingRecordsTheWayBack) {
    auto screen = openCollection(Json::array({article(1), article(2)}), 2);
    auto title = std::dynamic_pointer_cast<Label>(findText("文章1"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textColor().hex(), "#333333");
    tap(title);
    advance(1);
    ASSERT_NE(nav->topViewController(), screen);
    // Popped directly because this leaves the article; the list's own back button is what the
    // second half of the test is about.
    nav->popViewController(false);
    advance(1);
    // Looked up again, as the list may have drawn its rows anew after the return.
    title = std::dynamic_pointer_cast<Label>(findText("文章1"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textColor().hex(), "#AAAAAA");
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(findText("文章2"))->textColor().hex(), "#333333");

    tapBack();
    EXPECT_NE(nav->topViewController(), screen);
    // The event is stored off the main thread, so reading the queue before that work ends could
    // miss it.
    ASSERT_TRUE(BackgroundThreads::waitAll());
    const auto events = UBaseQueueDao::getStatisticsEvent();
    ASSERT_TRUE(events);
    // The queue may hold other events too, so a match anywhere in it will do.
    bool recorded = false;
    for (const auto& event : *events)
        recorded = recorded || (jsonText(event, "eventName") == ArchiveListViewController::kPageName &&
                                jsonText(event, "eventRelatedId") == "返回");
    EXPECT_TRUE(recorded);
}

TEST_F(OneCollectionTest, StoredRowsKeepNoLinksAndAnEarlierDaysCopyShowsWhileTheReplyIsAwaited) {
    auto screen = openCollection(Json::array({article(1), article(2)}), 2);
    const std::string name = ArchiveListViewController::dayListName("77");
    Json copy = OfflineCopy::read(name);
    ASSERT_EQ(OfflineCopy::rows(copy).size(), 2u);
    // Links and long descriptions are dropped from the stored rows, while the title stays, since
    // the list is drawn from it.
    for (const auto& row : OfflineCopy::rows(copy)) {
        EXPECT_FALSE(row.contains("fullLink"));
        EXPECT_FALSE(row.contains("description"));
        EXPECT_TRUE(row.contains("itemName"));
    }
    // Takes the first list off, so the second is pushed over the root and not over a screen with
    // the same titles.
    tapBack();

    // The copy is from another day: page 0 is asked again, and while it is on its way the copy shows.
    copy["date"] = "20000101";
    PropertyList::write(ReadPlist().getShelfPath(ReadPlist::kOfflineCopyShelf, name), Json::array({copy}));
    // Must come before the push, which sends the request; the reply then waits until
    // releaseReplies.
    holdReplies(literature);
    auto again =
        ArchiveListViewController::initWithCollection(*context, {{"itemName", "测试文献集"}, {"itemID", "77"}});
    nav->pushViewController(again, false);
    // waitIdle would not do here, because the held reply keeps the screen from being idle. The
    // rows seen next can therefore come only from the copy.
    ASSERT_TRUE(waitHeld());
    settle();
    EXPECT_TRUE(isShowing("文章1"));
    EXPECT_TRUE(isShowing("文章2"));
    releaseReplies();
    ASSERT_TRUE(waitIdle());
}

TEST_F(CollectionScreensTest, APictureTileReportsATouchThatEndsOnIt) {
    auto tile = ArchiveImageView::initWithFrame(*context, {20, 100, 160, 120});
    window()->addSubview(tile);
    int taps = 0;
    auto owner = std::make_shared<int>(0);
    tile->setTarget(owner, [&](ArchiveImageView& tapped) {
        EXPECT_EQ(&tapped, tile.get());
        ++taps;
    });
    owner.reset();  // the tile keeps its target
    findLabelIn<platform::Label>(tile, "专辑名称")->setText("专辑");
    EXPECT_TRUE(isShowing("专辑"));
    EXPECT_TRUE(findLabelIn<platform::ImageView>(tile, "新")->isHidden());
    // The title strip is 26 points high at the bottom of the 120-point tile, 120 - 26 = 94, and as
    // wide as the tile.
    EXPECT_EQ(tile->titleView()->frame(), Rect(0, 94, 160, 26));
    tap(tile);
    EXPECT_EQ(taps, 1);
    // Well outside the tile, which covers x 20 to 180 and y 100 to 220.
    tapAt({300, 500});
    EXPECT_EQ(taps, 1) << "a touch elsewhere sends nothing";
}

TEST_F(CollectionScreensTest, ACardFirstShowsTheCollectionsBackgroundPicture) {
    // The cell is made but never filled, so the picture it has is the one it starts with.
    auto cell =
        ArchiveTableViewCell::initWithStyle(TableViewCellStyle::Default, "CellIdentify", ViewDisplay::of(*context));
    ASSERT_TRUE(cell->leftImage()->image());
    auto expected = ViewEnvironment::imageNamed("archivesBg.gif");
    ASSERT_TRUE(expected);
    // Compares pixels, not objects, so it holds whether or not the two images are shared.
    EXPECT_EQ(cell->leftImage()->image()->rgba(), expected->rgba());
}

TEST_F(CollectionScreensTest, ARowWhoseItemWasNeverStoredOpensWithTheRow) {
    // Notes each article to be opened and opens nothing, so the list stays in front and the second
    // row can be tapped right after the first.
    struct Recorder : Navigator {
        bool openArticle(const std::shared_ptr<ViewController>&, const std::string& itemID, const Json& item) override {
            opened.emplace_back(itemID, item);
            return true;
        }
        std::vector<std::pair<std::string, Json>> opened;
    };
    auto recorder = std::make_shared<Recorder>();
    Navigator::attachTo(*context, recorder);
    auto screen = ArchiveListViewController::initWithCollection(*context, collection(1));
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    ASSERT_GE(screen->rows().size(), 2u);
    const std::string stored = jsonText(screen->rows()[0], "itemID").value_or("");
    const std::string missing = jsonText(screen->rows()[1], "itemID").value_or("");
    // Only the second row loses its stored item; the first keeps its own, so the two taps show
    // both ways of opening.
    std::filesystem::remove(ReadPlist::itemPath(missing));
    for (long row : {0, 1}) {
        auto cell = screen->table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell) << row;
        tap(cell);
    }
    ASSERT_EQ(recorder->opened.size(), 2u);
    EXPECT_EQ(recorder->opened[0].first, stored);
    // With a stored item the id is enough and the item passed is null; without one the whole row
    // goes along, so the page has something to show.
    EXPECT_TRUE(recorder->opened[0].second.is_null()) << "the page reads the stored item";
    EXPECT_EQ(recorder->opened[1].second, screen->rows()[1]);
    // The ids are kept in the order in which the rows were tapped.
    EXPECT_EQ(screen->readIds(), Json::array({stored, missing}));
}

TEST_F(CollectionScreensTest, TheKeywordListPagesByTwentyBehindABlankRow) {
    auto screen = CareTitleViewController::init(*context);
    screen->setTitle("糖尿病");
    screen->setKeyword("糖尿病");
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    // Taken from the servlet's own search, so the test does not depend on the size of the sample
    // data; it only needs more than one page.
    const auto total = standin::KeywordServlet::articlesFor(*services.catalog, "糖尿病").size();
    ASSERT_GT(total, 20u);
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_FALSE(screen->noNext());
    // 20 articles and the blank row while more pages remain. At the end the blank row is gone and
    // the count equals the articles alone.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 21);
    // Escaped twice, the keyword would arrive as percent signs and digits instead of the
    // characters typed.
    EXPECT_EQ(sent("Search").back().param("keyword"), "糖尿病") << "one value, escaped once";
    // Pulling the table up asks for the next page until there is none.
    for (int pulls = 0; pulls < 20 && !screen->noNext(); ++pulls) {
        // The loop around this is limited to 20 pulls, so a list that never reports its end fails
        // the check below instead of running on.
        drag(screen->tableView(), 400);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_TRUE(screen->noNext());
    EXPECT_EQ(screen->rows().size(), total);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), long(total));
    EXPECT_TRUE(screen->footer()->isHidden());
}

TEST_F(CollectionScreensTest, AKeywordListReplyShowsItsRowsWhateverItsResultSays) {
    services.server->handle(literature, "Search", [](const standin::Request&) {
        // One row of a total of 1 is also the last page, hence noNext below, although the result
        // is false.
        const Json rows = Json::array({Json{{"itemID", "k1"}, {"itemName", "关键词文章"}, {"itemUID", "u1"}}});
        return standin::Reply::json(standin::Reply::envelope(false, "", rows, 1));
    });
    auto screen = CareTitleViewController::init(*context);
    screen->setTitle("糖尿病");
    screen->setKeyword("糖尿病");
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("关键词文章"));
    EXPECT_TRUE(screen->noNext());
    // The footer waits hidden below the table's end as the screen was built (568 high), 88 points
    // further on this 640 x 1136 screen.
    ASSERT_EQ(Screen::main().currentMode(), ScreenMode::Pixels640x1136);
    // 1136 pixels at two per point make 568 points, so a footer starting at 568 + 88 = 656 lies
    // wholly below the screen.
    const Rect footer = screen->footer()->frame();
    EXPECT_TRUE(screen->footer()->isHidden());
    EXPECT_FLOAT_EQ(footer.y(), 568 + 88);
    EXPECT_FLOAT_EQ(footer.height(), 568);
}

TEST_F(CollectionScreensTest, AKeywordListsLongTitleEndsBeforeItsReadMark) {
    // Long enough to be cut in the row's single line; a title that fits would prove nothing about
    // where the cut falls.
    const std::string name = "慢性心力衰竭患者长期随访中血清标志物与再住院风险的多中心前瞻性队列研究";
    services.server->handle(literature, "Search", [name](const standin::Request&) {
        const Json rows = Json::array({Json{{"itemID", "k1"}, {"itemName", name}, {"itemUID", "u1"}}});
        return standin::Reply::json(standin::Reply::envelope(true, "", rows, 1));
    });
    auto screen = CareTitleViewController::init(*context);
    screen->setTitle("心衰");
    screen->setKeyword("心衰");
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    auto cell = screen->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    auto title = std::dynamic_pointer_cast<Label>(cell->viewWithTag(10001));
    auto mark = std::dynamic_pointer_cast<ImageView>(cell->viewWithTag(10003));
    ASSERT_TRUE(title && mark && mark->image());
    const auto lines = title->displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    // The three bytes are "…" in UTF-8.
    ASSERT_TRUE(lines[0].text.ends_with("\xE2\x80\xA6")) << "the title is cut";
    // Uses the width of the drawn line, not of the label, to find where the text really ends. Both
    // rectangles are converted to the same coordinates, as title and mark may sit in different
    // parent views.
    const Rect drawnTitle = title->convertRectToView({0, 0, lines[0].width, title->bounds().height()}, nullptr);
    const Rect drawnMark = mark->convertRectToView(mark->bounds(), nullptr);
    EXPECT_LT(drawnTitle.maxX(), drawnMark.minX()) << "the \"…\" runs into the read mark";
    EXPECT_LE(title->convertRectToView(title->bounds(), nullptr).maxX(), drawnMark.minX());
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
    // The clock is now at 1.9 s. The first bubble came at 0 and is past its 1.8 s; the second came
    // at 0.5, is 1.4 s old and must still be there. Half a second later it is 1.9 s old and gone
    // too.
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
    // The last button found is taken as the menu's. The tap has to reach the delegate once and
    // leave the button selected.
    tap(buttons.back());
    EXPECT_EQ(listener->calls, 1);
    EXPECT_TRUE(buttons.back()->isSelected());
    menu->setHasTitle(true);
    // No time passes between this and the check, so the card must leave its parent within the
    // call, unlike the bubbles.
    menu->hidden();
    EXPECT_FALSE(menu->superview());
}

TEST_F(CollectionScreensTest, AKeywordsCountReadsAsOnePhraseEndingAtItsLabel) {
    auto cell = KeywordRowCell::make(320);
    // The count is a number here and a text in the second fill; the cell has to take both.
    cell->fill({{"keyword", "糖尿病"}, {"numrelationfiles", 1234}});
    EXPECT_EQ(findLabelIn<platform::Label>(cell, "文章数")->text(), "1234");
    const Rect count = findLabelIn<platform::Label>(cell, "文章数")->frame();
    // The number ends exactly where 篇文章 begins, and 关联 ends 5 points before the number, so the
    // three labels read as one phrase.
    EXPECT_FLOAT_EQ(count.maxX(), findLabelIn<platform::Label>(cell, "篇文章")->frame().x());
    EXPECT_FLOAT_EQ(findLabelIn<platform::Label>(cell, "关联")->frame().maxX(), count.x() - 5);
    cell->fill({{"keyword", "糖尿病"}, {"numrelationfiles", "1234567"}});
    // count is still the frame from the first fill, so this sets the new place of 关联 against where
    // the shorter number began.
    EXPECT_LT(findLabelIn<platform::Label>(cell, "关联")->frame().x() + 25, count.x())
        << "a longer number moves 关联 left";
}

TEST_F(CollectionScreensTest, CardsFollowTheScreenMode) {
    struct Case {
        // The screen's size in pixels; empty when no particular mode is given, which yields the
        // base sizes of 87 and 80.
        std::optional<Size> mode;
        float row, card;
    };
    for (const Case& c :
         {Case{Size{750, 1334}, 104.4f, 94}, Case{Size{1242, 2208}, 113.1f, 106}, Case{std::nullopt, 87, 80}}) {
        // The mode is passed in, so sizes for other phones can be checked without showing a cell
        // on such a screen. The row heights are the base 87 times 1.2 = 104.4 and times 1.3 =
        // 113.1.
        const auto m = ArchiveTableViewCell::metricsFor(c.mode);
        EXPECT_FLOAT_EQ(ArchiveTableViewCell::rowHeightFor(c.mode), c.row);
        // A card is 80 points scaled, plus the inset above and below. It stays lower than its row
        // in each case, which leaves the gap between cards: 104.4 - 94 = 10.4 in the first.
        EXPECT_FLOAT_EQ(2 * m.inset + 80 * m.scale, c.card);
    }
}

}  // namespace
