/*
 * Runs URLCache against a local server and counts the requests that reach it, which shows whether
 * an answer came from memory, from a file or from the network. The cache keeps three layers apart:
 * responses in memory, files in the caches folder, and an index that maps an address to its file
 * and type. The index reaches the disk through saveInfo, so a new cache object finds older files
 * only after that call. Addresses with a vPage parameter are fetched again while the network is
 * up.
 */
#include "core/data/URLCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/net/URLConnection.h"
#include "platform/testing/TempFolder.h"
#include "stand-in/Server.h"

namespace paperlark {
namespace {

using platform::Sandbox;
using platform::URLRequest;

class URLCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        ASSERT_TRUE(temp);
        folder = temp.path();
        server = standin::Server::create(folder);
        for (const char* path : {"/page.html", "/list.html"}) {
            server->handle(path, "", [this](const standin::Request&) {
                // Counted in the server's handler, which may run on another thread than the test,
                // hence the atomic. Both pages share the one counter.
                ++fetches;
                return standin::Reply::text("<p>正文</p>", 200, "text/html;charset=UTF-8");
            });
        }
        ASSERT_GT(server->start(), 0);
        base = "http://127.0.0.1:" + std::to_string(server->port());
        // A stop() that overtakes the listener's start hangs; make sure it listens first.
        ASSERT_FALSE(platform::URLConnection::sendSynchronous(URLRequest::requestWithURL(base + "/ready", 10)).error);
    }
    void TearDown() override {
        // The handlers capture this fixture, so the server has to stop before the members they use
        // are destroyed.
        server->stop();
        // The network status is shared by the whole process; without the reset a test that went
        // offline would change how the next one treats paged addresses.
        platform::Reachability::shared().reset();
    }
    // The device's network, as the application hears it.
    void setOnline(bool value) {
        platform::Reachability::shared().setStatus(value ? platform::NetworkStatus::ViaWiFi
                                                         : platform::NetworkStatus::NotReachable);
    }
    URLRequest get(const std::string& path) const { return URLRequest::requestWithURL(base + path, 10); }

    TempSandbox sandbox;
    platform::TempFolder temp{"paperlark-urlcache"};
    std::string folder;
    std::shared_ptr<standin::Server> server;
    std::string base;
    std::atomic<int> fetches{0};
};

