#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Image.h"

namespace platform {
namespace {

class PhotoAlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-album-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        Sandbox::setRoot(root_);
        PhotoAlbum::shared().reset();
        ShareMenu::shared().reset();
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::string root_;
};

TEST_F(PhotoAlbumTest, SavesNumberedOwnerOnlyPicturesInTheSandboxAndAnswersOnTheLoop) {
    auto image = Image::withPixels(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200));
    std::vector<std::string> answers;
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { answers.push_back(error); });
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { answers.push_back(error); });
    EXPECT_TRUE(answers.empty());  // not before the loop turns
    RunLoop::main().runPending();
    EXPECT_EQ(answers, (std::vector<std::string>{"", ""}));
    const auto saved = PhotoAlbum::shared().saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], root_ + "/Pictures/IMG_0001.png");
    EXPECT_EQ(saved[1], root_ + "/Pictures/IMG_0002.png");
    auto back = Image::imageWithContentsOfFile(saved[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 3);
    struct stat info {};
    ASSERT_EQ(::stat(saved[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PhotoAlbumTest, AFolderThatCannotBeMadeOrNoPictureReportsAnError) {
    std::vector<std::string> answers;
    PhotoAlbum::shared().saveImage(nullptr, [&](const std::string& error) { answers.push_back(error); });
    PhotoAlbum::shared().setFolder("/proc/no-such-album");
    auto image = Image::withPixels(1, 1, std::vector<std::uint8_t>(4, 9));
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { answers.push_back(error); });
    RunLoop::main().runPending();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].empty());
    EXPECT_FALSE(answers[1].empty());
    EXPECT_TRUE(PhotoAlbum::shared().saved().empty());
}

TEST_F(PhotoAlbumTest, TheShareMenuAnswersTheLastMenuOnceOnTheLoop) {
    std::vector<std::string> heard;
    ShareListeners listeners;
    listeners.cancel = [&] { heard.push_back("cancel"); };
    listeners.failure = [&](int code, const std::string& message) { heard.push_back(std::to_string(code) + message); };
    listeners.result = [&] { heard.push_back("result"); };
    EXPECT_FALSE(ShareMenu::shared().answer(ShareMenu::Outcome::Result));
    ShareMenu::shared().show({"http://a", "t", "d", "", false}, listeners);
    EXPECT_TRUE(ShareMenu::shared().answer(ShareMenu::Outcome::Failure, 7, "网络"));
    EXPECT_FALSE(ShareMenu::shared().answer(ShareMenu::Outcome::Result));
    RunLoop::main().runPending();
    EXPECT_EQ(heard, (std::vector<std::string>{"7网络"}));
}

}  // namespace
}  // namespace platform
