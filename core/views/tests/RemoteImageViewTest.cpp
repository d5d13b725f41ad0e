/*
 * Tests a picture view that shows a placeholder, fetches or finds the picture for its address, and
 * tells a delegate how it went. The pictures come from a local server through the shared
 * ImageLoader and its cache, so the tests can make an answer fail, hang or carry bad bytes. A view
 * placed straight in the window shows a cached picture at once, while one in a table cell has it
 * decoded on another thread first. Several tests hold a server reply, the decode queue or the disk
 * writer, change something meanwhile, and then let go to see that late results do no harm.
 */
#include <filesystem>
#include <optional>

#include "core/data/Services.h"
#include "core/views/RemoteImageView.h"
#include "core/views/tests/PictureServer.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/tests/HostilePictures.h"
#include "platform/ui/tests/PngBytes.h"
#include "stand-in/Server.h"

using namespace platform;
using namespace paperlark;

namespace {

class DelegateStub : public RemoteImageViewDelegate {
public:
    int loaded = 0;
    // The part a list's thumbnail shows, when set.
    std::optional<Rect> part;
    std::optional<Rect> partOfPictureToShow(RemoteImageView&, Size) override { return part; }
    // The error codes in the order they came. All views of a test share this delegate, so a test
    // that loads several pictures clears the list in between.
    std::vector<int> failures;
    void imageViewLoadedImage(RemoteImageView&) override { ++loaded; }
    void imageViewFailedToLoadImage(RemoteImageView&, const NetError& error) override {
        failures.push_back(error.code);
    }
};

class RemoteImageViewTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // A fatal assertion inside servePictures only leaves that function. The macro makes SetUp
        // stop as well, so the lines below don't run without a server.
        ASSERT_NO_FATAL_FAILURE(
            viewstest::servePictures(std::filesystem::path(sandboxRoot()) / "www", "a.png", "b.png", server));
        ImageLoader::shared().setCacheDirectory(Sandbox::caches() + "/images");
        // Pictures only over Wi-Fi, as the settings page sets it; the network is then what decides.
        services::settings()->setLoadImageOn3GWith(true);
        // Two by two pixels of four bytes each make the 16 bytes. The tests compare the pointer,
        // so what matters is that it is this very object.
        placeholder = Image::withPixels(2, 2, std::vector<std::uint8_t>(16, 200));
        delegate = std::make_shared<DelegateStub>();
    }
    void TearDown() override {
        // The order matters: loads are cancelled and hung replies released first, so that the
        // transfer threads can finish. Their last notices are then run on the main loop while the
        // server, the view fixture and the delegate still exist.
        ImageLoader::shared().cancelAll();
        server->releaseHung();
        TransferThreads::waitUntilIdle(20);
        RunLoop::main().runPending();
        server->stop();
        ViewsTest::TearDown();
    }
    // Puts the view straight into the window, without a cell, which is the case where a cached
    // picture shows within setImageURL.
    std::shared_ptr<RemoteImageView> makeView() {
        auto view = RemoteImageView::initWithPlaceholderImage(placeholder, delegate);
        view->setDevice(services::device());
        view->setFrame({0, 0, 80, 100});
        window()->addSubview(view);
        return view;
    }
    // A list's row on show: the view in a table cell's content.
    std::shared_ptr<RemoteImageView> makeRowView() {
        auto view = RemoteImageView::initWithPlaceholderImage(placeholder, delegate);
        view->setDevice(services::device());
        view->setFrame({10, 10, 40, 30});
        // Only the window holds the cell after this returns. Tests reach it as
        // view->superview()->superview(), through the content view.
        auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "row");
        cell->setFrame({0, 0, 320, 60});
        cell->contentView()->addSubview(view);
        window()->addSubview(cell);
        return view;
    }
    std::string url(const std::string& name) const { return server->baseUrl() + "/pics/" + name; }
    bool wait(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 20); }
    // Compares paths, so it is true only when the loader has the picture and the view shows that
    // one. The placeholder, or another row's picture, gives false.
    bool shows(const std::shared_ptr<RemoteImageView>& view, const std::string& name) {
        auto cached = ImageLoader::shared().cachedPath(url(name));
        return view->image() && cached && view->image()->path() == *cached;
    }
    // Fetches a picture into the loader's cache.
    void preload(const std::string& name) {
        auto view = makeView();
        view->setImageURL(url(name));
        ASSERT_TRUE(wait([&] { return shows(view, name); }));
        // The preloading view reported to the same delegate; starting again from 0 lets a test
        // count its own notices alone.
        delegate->loaded = 0;
    }

    // On Wi-Fi pictures may load; on the mobile network they may not.
    static void setPicturesMayLoad(bool may) {
        // Works together with the Wi-Fi-only setting made in SetUp: the setting stays as it is and
        // only the reported network changes.
        Reachability::shared().setStatus(may ? NetworkStatus::ViaWiFi : NetworkStatus::ViaWWAN);
    }
    std::shared_ptr<standin::Server> server;
    std::shared_ptr<const Image> placeholder;
    std::shared_ptr<DelegateStub> delegate;
};

