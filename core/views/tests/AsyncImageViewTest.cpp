/*
 * Runs AsyncImageView against a local server and a picture cache kept in a map. SetUp serves two
 * pictures and installs a cache provider that logs the keys it is asked for. A test loads an
 * address, checks what shows before the reply, waits with fetched() until the connection is gone
 * and checks again. Pictures are told apart by their pixel sizes alone, so arrow.png and tip.png
 * must differ in size.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/views/AsyncImageView.h"
#include "core/views/tests/PictureServer.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/HostilePictures.h"
#include "platform/ui/tests/PngBytes.h"
#include "stand-in/Server.h"

using namespace platform;
using namespace paperlark;

namespace {

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps line-end bytes as they are, so the bytes match the served file. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AsyncImageViewTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        std::filesystem::path www = std::filesystem::path(sandboxRoot()) / "www";
        // A fatal failure inside the helper would only end the helper; the macro ends SetUp too,
        // before the pictures are read.
        ASSERT_NO_FATAL_FAILURE(viewstest::servePictures(www, "arrow.png", "tip.png", server));
        for (const char* name : {"arrow.png", "tip.png"}) bytes[name] = readFile(www / "pics" / name);
        // The provider reads the map at the time of the call, so a test can fill or clear the
        // cache between loads. The key is logged before the lookup, misses included.
        display().setPictureCacheProvider([this](const std::string& key) -> std::optional<std::string> {
            lookedUp.push_back(key);
            auto it = pictureCache.find(key);
            if (it == pictureCache.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override {
        // The order matters: the view goes first, then held requests are let go so the transfer
        // threads can finish, and work they left on the main loop runs while the fixture still
        // exists. Only then does the server stop.
        view.reset();
        server->releaseHung();
        TransferThreads::waitUntilIdle(20);
        RunLoop::main().runPending();
        server->stop();
        ViewsTest::TearDown();
    }
    std::string url(const std::string& name) const { return server->baseUrl() + "/pics/" + name; }
    std::string key(const std::string& name) const { return AsyncImageView::cacheKeyForURL(url(name)); }
    void makeView() {
        // The view does not keep this frame: it takes 200 x 200 at the origin, which the sizes in
        // the tests rest on.
        view = AsyncImageView::initWithFrame(*context, {10, 10, 50, 50});
        window()->addSubview(view);
    }
    // The pixel size of the picture shown, {0, 0} for none.
    std::pair<int, int> shownPixels() const {
        auto shown = view->imageView();
        if (!shown || !shown->image()) return {0, 0};
        return {shown->image()->pixelWidth(), shown->image()->pixelHeight()};
    }
    std::pair<int, int> pixelsOf(const std::string& name) {
        // Only for names SetUp has read, since operator[] would add an empty entry for another
        // name.
        auto picture = Image::imageWithData(bytes[name]);
        return {picture->pixelWidth(), picture->pixelHeight()};
    }
    bool fetched() {
        // True once no connection is left, after a failure as well as a success, so the tests
        // still have to check what is shown.
        return runUntil([&] { return !view->connection(); }, 20);
    }

    std::shared_ptr<standin::Server> server;
    std::shared_ptr<AsyncImageView> view;
    std::map<std::string, std::string> bytes;
    std::map<std::string, std::string> pictureCache;
    std::vector<std::string> lookedUp;
};

// Scheme, user, port, query and fragment are left out of the key. In the last case the only slash
// after the host is inside the query, so the host has to end at the question mark.
TEST(AsyncImageViewKeyTest, TheKeyIsTheHostFollowedByThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/pics/a.png?size=2#top", "127.0.0.1/pics/a.png"},
        {"https://img.example.org/a/b.jpg", "img.example.org/a/b.jpg"},
        {"http://user@host.example.org:81/c.png", "host.example.org/c.png"},
        {"http://host.example.org", "host.example.org"},
        {"http://host.example.org?x=/y", "host.example.org"},
    };
    for (auto [url, key] : cases) EXPECT_EQ(AsyncImageView::cacheKeyForURL(url), key) << url;
}

TEST_F(AsyncImageViewTest, TakesItsOwnFrameAndIgnoresAnEmptyAddress) {
    makeView();
    EXPECT_EQ(view->frame(), Rect(0, 0, 200, 200));
    view->loadImageFromURL("");
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_FALSE(view->connection());
    // No lookup was logged, so an empty address is dropped before the cache is asked.
    EXPECT_TRUE(lookedUp.empty());
}

TEST_F(AsyncImageViewTest, AnUncachedPictureWaitsWithASpinnerThenFadesIn) {
    makeView();
    view->loadImageFromURL(url("arrow.png"));
    EXPECT_EQ(lookedUp, std::vector<std::string>{key("arrow.png")});
    EXPECT_FALSE(view->hasCatch());
    ASSERT_TRUE(view->waitingView());
    // Centred in the 200-point view: (200 - 20) / 2 = 90.
    EXPECT_EQ(view->waitingView()->frame(), Rect(90, 90, 20, 20));
    EXPECT_TRUE(view->waitingView()->isAnimating());
    EXPECT_EQ(view->connection()->request().cachePolicy, URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_DOUBLE_EQ(view->connection()->request().timeoutSeconds, 30);

    ASSERT_TRUE(fetched());
    EXPECT_EQ(shownPixels(), pixelsOf("arrow.png"));
    EXPECT_EQ(view->subviews().size(), 1u) << "the spinner is dropped";
    EXPECT_FALSE(view->waitingView());
    auto shown = view->imageView();
    EXPECT_EQ(shown->frame(), view->bounds());
    EXPECT_EQ(shown->contentMode(), ContentMode::ScaleToFill);
    EXPECT_FLOAT_EQ(shown->alpha(), 1) << "the model value is set at once";
    EXPECT_EQ(server->requestsFor("/pics/arrow.png").size(), 1u);
    EXPECT_TRUE(pictureCache.empty()) << "fetched bytes are not cached";
}

TEST_F(AsyncImageViewTest, ACachedCopyShowsAtOnceAndTheFetchedOneReplacesIt) {
    // The bytes of tip.png are filed under arrow.png's key, so the cached copy and the fetched
    // picture can be told apart.
    pictureCache[key("arrow.png")] = bytes["tip.png"];
    makeView();
    view->loadImageFromURL(url("arrow.png"));
    EXPECT_TRUE(view->flag());
    EXPECT_TRUE(view->hasCatch());
    EXPECT_EQ(shownPixels(), pixelsOf("tip.png"));
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_FALSE(view->waitingView());
    ASSERT_TRUE(view->connection()) << "the address is fetched all the same";

    ASSERT_TRUE(fetched());
    EXPECT_EQ(shownPixels(), pixelsOf("arrow.png"));
    EXPECT_EQ(view->subviews().size(), 1u);
}

TEST_F(AsyncImageViewTest, WithoutWaitingNoSpinnerIsShown) {
    makeView();
    view->setNoWaiting(true);
    view->loadImageFromURL(url("tip.png"));
    EXPECT_FALSE(view->waitingView());
    // With nothing cached and no spinner the view stays empty until the reply.
    EXPECT_TRUE(view->subviews().empty());
    ASSERT_TRUE(fetched());
    EXPECT_EQ(shownPixels(), pixelsOf("tip.png"));
}

// One way for a load to fail: name becomes the test's suffix, file is what is asked for, and
// serverError makes the server fail that path.
struct FailureCase {
    const char* name;
    const char* file;
    bool serverError;
};

class AsyncImageViewFailureTest : public AsyncImageViewTest, public ::testing::WithParamInterface<FailureCase> {};

// Each case loads twice: first with a cached copy, which must outlast the failure, then with the
// cache emptied, so that a spinner appears over the picture still shown and has to go again.
TEST_P(AsyncImageViewFailureTest, KeepsWhatIsShownAndDropsTheSpinner) {
    const auto& c = GetParam();
    if (c.serverError) server->setFailure(std::string("/pics/") + c.file, "", standin::Failure::serverError());
    pictureCache[key(c.file)] = bytes["tip.png"];
    makeView();
    view->loadImageFromURL(url(c.file));
    ASSERT_EQ(shownPixels(), pixelsOf("tip.png"));
    ASSERT_TRUE(fetched());
    EXPECT_EQ(shownPixels(), pixelsOf("tip.png"));
    EXPECT_EQ(view->subviews().size(), 1u);

    pictureCache.clear();
    view->loadImageFromURL(url(c.file));
    ASSERT_TRUE(view->waitingView() && view->waitingView()->isAnimating());
    ASSERT_TRUE(fetched());
    EXPECT_FALSE(view->waitingView());
    EXPECT_EQ(shownPixels(), pixelsOf("tip.png")) << "the earlier picture stays";
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncImageViewFailureTest,
                         ::testing::Values(FailureCase{"ServerError", "arrow.png", true},
                                           FailureCase{"NotAPicture", "bad.png", false},
                                           FailureCase{"Missing", "none.png", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsyncImageViewTest, HugePicturesAreRefusedAndLargeOnesDecodedAtTheShownSize) {
    auto serve = [&](const std::string& name, const std::string& picture) {
        // The handler keeps its own copy of the bytes, as it runs after serve has returned.
        server->handle("/pics/" + name, "",
                       [picture](const standin::Request&) { return standin::Reply::text(picture, 200, "image/png"); });
    };
    int n = 0;
    for (const auto& hostile : hostilepictures::hugeAnnounced()) {
        SCOPED_TRACE(hostile.name);
        const std::string name = "huge" + std::to_string(n++);
        serve(name, hostile.bytes);
        // A new view for each picture, so nothing shown earlier can affect the check for {0, 0},
        // which means no picture.
        makeView();
        view->loadImageFromURL(url(name));
        ASSERT_TRUE(fetched());
        EXPECT_EQ(shownPixels(), (std::pair<int, int>{0, 0}));
        EXPECT_FALSE(view->waitingView());
    }
    // A large picture within the limits shows, decoded no larger than the view at the screen's scale.
    serve("large.png", pngtest::grey(3000, 2000));
    makeView();
    view->loadImageFromURL(url("large.png"));
    ASSERT_TRUE(fetched());
    const auto [width, height] = shownPixels();
    const float scale = std::max(1.f, Screen::main().scale());
    // Checked first because {0, 0}, no picture at all, would pass the upper limits below.
    EXPECT_GT(width, 0);
    // At a scale of 2 the 200-point view allows at most 400 x 400 pixels of the 3000 x 2000
    // picture.
    EXPECT_LE(width, int(std::ceil(view->bounds().width() * scale)));
    EXPECT_LE(height, int(std::ceil(view->bounds().height() * scale)));
    EXPECT_LT(width, 3000);
}

TEST_F(AsyncImageViewTest, ADeadServerDropsTheSpinnerAndTheRequest) {
    makeView();
    // The address is taken while the server runs; after the stop nothing answers there, unlike the
    // failures above, where a reply comes.
    std::string address = url("arrow.png");
    server->stop();
    view->loadImageFromURL(address);
    ASSERT_TRUE(fetched());
    EXPECT_FALSE(view->waitingView());
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(AsyncImageViewTest, ANewAddressSupersedesALoadStillRunning) {
    server->setFailure("/pics/arrow.png", "", standin::Failure::hang());
    makeView();
    view->loadImageFromURL(url("arrow.png"));
    // Waits until the server holds the first request, so the second load really overtakes a
    // running one.
    ASSERT_TRUE(runUntil([&] { return server->hungCount() == 1; }, 20));
    view->loadImageFromURL(url("tip.png"));
    ASSERT_TRUE(fetched());
    EXPECT_EQ(shownPixels(), pixelsOf("tip.png"));
    // The held request is let go only after tip.png shows; whatever still comes of it must not
    // replace the newer picture.
    server->releaseHung();
    TransferThreads::waitUntilIdle(20);
    settle();
    EXPECT_EQ(shownPixels(), pixelsOf("tip.png"));
}

}  // namespace
