/*
 * Drives picture saving through the shared PhotoAlbum, and in one test the shared ShareMenu. A
 * test starts a save, turns the main RunLoop until the callback has run, and then looks at the
 * error text, saved() and the files on disk; an empty error text means success. Album and menu are
 * process-wide, so the base fixture resets both and roots the sandbox in a new temporary folder
 * before each test. The desktop fixture also replaces the environment variables that choose the
 * user's picture folder, and puts them back at teardown.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/ShareMenu.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Image.h"

namespace platform {
namespace {

class PhotoAlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        // A fatal failure here leaves SetUp early, so the sandbox is not rooted at the path of a
        // folder that was not made.
        ASSERT_TRUE(temp);
        root_ = temp.path();
        Sandbox::setRoot(root_);
        PhotoAlbum::shared().reset();
        ShareMenu::shared().reset();
    }
    platform::TempFolder temp{"paperlark-album"};
    std::string root_;
};

TEST_F(PhotoAlbumTest, SavesNumberedOwnerOnlyPicturesInTheSandboxAndAnswersOnTheLoop) {
    // Four bytes per pixel: 3 * 2 * 4 = 24 bytes, each 200.
    auto image = Image::withPixels(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200));
    std::vector<std::string> answers;
    // The callbacks hold answers by reference, so the test has to wait for both before the vector
    // goes out of scope.
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { answers.push_back(error); });
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { answers.push_back(error); });
    EXPECT_TRUE(answers.empty());  // not before the loop turns
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"", ""}));
    const auto saved = PhotoAlbum::shared().saved();
    // Asserted rather than expected, because the lines below index saved[0] and saved[1].
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], root_ + "/Pictures/IMG_0001.png");
    EXPECT_EQ(saved[1], root_ + "/Pictures/IMG_0002.png");
    auto back = Image::imageWithContentsOfFile(saved[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 3);
    struct stat info {};
    ASSERT_EQ(::stat(saved[0].c_str(), &info), 0);
    // The mask drops the file-type bits of st_mode and keeps the permission bits; 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The caller's thread (the main thread) neither decodes nor encodes nor writes the picture: a picture
// read from a file is decoded on the album's thread, and the answer comes back on the caller's loop.
TEST_F(PhotoAlbumTest, ThePictureIsEncodedAndWrittenAwayFromTheCallersThread) {
    const std::string source = root_ + "/source.png";
    {
        // A picture file made by the album itself on a first save, then read back undecoded.
        std::string made;
        // The source picture is made in a folder of its own, so the save under test still gets
        // number 0001 in the default Pictures folder.
        PhotoAlbum::shared().setFolder(root_ + "/made");
        std::vector<std::uint8_t> opaque(std::size_t{40} * 30 * 4, 120);
        // Byte 3 of each four is the alpha. At 255 the picture is opaque, so premultiplying has
        // nothing to change and the colour bytes can be compared with 120 at the end.
        for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        PhotoAlbum::shared().saveImage(Image::withPixels(40, 30, std::move(opaque)),
                                       [&](const std::string& error) { made = error.empty() ? "ok" : error; });
        // An empty made means no answer yet, which is why the callback stores "ok" for success
        // instead of the empty error text.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !made.empty(); }));
        ASSERT_EQ(made, "ok");
        std::filesystem::rename(root_ + "/made/IMG_0001.png", source);
        // Drops the /made folder setting, so the next save goes to the sandbox's Pictures folder
        // again.
        PhotoAlbum::shared().reset();
    }
    auto image = Image::imageWithContentsOfFile(source);
    ASSERT_NE(image, nullptr);
    // The counter belongs to the calling thread. It is read after the file is loaded and compared
    // before the saved copy is opened, so only decoding done here for the save itself could change
    // it.
    const std::size_t decodedBefore = picturesDecodedOnThisThread();
    bool answered = false;
    bool onTheCallersThread = false;
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) {
        EXPECT_EQ(error, "");
        answered = true;
        // Taken inside the callback, since only there can the answering thread be seen.
        onTheCallersThread = RunLoop::main().isMainThread();
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered; }));
    EXPECT_TRUE(onTheCallersThread);
    EXPECT_EQ(picturesDecodedOnThisThread(), decodedBefore) << "the caller decoded the picture to save it";
    auto back = Image::imageWithContentsOfFile(root_ + "/Pictures/IMG_0001.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 40);
    EXPECT_EQ(back->rgba()[0], 120);
}

TEST_F(PhotoAlbumTest, AFolderThatCannotBeMadeOrNoPictureReportsAnError) {
    std::vector<std::string> answers;
    // A missing picture is also reported through the callback, so the wait below counts two
    // answers. Both must be errors, so their order does not matter.
    PhotoAlbum::shared().saveImage(nullptr, [&](const std::string& error) { answers.push_back(error); });
    // On Linux, /proc is provided by the kernel and takes no new directories even from root, so
    // the failure does not depend on who runs the test.
    PhotoAlbum::shared().setFolder("/proc/no-such-album");
    auto image = Image::withPixels(1, 1, std::vector<std::uint8_t>(4, 9));
    PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { answers.push_back(error); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answers.size() == 2; }));
    EXPECT_FALSE(answers[0].empty());
    EXPECT_FALSE(answers[1].empty());
    EXPECT_TRUE(PhotoAlbum::shared().saved().empty());
}

// The desktop user's picture folder, from a home and environment made under the test's folder.
class DesktopAlbumTest : public PhotoAlbumTest {
protected:
    void SetUp() override {
        PhotoAlbumTest::SetUp();
        // The old values are copied before anything is changed, because a later setenv may
        // invalidate what getenv returned. An unset variable is kept as nullopt, distinct from one
        // set to empty text.
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        home_ = root_ + "/home";
        std::filesystem::create_directories(home_ + "/.config");
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
        unsetenv("XDG_CONFIG_HOME");
        // The tests change the environment after this call and expect folder() to follow, so they
        // rely on the folder being worked out when it is asked for.
        PhotoAlbum::shared().useDesktopFolder();
    }
    // Variables that were unset before are unset again rather than set to empty text, so later
    // tests in the process meet the environment as it was.
    void TearDown() override {
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        PhotoAlbum::shared().reset();
        PhotoAlbumTest::TearDown();
    }
    // Saves one picture; the error text the screen would hear.
    std::string save() {
        // "none" marks that no answer has come; it cannot be mistaken for success, which is the
        // empty text. If the wait fails, the caller gets "none" back.
        std::string answer = "none";
        PhotoAlbum::shared().saveImage(Image::withPixels(2, 2, std::vector<std::uint8_t>(16, 90)),
                                       [&](const std::string& error) { answer = error; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer != "none"; }));
        return answer;
    }
    std::string home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopAlbumTest, PicturesGoToTheUsersPictureFolder) {
    struct Case {
        std::string userDirs;  // the line in ~/.config/user-dirs.dirs, if any
        std::string environment;
        std::string folder;
    };
    // The environment wins over user-dirs.dirs, which wins over the default. A configured folder
    // is used as it is, while the default adds Paperlark below Pictures. In the third row "$HOME/"
    // names the home folder itself, so it counts as no setting and the default applies.
    const std::vector<Case> cases{
        {"", "", "/home/Pictures/Paperlark"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", "/home/Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", "", "/home/Pictures/Paperlark"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/env-pictures", "/env-pictures"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the line is on
        // disk before the album reads it. Opening truncates the file, which removes the previous
        // row's line.
        std::ofstream(home_ + "/.config/user-dirs.dirs") << "# written by the test\n" << c.userDirs << "\n";
        if (c.environment.empty())
            unsetenv("XDG_PICTURES_DIR");
        else
            setenv("XDG_PICTURES_DIR", (root_ + c.environment).c_str(), 1);
        const std::string folder = root_ + c.folder;
        EXPECT_EQ(PhotoAlbum::shared().folder(), folder);
        EXPECT_EQ(save(), "");
        EXPECT_TRUE(std::filesystem::exists(folder + "/IMG_0001.png")) << folder;
    }
}

TEST_F(DesktopAlbumTest, AnExistingPictureIsNeverReplaced) {
    const std::string folder = home_ + "/Pictures/Paperlark";
    std::filesystem::create_directories(folder);
    // Number 0001 is taken by a file the album did not write, so the save has to move on to 0002.
    std::ofstream(folder + "/IMG_0001.png") << "the user's own";
    EXPECT_EQ(save(), "");
    std::ifstream kept(folder + "/IMG_0001.png");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the user's own");
    EXPECT_EQ(PhotoAlbum::shared().saved(), (std::vector<std::string>{folder + "/IMG_0002.png"}));
    // No temporary file stays behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    // The user's file and the new picture make two; a leftover temporary file would make three.
    EXPECT_EQ(files, 2);
}

TEST_F(DesktopAlbumTest, AFolderThatCannotBeWrittenIsReportedAsAFailure) {
    // A plain file stands where a parent directory is needed, so the album folder cannot be
    // created whatever the permissions are.
    std::ofstream(root_ + "/plain-file") << "x";
    setenv("XDG_PICTURES_DIR", (root_ + "/plain-file/album").c_str(), 1);
    EXPECT_NE(save(), "");
    EXPECT_TRUE(PhotoAlbum::shared().saved().empty());
    // With neither HOME nor a picture folder set there is nothing to build a path from: folder()
    // is empty and a save must report an error. TearDown puts both variables back.
    unsetenv("HOME");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(PhotoAlbum::shared().folder(), "");
    EXPECT_NE(save(), "");
}

TEST_F(PhotoAlbumTest, TheShareMenuAnswersTheLastMenuOnceOnTheLoop) {
    std::vector<std::string> heard;
    ShareListeners listeners;
    listeners.cancel = [&] { heard.push_back("cancel"); };
    listeners.failure = [&](int code, const std::string& message) { heard.push_back(std::to_string(code) + message); };
    listeners.result = [&](const std::string&) { heard.push_back("result"); };
    // No menu has been shown yet, so there is nothing to answer.
    EXPECT_FALSE(ShareMenu::shared().answer(ShareMenu::Outcome::Result));
    ShareMenu::shared().show({"http://a", "t", "d", "", false}, listeners);
    // The first answer uses up the menu, so the second returns false and its listener stays
    // silent. The failure listener joins code and message, so 7 and "网络" are heard as "7网络".
    EXPECT_TRUE(ShareMenu::shared().answer(ShareMenu::Outcome::Failure, 7, "网络"));
    EXPECT_FALSE(ShareMenu::shared().answer(ShareMenu::Outcome::Result));
    RunLoop::main().runPending();
    EXPECT_EQ(heard, (std::vector<std::string>{"7网络"}));
}

}  // namespace
}  // namespace platform