TEST_F(RemoteImageViewTest, AnUncachedPictureShowsThePlaceholderAndASpinnerUntilItArrives) {
    auto view = makeView();
    view->setImageURL(url("a.png"));
    // Still in the same turn of the run loop, before a reply can be handled, so these checks see
    // the waiting state.
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(view->waitingView()->superview(), view);
    EXPECT_TRUE(view->waitingView()->isAnimating());
    // Centred in the 80 by 100 view: (80 - 20) / 2 = 30 and (100 - 20) / 2 = 40.
    EXPECT_EQ(view->waitingView()->frame(), Rect(30, 40, 20, 20));
    EXPECT_EQ(delegate->loaded, 0);

    ASSERT_TRUE(wait([&] { return shows(view, "a.png"); }));
    EXPECT_EQ(delegate->loaded, 1);
    EXPECT_FALSE(view->waitingView()->isAnimating());
    EXPECT_FALSE(view->isHave()) << "a picture that arrived later";
}

TEST_F(RemoteImageViewTest, ACachedPictureShowsAtOnce) {
    preload("a.png");
    auto view = makeView();
    view->setImageURL(url("a.png"));
    // No waiting in between: picture, flag and notice to the delegate must all be there when
    // setImageURL returns.
    EXPECT_TRUE(shows(view, "a.png"));
    EXPECT_TRUE(view->isHave());
    EXPECT_EQ(delegate->loaded, 1);
    EXPECT_FALSE(view->waitingView()->isAnimating());
}

TEST_F(RemoteImageViewTest, WhenPicturesMayNotLoadOnlyTheCacheAnswers) {
    preload("a.png");
    setPicturesMayLoad(false);
    auto cached = makeView();
    cached->setImageURL(url("a.png"));
    EXPECT_TRUE(shows(cached, "a.png"));

    auto other = makeView();
    other->setImageURL(url("b.png"));
    EXPECT_EQ(other->image(), placeholder);
    EXPECT_FALSE(other->waitingView()->isAnimating());
    setPicturesMayLoad(true);  // joining Wi-Fi later changes nothing until the address is set again
    RunLoop::main().runPending();
    EXPECT_EQ(other->image(), placeholder);
    // Shows that the view didn't even ask; a placeholder alone could also mean a request that
    // failed.
    EXPECT_TRUE(server->requestsFor("/pics/b.png").empty());
}

TEST_F(RemoteImageViewTest, AFailedFetchKeepsThePlaceholderAndTellsTheDelegate) {
    server->setFailure("/pics/a.png", "", standin::Failure::serverError());
    auto view = makeView();
    view->setImageURL(url("a.png"));
    // Waits for the failure notice, because the placeholder is there from the start and would
    // prove nothing by itself.
    ASSERT_TRUE(wait([&] { return !delegate->failures.empty(); }));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_FALSE(view->waitingView()->isAnimating());
    EXPECT_EQ(delegate->loaded, 0);
}

