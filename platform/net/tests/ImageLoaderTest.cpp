/*
 * Checks how the shared image loader fetches, caches and reports pictures, using a loopback server
 * and a scratch cache folder. A load returns the cached path at once or nothing, in which case the
 * observer hears later through the main loop. Fetched pictures are readable before the writer
 * thread has put them on the disk, so tests settle that thread before reading the disk directly.
 * Since one loader serves all these tests, the fixture points it at a new folder and cancels its
 * fetches at the end.
 */
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ImageLoader.h"

using namespace platform;

namespace {

// Collects notices in lists, so one delivered twice is seen as a second element.
class Watcher : public ImageLoaderObserver {
public:
    void imageLoaderDidLoad(const std::string& url, const std::string& path) override { loaded.push_back(path); }
    void imageLoaderDidFail(const std::string& url, const NetError& error) override { failed.push_back(error.code); }
    bool heard() const { return !loaded.empty() || !failed.empty(); }

    std::vector<std::string> loaded;
    std::vector<int> failed;
};

class ImageLoaderTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        loader().setCacheDirectory(path("Caches/images"));
    }
    void TearDown() override {
        // Comes before the base teardown, which waits for the workers to leave.
        loader().cancelAll();
        NetTest::TearDown();
    }
    static ImageLoader& loader() { return ImageLoader::shared(); }
};

}  // namespace

TEST_F(ImageLoaderTest, TwoObserversShareOneFetchAndTheCacheAnswersAfterwards) {
    std::string url = server.url("/image/cover.png");
    EXPECT_FALSE(loader().cachedPath(url));
    auto a = std::make_shared<Watcher>();
    auto b = std::make_shared<Watcher>();
    // Both loads are made before the loop runs, so the second joins a fetch still under way and
    // the server sees one request.
    EXPECT_FALSE(loader().load(url, a));
    EXPECT_FALSE(loader().load(url, b));
    EXPECT_FALSE(a->heard());
    ASSERT_TRUE(runUntil([&] { return a->heard() && b->heard(); }));

    EXPECT_EQ(server.hits("/image/cover.png"), 1);
    ASSERT_EQ(a->loaded.size(), 1u);
    EXPECT_EQ(a->loaded, b->loaded);
    // Sandbox::readFile also finds bytes still waiting for the writer, whereas the fixture's
    // readFile below sees the disk alone and so needs the settling first.
    EXPECT_EQ(Sandbox::readFile(a->loaded[0]), "PNG:cover");
    CacheFiles::settleForTesting();
    EXPECT_EQ(readFile(a->loaded[0]), "PNG:cover") << "on the disk once the writer is done";
    auto name = std::filesystem::path(a->loaded[0]).filename().string();
    // The cache name is 32 lowercase hex digits, so no character of the address, such as a slash,
    // ends up in the file name.
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);

    EXPECT_EQ(loader().cachedPath(url), a->loaded[0]);
    auto c = std::make_shared<Watcher>();
    // On a cache hit the returned path is the whole answer: the observer gets no notice, so a
    // caller has to use the return value.
    EXPECT_EQ(loader().load(url, c), a->loaded[0]);
    RunLoop::main().runPending();
    EXPECT_FALSE(c->heard());
    EXPECT_EQ(server.hits("/image/cover.png"), 1);
    EXPECT_FALSE(loader().cachedPath(server.url("/image/other.png")));
}

