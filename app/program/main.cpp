// The paperlark program: the application against a service address, in the desktop window when a
// display is there, otherwise headless for a given time (or until the tab frame shows), printing the
// screen as text and writing screenshots of the launch picture and the tab frame.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "app/LaunchPictureStore.h"
#include "core/data/AppContext.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/net/TransferThreads.h"
#include "platform/render/Renderer.h"
#include "platform/testing/ScreenDump.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTransition.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchDispatcher.h"
#ifdef PAPERLARK_HAS_DESKTOP_HOST
#include "platform/host/DesktopHost.h"
#endif

namespace {

// The threads the start's background tasks take (see main).
constexpr std::size_t kStartThreads = 4;
// How long (real seconds) a headless step waits for what it needs: the screen at rest, its view on
// show, a field taking typing.
constexpr double kStepSeconds = 30;

// A step of a headless run: a tap on what shows text, or text typed into the focused field.
struct Step {
    bool typed = false;
    std::string text;
};

struct Options {
    std::string service, sandbox, screenshots, settings, frameTimes;
    std::vector<Step> steps;
    bool headless = false;
    double seconds = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        std::string number;
        if (a == "--tap" || a == "--type") {
            auto& step = o.steps.emplace_back(Step{a == "--type", {}});
            if (!next(step.text)) return false;
            continue;
        }
        if (a == "--service"       ? !next(o.service)
            : a == "--sandbox"     ? !next(o.sandbox)
            : a == "--screenshots" ? !next(o.screenshots)
            : a == "--settings"    ? !next(o.settings)
            : a == "--frame-times" ? !next(o.frameTimes)
            : a == "--seconds"     ? !next(number)
                                   : true)
            return false;
        if (!number.empty()) o.seconds = std::strtod(number.c_str(), nullptr);
    }
    return true;
}

// The visible view showing text (a control before a caption saying the same, as a screen's title and
// its button), or else the one a reader's screen reader calls so.
std::shared_ptr<platform::View> shownAs(const std::string& text) {
    const auto all = platform::ViewQuery::findAllText(text);
    for (auto view = all.rbegin(); view != all.rend(); ++view)
        if (std::dynamic_pointer_cast<platform::Control>(*view)) return *view;
    return all.empty() ? platform::ViewQuery::findLabel(text) : all.back();
}

// A tap in the middle of the visible view showing text, as a finger would give it.
void tapText(platform::Window& window, const std::string& text) {
    auto view = shownAs(text);
    if (!view) return;
    window.layoutIfNeeded();
    auto touch = platform::TouchDispatcher::makeTouch(view->convertPointToView(view->bounds().center(), nullptr));
    window.sendTouches({touch}, platform::TouchPhase::Began);
    window.sendTouches({touch}, platform::TouchPhase::Ended);
}

// The field (or text view) of the key window that has the focus; null when none has.
std::shared_ptr<platform::View> focusedField(const platform::Window& window) {
    auto focus = window.currentFirstResponder();
    if (std::dynamic_pointer_cast<platform::TextField>(focus) || std::dynamic_pointer_cast<platform::TextView>(focus))
        return std::dynamic_pointer_cast<platform::View>(focus);
    return nullptr;
}

// Text typed at the caret of the focused field (or text view), as a keyboard gives it; whether it went in.
bool typeText(const platform::Window& window, const std::string& text) {
    const auto focus = focusedField(window);
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(focus)) return field->insertText(text);
    if (auto view = std::dynamic_pointer_cast<platform::TextView>(focus)) return view->insertText(text);
    return false;
}

// Whether what shows is at rest: no screen change under way (the screen coming in, which focuses its
// field as it ends), no list moving, no transfer waiting for its answer and no spinner turning (a load
// whose result replaces what shows). A step taken before then may hit a view about to go.
bool atRest() {
    if (platform::ScreenTransition::isRunning() || platform::TransferThreads::running() > 0) return false;
    const auto moving = platform::ViewQuery::collect(
        [](const platform::View& view) {
            const auto* scroll = dynamic_cast<const platform::ScrollView*>(&view);
            const auto* spinner = dynamic_cast<const platform::ActivityIndicator*>(&view);
            return (scroll && scroll->isScrollAnimating()) || (spinner && spinner->isAnimating());
        },
        true);
    return moving.empty();
}

// Draws the window's frame: into the screenshot when there is one, else into a surface. With a frame
// times file, notes when the frame was drawn ("name nanoseconds" on the steady clock, "name-cpu
// nanoseconds" of processor time, and the main thread's flushes and waits for the disk writer so far as
// "name-fsyncs N" and "name-writer-waits N") for the start-up benchmark.
void drawFrame(const Options& o, const std::shared_ptr<platform::Window>& window, const std::string& name) {
    if (!o.screenshots.empty()) {
        platform::Renderer::screenshot(window, o.screenshots + "/" + name + ".png");
    } else if (!o.frameTimes.empty()) {
        (void)platform::Renderer::renderView(*window, window->bounds().size, 2);
    }
    if (o.frameTimes.empty()) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The processor time the process has used so far (its loading included), which the machine's
    // other work disturbs less than the wall time.
    const long long cpu = static_cast<long long>(std::clock()) * (1000000000LL / CLOCKS_PER_SEC);
    // The main thread's waits for the disk so far: its flushes (fsync) and its waits for the writer.
    std::ofstream(o.frameTimes, std::ios::app)
        << name << ' ' << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n'
        << name << "-cpu " << cpu << '\n'
        << name << "-fsyncs " << platform::Sandbox::flushesOnMainThread() << '\n'
        << name << "-writer-waits " << platform::CacheFiles::waitsOnMainThread() << '\n';
}