TEST_F(URLCacheTest, SecondLookupIsServedFromMemory) {
    auto cache = URLCache::initWithMemoryCapacity(1048576, 0, "");
    const auto first = cache->cachedResponseForRequest(get("/page.html"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, "<p>正文</p>");
    // The type is kept without its parameter: the server sends "text/html;charset=UTF-8" and the
    // cache reports "text/html".
    EXPECT_EQ(first->mimeType, "text/html");
    const auto second = cache->cachedResponseForRequest(get("/page.html"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(fetches, 1);
    const auto entry = cache->responsesInfo()[base + "/page.html"];
    EXPECT_EQ(entry["filename"], URLCache::fileNameFor(base + "/page.html"));
    EXPECT_EQ(entry["filename"].get<std::string>().size(), 40u);
    // The file is written to the caches folder although the cache was made with a disk capacity of
    // 0 and an empty path.
    EXPECT_TRUE(Sandbox::fileExists(Sandbox::caches() + "/" + entry["filename"].get<std::string>()));
}

TEST_F(URLCacheTest, PagedAddressesAreFetchedAfreshOnlyWhileOnline) {
    setOnline(true);
    auto cache = URLCache::init();
    ASSERT_TRUE(cache->cachedResponseForRequest(get("/list.html?vPage=2")));
    ASSERT_TRUE(cache->cachedResponseForRequest(get("/list.html?vPage=2")));
    // Same address twice while online gives two fetches: the copy from the first lookup is stored
    // but not used to answer the second.
    EXPECT_EQ(fetches, 2);
    setOnline(false);
    ASSERT_TRUE(cache->cachedResponseForRequest(get("/list.html?vPage=2")));
    // Offline the count stays at 2, so the stored copy answered instead of a failed request.
    EXPECT_EQ(fetches, 2);
    // A new object (a new run) finds the copy on disk through the saved index.
    cache->saveInfo();
    // This object starts with nothing in memory and the network is still down, so both the body
    // and the type must come from the file and the saved index.
    auto next = URLCache::init();
    const auto fromDisk = next->cachedResponseForRequest(get("/list.html?vPage=2"));
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->data, "<p>正文</p>");
    EXPECT_EQ(fromDisk->mimeType, "text/html");
    EXPECT_EQ(fetches, 2);
}

TEST_F(URLCacheTest, PostAndOtherSchemesAreNotThisCachesBusiness) {
    auto cache = URLCache::init();
    auto post = get("/page.html");
    post.method = "POST";
    // A request the cache declines gives no response and causes no fetch, although the server does
    // handle this path.
    EXPECT_FALSE(cache->cachedResponseForRequest(post));
    EXPECT_FALSE(cache->cachedResponseForRequest(URLRequest::requestWithURL("file:///etc/passwd")));
    EXPECT_EQ(fetches, 0);
}

TEST_F(URLCacheTest, FailedFetchGivesNothingEvenWithAnOlderCopy) {
    auto cache = URLCache::init();
    ASSERT_TRUE(cache->cachedResponseForRequest(get("/list.html?vPage=1")));
    server->setFailure("/list.html", "", standin::Failure::serverError());
    server->setFailure("/list.html", "", standin::Failure::drop());
    // The address is paged, so this lookup goes to the network again. When that fails the caller
    // gets nothing; the copy from the first lookup is not offered in its place.
    EXPECT_FALSE(cache->cachedResponseForRequest(get("/list.html?vPage=1")));
}

TEST_F(URLCacheTest, ClearingKeepsIndexAndFiles) {
    auto cache = URLCache::init();
    ASSERT_TRUE(cache->cachedResponseForRequest(get("/page.html")));
    cache->removeAllCachedResponses();
    // Clearing empties the memory layer only. The next lookup brings the response back from its
    // file, which is why the fetch count stays at 1.
    EXPECT_EQ(cache->cachedResponseCount(), 0u);
    ASSERT_TRUE(cache->cachedResponseForRequest(get("/page.html")));  // from the file
    EXPECT_EQ(fetches, 1);
    cache->removeCachedResponseForRequest(get("/page.html"));
    // The lookup above put the response back into memory, so removing that single request brings
    // the count to 0 again.
    EXPECT_EQ(cache->cachedResponseCount(), 0u);
}

TEST_F(URLCacheTest, SaveInfoWritesOnlyAnIndexWithEntries) {
    ASSERT_TRUE(Sandbox::writeFileAtomic(URLCache::indexPath(), "old index"));
    auto cache = URLCache::init();  // the damaged index starts empty
    EXPECT_TRUE(cache->responsesInfo().empty());
    cache->saveInfo();
    // Nothing was cached, so saveInfo leaves the file as it is, even though its content could not
    // be read as an index.
    EXPECT_EQ(*Sandbox::readFile(URLCache::indexPath()), "old index");
}

TEST_F(URLCacheTest, IndexEntriesCannotPointOutsideTheirFile) {
    const std::string address = base + "/page.html";
    ASSERT_TRUE(platform::PropertyList::write(
        URLCache::indexPath(),
        platform::Json{{address, {{"filename", "../../Documents/secret"}, {"MIMEType", "text/plain"}}}}));
    auto cache = URLCache::init();
    // The entry for this address names a file outside the caches folder. It must not be followed:
    // the page is fetched from the server instead, which the body and the single fetch confirm.
    const auto response = cache->cachedResponseForRequest(get("/page.html"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->data, "<p>正文</p>");
    EXPECT_EQ(fetches, 1);
}

}  // namespace
}  // namespace paperlark