TEST_F(RemoteImageViewTest, BytesThatAreNoPictureCountAsAFailure) {
    auto view = makeView();
    view->setImageURL(url("bad.png"));
    ASSERT_TRUE(wait([&] { return !delegate->failures.empty(); }));
    // The fetch itself succeeds here. The error comes from decoding, and it reaches the delegate
    // the same way as a failed fetch.
    EXPECT_EQ(delegate->failures[0], NetError::CannotDecodeContentData);
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(RemoteImageViewTest, HugePicturesAreRefusedAndLargeOnesDecodedAtTheShownSize) {
    // The handler keeps its own copy of the bytes, because it runs later, when the request
    // arrives.
    auto serve = [&](const std::string& name, const std::string& picture) {
        server->handle("/pics/" + name, "",
                       [picture](const standin::Request&) { return standin::Reply::text(picture, 200, "image/png"); });
    };
    int n = 0;
    for (const auto& hostile : hostilepictures::hugeAnnounced()) {
        SCOPED_TRACE(hostile.name);
        // Each picture gets a name of its own, so no address has an earlier answer in the loader.
        const std::string name = "huge" + std::to_string(n++);
        serve(name, hostile.bytes);
        // Without this the wait below would end at once on the failure of the picture before.
        delegate->failures.clear();
        auto view = makeView();
        view->setImageURL(url(name));
        ASSERT_TRUE(wait([&] { return !delegate->failures.empty(); }));
        EXPECT_EQ(delegate->failures[0], NetError::CannotDecodeContentData);
        EXPECT_EQ(view->image(), placeholder);
        view->removeFromSuperview();
    }
    // A large thumbnail within the limits still shows (whole: the list crops it by its size).
    serve("large.png", pngtest::grey(3000, 2000));
    auto view = makeView();
    view->setImageURL(url("large.png"));
    ASSERT_TRUE(wait([&] { return delegate->loaded > 0; }));
    ASSERT_TRUE(view->image());
    // The picture reports its full width although the view is only 80 points wide.
    EXPECT_EQ(view->image()->pixelWidth(), 3000);
}

TEST_F(RemoteImageViewTest, AReusedViewTakesOnlyTheNoticeForItsCurrentAddress) {
    server->setFailure("/pics/a.png", "", standin::Failure::hang());
    auto view = makeView();
    view->setImageURL(url("a.png"));
    // Changes the address only once the server really holds the first request; otherwise the late
    // answer this test is about might never come.
    ASSERT_TRUE(wait([&] { return server->hungCount() == 1; }));
    view->setImageURL(url("b.png"));  // the cell now shows another row
    ASSERT_TRUE(wait([&] { return shows(view, "b.png"); }));
    server->releaseHung();
    // Waits until the first load is over and then runs what it left on the main loop. Only after
    // that does the picture of b.png prove that the late notice was ignored, and a count of 1 that
    // it wasn't passed on.
    ASSERT_TRUE(wait([&] { return !ImageLoader::shared().isLoading(url("a.png")); }));
    RunLoop::main().runPending();
    EXPECT_TRUE(shows(view, "b.png"));
    EXPECT_EQ(delegate->loaded, 1);
}

TEST_F(RemoteImageViewTest, ARowsPictureIsDecodedAwayFromTheMainThreadAndShowsWhenItArrives) {
    struct Case {
        const char* name;
        std::optional<Rect> part;  // named by the delegate, as a list's thumbnail does
    };
    for (const Case& c : {Case{"whole", std::nullopt}, Case{"part", Rect(2, 2, 20, 15)}}) {
        SCOPED_TRACE(c.name);
        // In the second round the picture is already cached, and the call serves to set the
        // delegate's count back to 0.
        preload("a.png");
        delegate->part = c.part;
        // The counter belongs to the calling thread, here the main one. If it is unchanged after
        // the picture shows, the decoding was done elsewhere.
        const std::size_t decodedHere = picturesDecodedOnThisThread();
        auto view = makeRowView();
        view->setImageURL(url("a.png"));
        EXPECT_EQ(view->image(), placeholder) << "shown once decoded";
        EXPECT_FALSE(view->waitingView()->isAnimating());
        EXPECT_EQ(delegate->loaded, 0);
        waitForPictures();
        ASSERT_NE(view->image(), placeholder);
        EXPECT_TRUE(view->image()->preparedArgb()) << "drawing it decodes nothing more";
        EXPECT_EQ(picturesDecodedOnThisThread(), decodedHere) << "decoded on the main thread";
        EXPECT_EQ(delegate->loaded, 1);
        EXPECT_TRUE(view->isHave());
        // A cut-out part is not checked against the cached file's path; for it, a new and prepared
        // picture is enough.
        if (!c.part) {
            EXPECT_TRUE(shows(view, "a.png"));
        }
        view->superview()->superview()->removeFromSuperview();
    }
}

// A picture that has just arrived goes to the disk on the writer thread. Until the writer has put it
// there, it shows all the same: in the view that asked for it, at once in another view asking for it
// right after (a page's picture), and in a list's row that measures it to cut out the part it shows and
// decodes it away from the main thread; all from memory, without fetching it again and without the main
// thread waiting for the disk.
TEST_F(RemoteImageViewTest, APictureJustArrivedShowsFromMemoryUntilItIsOnTheDisk) {
    // Holds the disk writer for as long as it lives. The destructor lets go even when a failed
    // ASSERT leaves the test early, so later tests aren't stuck with a held writer.
    struct HeldWriter {
        HeldWriter() { CacheFiles::holdWritesForTesting(true); }
        ~HeldWriter() { CacheFiles::holdWritesForTesting(false); }
    };
    const auto flushes = Sandbox::flushesOnMainThread();
    // The place where the file will be, known before it exists. The checks below need it to show
    // that the file is missing while shows() already succeeds.
    const std::string stored = ImageLoader::shared().cachePathFor(url("a.png"));
    {
        HeldWriter held;
        auto view = makeView();
        view->setImageURL(url("a.png"));
        ASSERT_TRUE(wait([&] { return shows(view, "a.png"); }));
        EXPECT_EQ(delegate->loaded, 1);
        EXPECT_FALSE(std::filesystem::exists(stored)) << "written before the writer was let go";

        auto again = makeView();
        again->setImageURL(url("a.png"));
        EXPECT_TRUE(shows(again, "a.png"));
        EXPECT_TRUE(again->isHave());
        EXPECT_FALSE(again->waitingView()->isAnimating());

        // Naming a part makes the row measure the picture before cutting it, which must work
        // without the file on disk.
        delegate->part = Rect(2, 2, 20, 15);
        auto row = makeRowView();
        row->setImageURL(url("a.png"));
        waitForPictures();
        ASSERT_NE(row->image(), placeholder);
        EXPECT_TRUE(row->isHave());
        EXPECT_TRUE(delegate->failures.empty());

        // Three views have shown the picture by now, and one request was enough for all of them.
        EXPECT_EQ(server->requestsFor("/pics/a.png").size(), 1u);
        EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes) << "the main thread waited for the disk";
        EXPECT_FALSE(std::filesystem::exists(stored));
    }
    // The block has ended and let the writer go; this waits until the file has been put in place.
    CacheFiles::settleForTesting();
    EXPECT_TRUE(std::filesystem::is_regular_file(stored));
    // A PNG file starts with one byte that is no letter, followed by PNG, hence the offset of 1.
    EXPECT_EQ(Sandbox::readFile(stored).value_or("").substr(1, 3), "PNG");
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes);
}