bool launchPictureShown(const platform::Window& window) {
    for (const auto& view : window.subviews()) {
        if (view->className() == "wallpaperView") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: paperlark --service URL --sandbox DIR [--screenshots DIR] [--settings FILE] "
                     "[--headless] [--seconds N] [--frame-times FILE] [--tap TEXT | --type TEXT]...\n";
        return 2;
    }
    // Whatever a library creates on its own (SQLite's logs, cairo's pictures) is owner-only too, as the
    // application's own writes are.
    ::umask(077);
    platform::RunLoop::reset(false);
    // The threads for the start's background tasks (the launch picture, the statistics upload, then
    // the fonts and the date formats) are made here at once: no thread can be started while a library
    // loads (the loader holds its lock throughout), and the launch loads libcurl (and the thirty
    // libraries behind it) at its first transfer.
    platform::BackgroundThreads::startIdleThreads(kStartThreads);
    if (!o.sandbox.empty()) platform::Sandbox::setRoot(o.sandbox);
    // The first frame waits for the launch picture's decoding: it starts now, beside the rest of the
    // set-up, rather than once the launch has come to it.
    paperlark::LaunchPictureStore::chooseAhead();
    if (!o.settings.empty()) platform::Settings::shared().load(o.settings);
    if (!o.service.empty()) platform::Settings::shared().setServiceBase(o.service);

    // A desktop's screen has no brightness of its own to save: the system's brightness is full, and
    // the reading brightness darkens the window below it.
    platform::Screen::main().setBrightness(1);
    // The application's context: made and installed here, then handed to the delegate.
    auto context = paperlark::AppContext::create();
    paperlark::AppContext::install(context);
    auto delegate = paperlark::AppDelegate::init(context);
    auto& app = platform::Application::shared();
    app.setDelegate(delegate);
    app.launch();
    auto window = delegate->window();
    if (!o.screenshots.empty()) platform::Sandbox::ensureDirectory(o.screenshots);
    drawFrame(o, window, "launch");
    // From the first frame on, the main thread never waits for the disk: a flush there stops the program.
    platform::Sandbox::refuseFlushesOnMainThread();
    // The first frame (the launch picture) shows no text and no date: the fonts and the date formats
    // are set up after it, on the idle threads, rather than beside the launch on its cores.
    platform::TextMetrics::prepareInBackground();
    platform::DateFormat::prepareInBackground();

#ifdef PAPERLARK_HAS_DESKTOP_HOST
    if (!o.headless && platform::DesktopHost::displayAvailable()) {
        platform::DesktopHostOptions host;
        // Links and web addresses open in the desktop's browser, mail addresses in its mail program.
        app.setUsesDesktopOpener(true);
        host.maxSeconds = o.seconds;
        // A video system without a usable display (no X or Wayland session) cannot open the window:
        // the run goes on headless instead of ending without output.
        if (platform::DesktopHost::run(window, host)) {
            paperlark::AppDelegate::quit();
            return 0;
        }
    }
#endif
    // Headless: the launch picture lies 3 s and fades in 0.5 s; then the frame (or chooser) is shown.
    auto& loop = platform::RunLoop::main();
    const double seconds = o.seconds > 0 ? o.seconds : 4.0;
    if (o.frameTimes.empty()) {
        loop.advance(seconds);
    } else {
        // Timed: the frame is drawn as soon as the launch picture has gone.
        loop.runUntil([&] { return !launchPictureShown(*window); }, seconds);
    }
    if (std::dynamic_pointer_cast<paperlark::NTSpecialtiesViewController>(window->rootViewController())) {
        // A first start: the chooser is shown and left as a person would, to reach the frame.
        std::cout << platform::ScreenDump::dump() << '\n' << std::flush;
        drawFrame(o, window, "chooser");
        tapText(*window, "妇产科");
        tapText(*window, "开始使用");
        // The save is answered while the chooser goes on drawing.
        loop.runUntil(
            [&] {
                return !std::dynamic_pointer_cast<paperlark::NTSpecialtiesViewController>(window->rootViewController());
            },
            30);
        loop.advance(1.0);
    }
    // Each step waits, driving the loop, until the screen is at rest (twice in a row: what ends a
    // change may start the next) and what it needs is there: its view on show, or a focused field.
    auto target = [&]() -> platform::Window& {
        auto key = app.keyWindow();
        return key ? *key : *window;
    };
    auto waitFor = [&](const std::function<bool()>& ready) {
        int restful = 0;
        return loop.runUntil(
            [&] {
                restful = atRest() ? restful + 1 : 0;
                return restful >= 2 && ready();
            },
            kStepSeconds);
    };
    for (const auto& step : o.steps) {
        if (!step.typed) {
            if (!waitFor([&] { return shownAs(step.text) != nullptr; })) {
                std::cerr << "paperlark: nothing shows " << step.text << '\n';
                break;
            }
            tapText(target(), step.text);
        } else if (!waitFor([&] { return focusedField(target()) != nullptr; }) || !typeText(target(), step.text)) {
            std::cerr << "paperlark: nothing takes " << step.text << '\n';
            break;
        }
        loop.advance(1.0);
    }
    // What the last step opened has come to rest before it is shown.
    waitFor([] { return true; });
    std::cout << platform::ScreenDump::dump() << '\n' << std::flush;
    drawFrame(o, window, "frame");
    paperlark::AppDelegate::quit();
    return 0;
}
