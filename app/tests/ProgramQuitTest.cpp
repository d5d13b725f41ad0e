#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/StandinAppTest.h"
#include "platform/foundation/Json.h"
#include "stand-in/Catalog.h"
#include "stand-in/UserAccounts.h"

extern char** environ;

namespace paperlark::testing {
namespace {

// The program as a person starts it (a first start through the chooser, headless), against the
// stand-in: taps and types what it is told in turn, then ends as when its window is closed. Its exit
// status and what it printed (the screen on show as it ended, and on the error stream what went wrong).
struct ProgramRun {
    int status = -1;
    std::string shown, errors;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramQuitTest : public StandinAppTest {
protected:
    // steps: the program's --tap and --type options with their texts.
    ProgramRun runProgram(const std::string& name, const std::vector<std::string>& steps) {
        const std::string base = (folder / name).string();
        const std::string out = base + ".out", err = base + ".err";
        std::vector<std::string> args{PAPERLARK_PROGRAM, "--headless", "--service",
                                      url(""),           "--sandbox",  base + "-sandbox"};
        args.insert(args.end(), steps.begin(), steps.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        ProgramRun run;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return run;
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = status;
        run.shown = readFile(out);
        run.errors = readFile(err);
        return run;
    }
};

// The first title of the stand-in's articles with an attachment of kind that shown (a screen's text
// dump) draws; empty when none.
std::string titleShown(const standin::Catalog& catalog, const std::string& shown, const std::string& kind) {
    for (const auto& article : catalog.articles()) {
        const std::string title = platform::jsonText(article, "itemName").value_or("");
        if (title.empty() || shown.find("'" + title + "'") == std::string::npos) continue;
        for (const auto& attachment : platform::jsonArray(article, "attachList"))
            if (platform::jsonText(attachment, "attachtype") == kind) return title;
    }
    return {};
}

// Whatever screen is open when the program ends, what the application holds (its window, screens and
// context) goes before the process-wide objects their ends use: the program ends with status 0, and
// under the sanitizers without a use of freed memory.
TEST_F(ProgramQuitTest, EndsCleanlyWithEachKindOfScreenOpen) {
    const ProgramRun frame = runProgram("frame", {});
    ASSERT_TRUE(WIFEXITED(frame.status) && WEXITSTATUS(frame.status) == 0) << "status " << frame.status << "\n"
                                                                           << frame.errors;
    ASSERT_NE(frame.shown.find("'首页'"), std::string::npos) << frame.shown;
    // The home list's articles on show: one with pictures, one with a sound.
    const std::string withPictures = titleShown(*services.catalog, frame.shown, "image");
    const std::string withSound = titleShown(*services.catalog, frame.shown, "sound");
    const std::string withPdf = titleShown(*services.catalog, frame.shown, "pdf");
    ASSERT_FALSE(withPictures.empty() || withSound.empty() || withPdf.empty()) << frame.shown;
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* shownAtTheEnd;
    };
    const Case cases[] = {
        {"picture-viewer", {"--tap", withPictures, "--tap", "文献图片"}, "'1/"},
        {"article-playing", {"--tap", withSound, "--tap", "播放"}, "soundView"},
        {"log-in-form", {"--tap", "我的文献", "--tap", "登 录"}, "'账号'"},
        // Logged in on the me page, the article's full text downloaded and opened.
        {"pdf-viewer",
         {"--tap",  "我的文献",
          "--tap",  "登 录",
          "--type", "13800000001",
          "--tap",  "6-32位字母或数字",
          "--type", standin::UserAccounts::kPassword,
          "--tap",  "登录",
          "--tap",  "首页",
          "--tap",  withPdf,
          "--tap",  "下载PDF",
          "--tap",  "打开PDF"},
         "[PDF page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram(c.name, c.steps);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status << "\n"
                                                                           << run.errors;
        EXPECT_NE(run.shown.find(c.shownAtTheEnd), std::string::npos) << run.shown << run.errors;
    }
}

}  // namespace
}  // namespace paperlark::testing
