/*
 * Runs the desktop host on an X display, with SDL events pushed into its queue in place of a user.
 * Most tests pass DesktopHost::run an afterFrame callback built as a small state machine: one
 * frame pushes input, a later one looks for its effect, and the last calls DesktopHost::stop().
 * run() blocks until then, so the expectations stand after it. The limit of 20 seconds ends a run
 * whose awaited state never comes, which then fails at those expectations. One display is shared
 * by the whole fixture and has to be up before the host opens a window.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HostTestWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/DesktopHost.h"
#include "platform/render/SampleScreen.h"
#include "platform/ui/Pasteboard.h"

using namespace platform;

namespace {

// A virtual display for the test when none is set: Xvfb started by this process (and stopped by
// its id), or nothing when Xvfb is not installed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        // A display that is already set is used as it is, and pid_ stays -1 so that the destructor
        // leaves it alone. From here on, a step that fails leaves ready_ false and the tests skip.
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            ready_ = true;
            return;
        }
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // The write end stays open across exec, so Xvfb can be given its number and report
            // there which display it took.
            std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1200x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and static destructors
            // copied from the parent.
            _exit(127);
        }
        // The parent must close its own copy of the write end: while it is open, the read below
        // would not see end of file if the child died without writing.
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Reads a byte at a time up to the newline, waiting at most 20 seconds for each. A timeout
        // or end of file leaves the number empty unless digits came first.
        while (poll(&p, 1, 20000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return;
        // A reported "99" becomes ":99".
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ready_ = true;
    }
    ~VirtualDisplay() {
        // Only a server started here is stopped. The test for a positive id matters: kill with -1,
        // the value when nothing was forked, would signal every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            unsetenv("DISPLAY");
        }
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Turns a point of the view into window pixels: the button's centre (80, 62) at scale 2 is pressed
// at (160, 124). This holds while the screen starts at the window's corner; the resize test below
// adds its own margin.
void pushClick(Point p, float scale) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = int(p.x * scale);
    e.button.y = int(p.y * scale);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field holds 32 bytes with the closing zero, and snprintf cuts longer text to fit.
    // The strings used here are far shorter: "心电图" takes 9 bytes.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp and the test's body does not run.
        if (!display.ready()) GTEST_SKIP() << "no display and no Xvfb";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // These tests run in real time, unlike those that reset with true and advance the loop by
        // hand.
        RunLoop::reset(false);
    }
    // Static, so one server at most serves all the tests and is stopped when the program exits.
    static inline VirtualDisplay display;
};

}  // namespace

TEST_F(DesktopHostTest, AClickTapsAButtonAndTypingFillsTheField) {
    auto window = HostTestWindow::make();
    DesktopHostOptions options;
    options.scale = 2;
    options.maxSeconds = 20;
    int step = 0;
    options.afterFrame = [&] {
        // All input is queued in one frame and handled in order: the click on the field has to
        // come before the text, which goes to the view that has the focus.
        if (step == 0) {
            pushClick(window->button->center(), options.scale);
            pushClick(window->field->center(), options.scale);
            pushText("心");
            step = 1;
        } else if (window->taps == 1 && window->field->text() == "心") {
            DesktopHost::stop();
        }
    };
    ASSERT_TRUE(DesktopHost::run(window, options));
    EXPECT_EQ(window->taps, 1);
    EXPECT_EQ(window->field->text(), "心");
    // One frame pushed the input and at least one more saw its result.
    EXPECT_GE(DesktopHost::framesDrawn(), 2);
}

// Ctrl with the A key selects all on any layout: on a Cyrillic one the key sends "ф" and its text too,
// neither typed; Backspace then empties the field.
TEST_F(DesktopHostTest, CtrlASelectsAllWhateverTheKeyboardLayout) {
    struct Layout {
        const char* name;
        SDL_Keycode sym;
        const char* text;  // what the layout also sends as text, or nothing
    };
    // SDL's key code for a printable key is its Unicode character, so 0x444 is "ф". The physical
    // key is SDL_SCANCODE_A in both layouts.
    for (const Layout& layout : {Layout{"Latin", SDLK_a, nullptr}, Layout{"Cyrillic", SDL_Keycode(0x444), "ф"}}) {
        SCOPED_TRACE(layout.name);
        auto window = HostTestWindow::make();
        DesktopHostOptions options;
        options.scale = 2;
        options.maxSeconds = 20;
        int step = 0;
        // Starts as "unread" so that a run which never reaches the last step cannot pass for an
        // emptied field.
        std::string selected, afterBackspace = "unread";
        const auto pushKey = [](SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = scancode;
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        };
        options.afterFrame = [&] {
            if (step == 0) {
                pushClick(window->field->center(), options.scale);
                pushText("心电图");
                step = 1;
            } else if (step == 1 && window->field->text() == "心电图") {
                // Key and text arrive together, as from a real keyboard. If the "ф" were typed it
                // would replace the selection, and the next step would not read "心电图".
                pushKey(layout.sym, SDL_SCANCODE_A, KMOD_LCTRL);
                if (layout.text) pushText(layout.text);
                step = 2;
            } else if (step == 2) {
                // Read before Backspace is pushed, since that key removes the selected text.
                selected = window->field->selectedText();
                pushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE);
                step = 3;
            } else if (step == 3) {
                afterBackspace = window->field->text();
                DesktopHost::stop();
            }
        };
        ASSERT_TRUE(DesktopHost::run(window, options));
        EXPECT_EQ(selected, "心电图");
        EXPECT_EQ(afterBackspace, "");
    }
}

TEST_F(DesktopHostTest, TheWindowOpensAtTheScaleThatFitsAndFollowsAResize) {
    // The virtual display (800 x 1200) has room for twice the phone screen.
    auto window = HostTestWindow::make();
    // No scale is set here, so the host picks the one it opens with.
    DesktopHostOptions options;
    options.maxSeconds = 20;
    int step = 0;
    float opened = 0, resized = 0;
    options.afterFrame = [&] {
        if (step == 0) {
            opened = DesktopHost::scale();
            // Wider than the phone's aspect: the screen fills the height and is centred.
            DesktopHost::setWindowSize(600, 852);
            // The window system may take a few frames to resize, so the next step waits for the
            // scale to change.
            step = 1;
        } else if (step == 1 && DesktopHost::scale() != opened) {
            resized = DesktopHost::scale();
            // A click lands on the button at its drawn place: scaled by 1.5 and moved right by 60.
            Point c = window->button->center();
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            // The button's centre (80, 62) is drawn at (180, 93).
            e.button.x = int(60 + c.x * 1.5f);
            e.button.y = int(c.y * 1.5f);
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONUP;
            SDL_PushEvent(&e);
            step = 2;
        } else if (step == 2 && window->taps == 1) {
            DesktopHost::stop();
        }
    };
    ASSERT_TRUE(DesktopHost::run(window, options));
    EXPECT_EQ(opened, 2);
    EXPECT_FLOAT_EQ(resized, 1.5f);
    EXPECT_EQ(window->taps, 1);
}

// The mouse let go where the window could not hear it (seen again with its button up): the drag has
// ended, and the list no longer follows the mouse.
TEST_F(DesktopHostTest, AReleaseTheWindowNeverHeardEndsTheDrag) {
    auto window = HostTestWindow::make();
    DesktopHostOptions options;
    options.scale = 2;
    options.maxSeconds = 20;
    int step = 0;
    // Starts true, so the test fails if the step that reads it is never reached.
    bool held = true;
    float atRelease = 0, later = 0;
    options.afterFrame = [&] {
        const Point c = window->scroll->center();
        const auto motion = [&](float y, bool buttonDown) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            // A motion event carries the buttons held at that moment. An empty state is the only
            // sign here that the button was let go, as no button-up event is pushed.
            e.motion.state = buttonDown ? SDL_BUTTON_LMASK : 0;
            e.motion.x = int(c.x * options.scale);
            e.motion.y = int(y * options.scale);
            SDL_PushEvent(&e);
        };
        if (step == 0) {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
            e.button.x = int(c.x * options.scale);
            e.button.y = int(c.y * options.scale);
            SDL_PushEvent(&e);
            // Two moves up of 20 points each start a drag. If the later move to c.y + 100 still
            // counted, it would pull the content below its top and make the offset negative.
            motion(c.y - 20, true);
            motion(c.y - 40, true);
            step = 1;
        } else if (step == 1) {
            // Let go outside, then seen again lower down with the button up.
            motion(c.y + 100, false);
            step = 2;
        } else if (step == 2) {
            held = window->scroll->isDragging();
            atRelease = window->scroll->contentOffset().y;
            // A second move without the button, 40 points lower, shows whether the list still
            // follows. It may glide on upwards, so only a fall of more than one point fails.
            motion(c.y + 140, false);
            step = 3;
        } else if (step == 3) {
            later = window->scroll->contentOffset().y;
            DesktopHost::stop();
        }
    };
    ASSERT_TRUE(DesktopHost::run(window, options));
    EXPECT_FALSE(held) << "the drag ended";
    EXPECT_GE(atRelease, 0) << "the list was not pulled down to where the mouse came back";
    EXPECT_GE(later, atRelease - 1) << "the list does not follow the mouse";
}

TEST_F(DesktopHostTest, ThePasteboardIsTheDesktopClipboardWhileTheWindowRuns) {
    auto window = HostTestWindow::make();
    DesktopHostOptions options;
    options.maxSeconds = 20;
    std::string seen, pasted;
    options.afterFrame = [&] {
        // Checks both directions within one frame: text set on the pasteboard is read through SDL,
        // then text set through SDL is read from the pasteboard.
        Pasteboard::generalPasteboard().setString("心力衰竭");
        if (char* text = SDL_GetClipboardText()) {
            seen = text;
            // SDL hands over a copy that the caller must release with SDL_free.
            SDL_free(text);
        }
        SDL_SetClipboardText("from another program");
        pasted = Pasteboard::generalPasteboard().string();
        DesktopHost::stop();
    };
    ASSERT_TRUE(DesktopHost::run(window, options));
    EXPECT_EQ(seen, "心力衰竭");
    EXPECT_EQ(pasted, "from another program");
}

TEST_F(DesktopHostTest, TheSampleScreenRunsUntilItsTimeIsUp) {
    auto screen = SampleScreen::make();
    DesktopHostOptions options;
    // Nothing calls stop() here, so the time limit alone ends the run.
    options.maxSeconds = 0.3;
    ASSERT_TRUE(DesktopHost::run(screen, options));
    EXPECT_GE(DesktopHost::framesDrawn(), 1);
}
