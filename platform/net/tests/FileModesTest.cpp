// What the transfers write is owner-only, whatever the process's file-creation mask lets through:
// downloaded files and their folders, the picture cache folder and its pictures.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "platform/net/DownloadQueue.h"
#include "platform/net/ImageLoader.h"

using namespace platform;

namespace {

// Counts outcomes only; the tests look at the files themselves.
class ModeReceiver : public DownloadDelegate {
public:
    void requestFinished(const std::shared_ptr<DownloadRequest>&) override { ++finished; }
    void requestFailed(const std::shared_ptr<DownloadRequest>&, const NetError&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

// Keeps the path of the loaded picture, whose mode is then checked.
class PictureWatcher : public ImageLoaderObserver {
public:
    void imageLoaderDidLoad(const std::string&, const std::string& path) override { loaded = path; }
    void imageLoaderDidFail(const std::string&, const NetError&) override { failed = true; }
    std::string loaded;
    bool failed = false;
};

class FileModesTest : public NetTest {
protected:
    // A common desktop mask: new files 0644 and folders 0755 unless the writer says otherwise.
    void SetUp() override {
        NetTest::SetUp();
        // umask returns the mask it replaces, which TearDown puts back, as the mask belongs to the
        // whole process and would leak into other tests.
        oldMask_ = ::umask(022);
    }
    void TearDown() override {
        // The loader is shared between tests, so its fetches are cancelled before the base class
        // waits for the workers to leave.
        ImageLoader::shared().cancelAll();
        NetTest::TearDown();
        ::umask(oldMask_);
    }
    // Gives the permission bits alone, or 01000 when stat fails. That value lies outside 0777, so
    // a missing file can't match an expected mode.
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 0777) : 01000;
    }

private:
    mode_t oldMask_ = 022;
};

}  // namespace

TEST_F(FileModesTest, DownloadedFilesAndTheirFoldersAreOwnerOnly) {
    struct Case {
        const char* why;
        std::string user;
        bool earlierPart;  // a part an earlier version left open to others, resumed
    } cases[] = {{"a fresh download", "7", false}, {"a resumed part", "8", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string folder = path("MyDownload/" + c.user);
        const std::string destination = folder + "/42.pdf";
        const std::string temporary = destination + ".temp";
        // Sets up the resumed case: the first 1000 bytes of the file, with the mode set explicitly
        // to 0644 so it does not depend on the mask.
        if (c.earlierPart) {
            std::filesystem::create_directories(folder);
            writeFile(temporary, TestServer::fileBody().substr(0, 1000));
            std::filesystem::permissions(temporary, std::filesystem::perms(0644));
        }
        auto queue = DownloadQueue::queue();
        auto receiver = std::make_shared<ModeReceiver>();
        queue->add("42", server.url("/file"), destination, temporary, receiver);
        // Waits for either outcome, so a failed download ends the wait and is caught by the next
        // check.
        ASSERT_TRUE(runUntil([&] { return receiver->finished + receiver->failed > 0; }));
        ASSERT_EQ(receiver->finished, 1);
        EXPECT_EQ(readFile(destination), TestServer::fileBody());
        EXPECT_EQ(modeOf(destination), 0600u);
        // Folder modes are checked just for the fresh case, where the download makes them itself.
        // In the resumed case the test made the user folder, which gets 0755 under the mask 022.
        if (!c.earlierPart) {
            EXPECT_EQ(modeOf(folder), 0700u);
            EXPECT_EQ(modeOf(path("MyDownload")), 0700u);
        }
    }
}

TEST_F(FileModesTest, ThePictureCacheFolderAndItsPicturesAreOwnerOnly) {
    struct Case {
        const char* why;
        bool earlierFolder;  // made open to others by an earlier version
    } cases[] = {{"a new folder", false}, {"an earlier folder", true}};
    // Gives each case its own folder and picture address, such as pictures-0 with mode0.png, so
    // the second picture can't come from the first one's cache entry. It is raised where the
    // address is built, after the folder name has used it.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string folder = path("Caches/pictures-" + std::to_string(n));
        if (c.earlierFolder) {
            std::filesystem::create_directories(folder);
            // Opens the folder to others, so the check below proves that an existing folder is
            // tightened and not just that new ones are made private.
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
        }
        ImageLoader::shared().setCacheDirectory(folder);
        auto watcher = std::make_shared<PictureWatcher>();
        const std::string url = server.url("/image/mode" + std::to_string(n++) + ".png");
        // A false result means the picture was not cached, so the watcher will be told later.
        EXPECT_FALSE(ImageLoader::shared().load(url, watcher));
        ASSERT_TRUE(runUntil([&] { return !watcher->loaded.empty() || watcher->failed; }));
        ASSERT_FALSE(watcher->loaded.empty());
        // The folder must already be private when the watcher hears, before the picture itself is
        // sure to be on the disk.
        EXPECT_EQ(modeOf(folder), 0700u);
        // The picture is on the disk once the writer thread has written it.
        platform::CacheFiles::settleForTesting();
        EXPECT_EQ(modeOf(watcher->loaded), 0600u);
    }
}
