#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/LocalNotification.h"

using namespace platform;

namespace {

// A desktop session whose xdg-open is a small script that writes down its arguments; the
// environment is put back afterwards.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::shared().reset();
        ASSERT_TRUE(temp_);
        folder_ = temp_.path();
        log_ = folder_ / "opened";
        for (const char* program : {"xdg-open", "notify-send"}) {
            // Each argument is written with a bar after it and each run ends with a newline. An
            // address split at a space would therefore show up as two barred pieces.
            std::ofstream script(folder_ / program);
            script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" << log_.string() << "'; done\necho >> '"
                   << log_.string() << "'\n";
            script.close();
            ::chmod((folder_ / program).c_str(), 0700);
        }
        // An absent variable is saved as nullopt, not as an empty string, so TearDown can unset it
        // again instead of leaving it defined but empty.
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // PATH is replaced, not extended, so a real xdg-open on the machine cannot be found by
        // mistake.
        setenv("PATH", folder_.c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        // Wait first: a program still running needs the script folder and log, which go away with
        // the fixture.
        DesktopOpener::waitForOpeners();
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        Application::shared().reset();
    }
    std::string opened() const {
        // Without this wait the log could be read before the script has written its line. If
        // nothing ran, there is no log file and the result is empty.
        DesktopOpener::waitForOpeners();
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder temp_{"paperlark-opener"};
    std::filesystem::path folder_, log_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopOpenerTest, WebAndMailAddressesOpenWithTheDesktopOpenerAsOneArgument) {
    auto& app = Application::shared();
    app.setUsesDesktopOpener(true);
    EXPECT_TRUE(app.openURL("https://example.org/a b?x=1;rm -rf /"));
    // Two openers run side by side; the first has written its line before the second starts.
    DesktopOpener::waitForOpeners();
    EXPECT_TRUE(app.openURL("mailto:doctor@example.org"));
    EXPECT_EQ(opened(), "https://example.org/a b?x=1;rm -rf /|\nmailto:doctor@example.org|\n");
    EXPECT_EQ(app.openedURLs().size(), 2u);
}

TEST_F(DesktopOpenerTest, OtherSchemesAndOddAddressesAreOnlyRecorded) {
    auto& app = Application::shared();
    app.setUsesDesktopOpener(true);
    // No program here takes them: recorded, but not opened.
    EXPECT_FALSE(app.openURL("itms-apps://apps/id1"));
    EXPECT_FALSE(app.openURL("tel:123"));
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    EXPECT_FALSE(app.openURL("-http://x"));
    for (const std::string url : {"http:evil", "https://a\nb", "javascript:alert(1)"})
        EXPECT_FALSE(DesktopOpener::accepts(url)) << url;
    EXPECT_EQ(opened(), "");
    // Two of the four refused addresses are listed. The file address and the one starting with a
    // dash are not even recorded.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"itms-apps://apps/id1", "tel:123"}));
}

TEST_F(DesktopOpenerTest, HeadlessOrNotAskedForNothingRuns) {
    auto& app = Application::shared();
    // Returns true although nothing runs: with the opener off, recording counts as success. Once
    // it is on, a missing display makes the call fail, yet the address is still recorded, hence
    // two entries.
    EXPECT_TRUE(app.openURL("https://example.org/"));  // not asked for: a test run
    app.setUsesDesktopOpener(true);
    unsetenv("DISPLAY");
    EXPECT_FALSE(DesktopOpener::available());
    EXPECT_FALSE(app.openURL("https://example.org/2"));  // asked for, but no desktop to open it on
    EXPECT_EQ(opened(), "");
    EXPECT_EQ(app.openedURLs().size(), 2u);
}

TEST_F(DesktopOpenerTest, AScheduledNoticeShowsAsADesktopNotificationAtItsTime) {
    auto& app = Application::shared();
    RunLoop::reset(true);
    LocalNotification now;
    now.fireDate = RunLoop::main().now();
    now.alertBody = "Paperlark现在有一个新的版本可供下载";
    now.alertAction = "版本更新";
    LocalNotification later = now;
    later.fireDate += 60;
    // The body starts with a dash on purpose. The "--" before the title in the expected output
    // ends the options, so notify-send takes this as text.
    later.alertBody = "-n 稍后";
    app.scheduleLocalNotification(now);  // not asked for: a test run records it only
    EXPECT_EQ(opened(), "");

    app.setUsesDesktopOpener(true);
    app.scheduleLocalNotification(now);
    app.scheduleLocalNotification(later);
    EXPECT_EQ(opened(), "--app-name=Paperlark|--|版本更新|Paperlark现在有一个新的版本可供下载|\n");
    RunLoop::main().advance(61);
    EXPECT_EQ(opened(),
              "--app-name=Paperlark|--|版本更新|Paperlark现在有一个新的版本可供下载|\n"
              "--app-name=Paperlark|--|版本更新|-n 稍后|\n");
    // Counts the notice recorded while the opener was off and the two already shown; showing one
    // does not remove it.
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 3u);
}

}  // namespace