TEST_F(RemoteImageViewTest, ARowReusedOrGoneBeforeItsPictureIsDecodedNeverShowsIt) {
    preload("a.png");
    preload("b.png");
    auto& queue = ImageDecodeQueue::shared();
    // Nothing between this and the release below can leave the test early, since only EXPECT is
    // used there; the shared queue is not left held.
    queue.setHeld(true);  // a machine too busy to decode at once
    auto view = makeRowView();
    view->setImageURL(url("a.png"));
    EXPECT_EQ(queue.pendingCount(), 1u);
    view->setImageURL(url("b.png"));  // the cell now shows another row
    EXPECT_EQ(queue.pendingCount(), 1u) << "the former row's decoding is dropped";
    auto gone = makeRowView();
    gone->setImageURL(url("a.png"));
    // One entry for the first row's b.png and one for this new row.
    EXPECT_EQ(queue.pendingCount(), 2u);
    gone->superview()->superview()->removeFromSuperview();
    EXPECT_EQ(queue.pendingCount(), 1u) << "nothing is decoded for a row out of view";
    // The cell has left the window and the test drops its own reference next. If the view is then
    // gone, neither the queue nor the loader was keeping it alive.
    std::weak_ptr<RemoteImageView> weakGone = gone;
    gone.reset();
    EXPECT_TRUE(weakGone.expired());

    queue.setHeld(false);
    waitForPictures();
    EXPECT_TRUE(shows(view, "b.png"));
    // Of the three addresses set, only the last one of the row still on show is reported.
    EXPECT_EQ(delegate->loaded, 1);
    RunLoop::main().runPending();
    EXPECT_TRUE(shows(view, "b.png"));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(RemoteImageViewTest, ARowOutOfViewDecodesItsPictureWhenItShowsAgain) {
    preload("a.png");
    auto view = makeRowView();
    // Keeps the cell alive while it is off the window, as a table does with a cell waiting for
    // reuse.
    auto cell = view->superview()->superview();
    cell->removeFromSuperview();  // waiting to be reused
    view->setImageURL(url("a.png"));
    // Off the window the address is only remembered and no decoding is queued. Putting the cell
    // back is what starts it, without setting the address again.
    EXPECT_EQ(ImageDecodeQueue::shared().pendingCount(), 0u);
    waitForPictures();
    EXPECT_EQ(view->image(), placeholder);
    window()->addSubview(cell);
    EXPECT_EQ(ImageDecodeQueue::shared().pendingCount(), 1u);
    waitForPictures();
    EXPECT_TRUE(shows(view, "a.png"));
}

TEST_F(RemoteImageViewTest, NoAddressShowsThePlaceholderAndStopsListening) {
    auto view = makeView();
    view->setImageURL(url("a.png"));
    // Comes while the fetch is still under way, so the view has to give up the old address as well
    // as go back to the placeholder.
    view->setImageURL("");
    EXPECT_EQ(view->imageURL(), "");
    EXPECT_EQ(view->image(), placeholder);
    // Waits until the loader is done with the old address, so that a late notice has had its
    // chance before the last checks.
    ASSERT_TRUE(wait([&] { return !ImageLoader::shared().isLoading(url("a.png")); }));
    RunLoop::main().runPending();
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(delegate->loaded, 0);
}

}  // namespace