// A picture fetched is handed to the writer thread: the main thread never waits for the disk. While the
// writer is held, the picture is not on the disk, yet its observers read it at its path (from memory),
// the cache answers for it and a new request of it takes it at once without fetching it again; once the
// writer is let go, the disk holds it, owner-only.
TEST_F(ImageLoaderTest, APictureFetchedIsReadFromMemoryUntilTheWriterHasWrittenIt) {
    const std::string url = server.url("/image/cover.png");
    const auto flushes = Sandbox::flushesOnMainThread();
    // Lets the writer go when the scope ends, including when a failed ASSERT returns early;
    // otherwise the hold would last into the teardown, which settles the writer.
    struct Held {
        Held() { CacheFiles::holdWritesForTesting(true); }
        ~Held() { CacheFiles::holdWritesForTesting(false); }
    };
    // Declared outside the block because the disk is checked after the hold ends; it hides the
    // fixture's path() in this test.
    std::string path;
    {
        Held held;
        auto first = std::make_shared<Watcher>();
        EXPECT_FALSE(loader().load(url, first));
        ASSERT_TRUE(runUntil([&] { return first->heard(); }));
        ASSERT_EQ(first->loaded.size(), 1u);
        path = first->loaded[0];
        EXPECT_FALSE(std::filesystem::exists(path)) << "written on the main thread";
        // The count is compared with its value at the start, so flushes made by earlier tests do
        // not matter.
        EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes);
        EXPECT_EQ(Sandbox::readFile(path), "PNG:cover");
        EXPECT_EQ(loader().cachedPath(url), path);
        auto again = std::make_shared<Watcher>();
        EXPECT_EQ(loader().load(url, again), path);
        EXPECT_FALSE(loader().isLoading(url));
        EXPECT_EQ(server.hits("/image/cover.png"), 1);
    }
    CacheFiles::settleForTesting();
    EXPECT_EQ(readFile(path), "PNG:cover");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes);
}

TEST_F(ImageLoaderTest, DestroyedOrRemovedObserversHearNothing) {
    std::string url = server.url("/image/thumb.png");
    auto gone = std::make_shared<Watcher>();
    auto removed = std::make_shared<Watcher>();
    auto stays = std::make_shared<Watcher>();
    std::weak_ptr<Watcher> goneWeak = gone;
    loader().load(url, gone);
    loader().load(url, removed);
    loader().load(url, stays);
    // Drops the last strong reference while the fetch is pending; the expired weak pointer below
    // shows that the loader did not keep the observer alive.
    gone.reset();
    loader().removeObserver(removed, url);
    ASSERT_TRUE(runUntil([&] { return stays->heard(); }));
    EXPECT_TRUE(goneWeak.expired());
    EXPECT_FALSE(removed->heard());
    // Losing two of its three observers must not stop the fetch for the one that stays.
    EXPECT_EQ(stays->loaded.size(), 1u);
}

TEST_F(ImageLoaderTest, FailedFetchIsReportedAndNothingIsCached) {
    auto watcher = std::make_shared<Watcher>();
    // Covers an error status, a dropped connection and a scheme that is not fetched. The explicit
    // std::string gives all three elements one type, which the braced list needs.
    for (std::string url : {server.url("/error500"), server.url("/drop"), std::string("file:///etc/hostname")}) {
        SCOPED_TRACE(url);
        // The watcher is reused, so heard() would be true at once if the previous failure were
        // still listed.
        watcher->failed.clear();
        EXPECT_FALSE(loader().load(url, watcher));
        ASSERT_TRUE(runUntil([&] { return watcher->heard(); }));
        EXPECT_EQ(watcher->failed.size(), 1u);
        EXPECT_TRUE(watcher->loaded.empty());
        EXPECT_FALSE(loader().cachedPath(url));
    }
}

TEST_F(ImageLoaderTest, CancelStopsTheFetchWithoutNotices) {
    std::string url = server.url("/slow");
    auto watcher = std::make_shared<Watcher>();
    loader().load(url, watcher);
    EXPECT_TRUE(loader().isLoading(url));
    // The request has reached the server, so the cancel stops a running fetch and not one that has
    // yet to start.
    ASSERT_TRUE(runUntil([&] { return server.hits("/slow") == 1; }));
    loader().cancel(url);
    EXPECT_FALSE(loader().isLoading(url));
    // Lets the held answer go after the cancel; waiting for the workers and moving the virtual
    // clock on then gives a stray notice every chance to appear.
    server.releaseSlow();
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().advance(100);
    EXPECT_FALSE(watcher->heard());
    EXPECT_FALSE(loader().cachedPath(url));
}
