// The PDF kit against mutool draw and pdftocairo (skipped when not installed) on the same pages at the
// same pixel sizes, like with like, on four pages: dense text, a typeset article page (embedded Type 1
// fonts), figures, and one 2400 x 3200 JPEG photograph:
// - whole processes: the kit's own small drawing program (pdf_draw_mupdf, pdf_draw_poppler), mutool
//   and pdftocairo, each started directly (no shell) and waited for, each opening the file and writing
//   a PNG; the programs take turns in every iteration, so each ratio is measured under the same load;
// - in process, the kit with each library and MuPDF's library used directly (as mutool draw uses it),
//   taking turns likewise: a page drawn from a freshly opened file, and drawn again from the file kept
//   open (the kit from its kept display list, the library from one kept too);
// - in process: the viewer's work on a page already shown (its frame with the kept bitmap, while
//   zooming settles and while it moves) against the 16.7 ms frame;
// - reading a 300-page article with a figure of its own on every page back and forth, as the viewer
//   does, in a process of its own, the stored previews starting at their cap: the resident memory after
//   the first page, at most and at the end, against 1.5x the first plus the caches' byte caps.
// The ratios are printed at the end, with the load average.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "article/PdfViewController.h"
#include "bench/PdfSamples.h"
#ifdef PAPERLARK_BENCH_MUPDF_BARE
#include "bench/tools/BareMupdf.h"
#endif
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/pdf/PdfThumbView.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"
#include "stand-in/SampleFullTexts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kViewerWidth = 640, kViewerHeight = 1136;  // pixels: 320 x 568 points at 2x
constexpr int kThumbWidth = 64, kThumbHeight = 84;
constexpr double kFrameMs = 1000.0 / 60;

const fs::path& folder() {
    static const fs::path dir = [] {
        auto path = fs::temp_directory_path() / ("paperlark-pdf-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        standin::SampleFullTexts::writeTextHeavy(path / "text.pdf", 2);
        benchpdf::writeTypesetPage(path / "typeset.pdf");
        standin::SampleFullTexts::writePictureHeavy(path / "figures.pdf", 2);
        benchpdf::writePhotoPage(path / "photo.pdf");
        return path;
    }();
    return dir;
}

const char* kKinds[] = {"text", "typeset", "figures", "photo"};
constexpr int kKindCount = 4;
const char* kEngines[] = {"mupdf", "poppler"};
#ifndef PAPERLARK_PDF_DRAW_MUPDF
#define PAPERLARK_PDF_DRAW_MUPDF ""
#endif
const char* kDrawPrograms[] = {PAPERLARK_PDF_DRAW_MUPDF, PAPERLARK_PDF_DRAW_POPPLER};
std::string sample(int kind) {
    return (folder() / (std::string(kKinds[kind]) + ".pdf")).string();
}

// The page's pixel size when fitted into w x h, as all three programs are asked for it.
std::pair<int, int> fitted(int kind, int w, int h) {
    auto file = PdfFile::open(sample(kind));
    if (!file) return {w, h};
    const Rect fit = PdfFile::fitRect(file->pageSize(1), {0, 0, float(w), float(h)});
    return {int(fit.width()), int(fit.height())};
}

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::error_code ec;
        if (fs::exists(fs::path(dirs.substr(start, end - start)) / name, ec)) return true;
        start = end + 1;
    }
    return false;
}

// Starts the program with arguments, output to /dev/null, and waits for it.
bool runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts the program with arguments and returns what it wrote to its output.
std::string runCapturing(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; started == 0 && (n = read(fds[0], buffer, sizeof buffer)) != 0;)
        if (n > 0) out.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    if (started == 0)
        while (waitpid(pid, &status, 0) < 0) {
        }
    return out;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Whole processes, taking turns in every iteration so that each program meets the same load: the kit's
// drawing program with each library, mutool draw and pdftocairo, each opening the file, drawing page 1
// at the pixel size and writing a PNG. Counters: each program's milliseconds per run. Argument: the page.
void processesInTurn(benchmark::State& state, int w, int h) {
    const int kind = int(state.range(0));
    const auto [pw, ph] = fitted(kind, w, h);
    const std::string size[2] = {std::to_string(pw), std::to_string(ph)};
    std::vector<std::pair<std::string, std::vector<std::string>>> programs;
    for (int engine = 0; engine < 2; ++engine)
        if (*kDrawPrograms[engine] && fs::exists(kDrawPrograms[engine]))
            programs.push_back(
                {std::string("kit_") + kEngines[engine],
                 {kDrawPrograms[engine], sample(kind), "1", size[0], size[1], (folder() / "kit.png").string()}});
    if (onPath("mutool"))
        programs.push_back({"mutool",
                            {"mutool", "draw", "-q", "-o", (folder() / "mupdf.png").string(), "-w", size[0], "-h",
                             size[1], sample(kind), "1"}});
    if (onPath("pdftocairo"))
        programs.push_back({"pdftocairo",
                            {"pdftocairo", "-png", "-singlefile", "-f", "1", "-l", "1", "-scale-to-x", size[0],
                             "-scale-to-y", size[1], sample(kind), (folder() / "poppler").string()}});
    if (programs.empty()) return state.SkipWithError("nothing to run");
    std::vector<double> total(programs.size(), 0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!runProcess(programs[i].second)) return state.SkipWithError((programs[i].first + " failed").c_str());
            total[i] += msSince(start);
        }
    }
    for (std::size_t i = 0; i < programs.size(); ++i)
        state.counters[programs[i].first + "_ms"] = total[i] / double(state.iterations());
}

void BM_Page_Processes(benchmark::State& s) {
    processesInTurn(s, kViewerWidth, kViewerHeight);
}
void BM_Thumb_Processes(benchmark::State& s) {
    processesInTurn(s, kThumbWidth, kThumbHeight);
}
BENCHMARK(BM_Page_Processes)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_Processes)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// In process, page 1 at the viewer's size, taking turns in every iteration: the kit with MuPDF, the kit
// with poppler, and MuPDF's library used directly as mutool draw uses it. Argument 1: 0 for a file
// opened afresh each time (a page's first drawing), 1 for the file kept open, drawn again (a zoom, a
// preview): the kit then draws from the page's kept display list, and so does the library (kept too,
// like with like). Counters: each one's milliseconds per drawing.
void BM_Page_InProcess(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool kept = state.range(1) == 1;
    const auto [pw, ph] = fitted(kind, kViewerWidth, kViewerHeight);
    std::shared_ptr<PdfFile> files[2];
    for (int engine = 0; engine < 2; ++engine) files[engine] = PdfFile::openWithEngine(kEngines[engine], sample(kind));
    if (!files[0] && !files[1]) return state.SkipWithError("sample not readable");
#ifdef PAPERLARK_BENCH_MUPDF_BARE
    benchmupdf::Document* document = benchmupdf::open(sample(kind).c_str());
#endif
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    if (kept) {
        // Drawn before, untimed: the kit keeps a page's display list from its second drawing, the
        // library from its first.
        for (int time = 0; time < 2; ++time) {
            for (auto& file : files) {
                if (!file) continue;
                cairo_t* cr = cairo_create(surface);
                file->render(cr, 1, {0, 0, float(pw), float(ph)});
                cairo_destroy(cr);
            }
        }
#ifdef PAPERLARK_BENCH_MUPDF_BARE
        if (document) benchmupdf::drawKept(document, 1, pw, ph);
#endif
    }
    double total[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int engine = 0; engine < 2; ++engine) {
            if (!files[engine]) continue;
            const auto start = std::chrono::steady_clock::now();
            if (!kept) files[engine] = PdfFile::openWithEngine(kEngines[engine], sample(kind));
            cairo_t* cr = cairo_create(surface);
            files[engine]->render(cr, 1, {0, 0, float(pw), float(ph)});
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            total[engine] += msSince(start);
        }
#ifdef PAPERLARK_BENCH_MUPDF_BARE
        const auto start = std::chrono::steady_clock::now();
        if (!kept) {
            benchmupdf::close(document);
            document = benchmupdf::open(sample(kind).c_str());
        }
        if (!document || !(kept ? benchmupdf::drawKept(document, 1, pw, ph) : benchmupdf::draw(document, 1, pw, ph))) {
            state.SkipWithError("the library failed");
            break;
        }
        total[2] += msSince(start);
#endif
    }
#ifdef PAPERLARK_BENCH_MUPDF_BARE
    benchmupdf::close(document);
#endif
    cairo_surface_destroy(surface);
    const double n = double(state.iterations());
    if (files[0]) state.counters["kit_mupdf_ms"] = total[0] / n;
    if (files[1]) state.counters["kit_poppler_ms"] = total[1] / n;
    if (total[2] > 0) state.counters["library_ms"] = total[2] / n;
}
BENCHMARK(BM_Page_InProcess)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// Opening a long document and drawing its first page as the viewer does, against the library's own
// opening and drawing of it, taking turns in every iteration. Arguments: the page count (plain text
// pages) and the page tree: 0 one node holding every page, 1 balanced (nodes of at most 16 kids). The
// kit (with each library): the file opened, the sizes of the first three pages read (the pages a viewer
// shows first) and the first page drawn at the viewer's size; MuPDF's library used directly: the file
// opened, its pages counted and the first page drawn at the same size. Counters: each one's
// milliseconds per opening, and the kit's over the library's.
void BM_OpenLong(benchmark::State& state) {
    const int pages = int(state.range(0));
    const bool balanced = state.range(1) == 1;
    const fs::path path = folder() / ((balanced ? "balanced-" : "plain-") + std::to_string(pages) + ".pdf");
    if (!fs::exists(path) && !benchpdf::writePlainPages(path, pages, balanced ? 16 : 0))
        return state.SkipWithError("no file");
    int pw = kViewerWidth, ph = kViewerHeight;
    if (auto file = PdfFile::open(path.string())) {
        const Rect fit = PdfFile::fitRect(file->pageSize(1), {0, 0, float(pw), float(ph)});
        pw = int(fit.width());
        ph = int(fit.height());
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    double total[3] = {0, 0, 0};
    bool read[2] = {false, false};
    for (auto _ : state) {
        for (int engine = 0; engine < 2; ++engine) {
            const auto start = std::chrono::steady_clock::now();
            auto file = PdfFile::openWithEngine(kEngines[engine], path.string());
            if (!file) continue;
            for (int page = 1; page <= 3; ++page) benchmark::DoNotOptimize(file->pageSize(page));
            cairo_t* cr = cairo_create(surface);
            const bool drawn = file->render(cr, 1, {0, 0, float(pw), float(ph)});
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            read[engine] = drawn && file->pageCount() == pages;
            file.reset();
            total[engine] += msSince(start);
        }
#ifdef PAPERLARK_BENCH_MUPDF_BARE
        const auto start = std::chrono::steady_clock::now();
        benchmupdf::Document* document = benchmupdf::open(path.c_str());
        const int counted = document ? benchmupdf::pageCount(document) : 0;
        const bool drawn = counted > 0 && benchmupdf::draw(document, 1, pw, ph);
        benchmupdf::close(document);
        total[2] += msSince(start);
        if (counted != pages || !drawn) {
            cairo_surface_destroy(surface);
            return state.SkipWithError("the library could not count the pages or draw the first");
        }
#endif
    }
    cairo_surface_destroy(surface);
    const double n = double(state.iterations());
    if (read[0]) state.counters["kit_mupdf_ms"] = total[0] / n;
    if (read[1]) state.counters["kit_poppler_ms"] = total[1] / n;
    if (total[2] > 0) state.counters["library_ms"] = total[2] / n;
    if (read[0] && total[2] > 0) state.counters["kit_mupdf_per_library"] = total[0] / total[2];
}
BENCHMARK(BM_OpenLong)->ArgsProduct({{300, 2000, 4000}, {0, 1}})->Unit(benchmark::kMillisecond);

// Runs the main loop until the page's drawing (in the background) has come.
bool waitDrawn(const PdfContentPage& page, double seconds = 30) {
    const auto start = std::chrono::steady_clock::now();
    while (!page.hasBitmap() || page.isDrawing()) {
        RunLoop::main().runPending();
        if (msSince(start) > seconds * 1000) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The viewer's frame once its page has been drawn. Argument 1: 0 still, 1 while a zoom settles, 2
// while the page moves.
void BM_ViewerFrame(benchmark::State& state) {
    RunLoop::reset(true);
    auto root = View::create({0, 0, 320, 568});
    root->setBackgroundColor(Color::white(0.73f, 1));
    auto view = PdfContentView::create(root->bounds(), sample(int(state.range(0))), 1, {});
    if (!view) return state.SkipWithError("sample not readable");
    root->addSubview(view);
    Renderer::renderView(*root, {320, 568}, 2);  // the page's first frame, its drawing started
    if (!waitDrawn(*view->contentPage())) return state.SkipWithError("the page was not drawn");
    const int mode = int(state.range(1));
    if (mode == 1) view->zoomIncrement();  // settles only when the clock moves, which it does not here
    float x = 0;
    for (auto _ : state) {
        if (mode == 2) view->setFrame({x = x > 100 ? 0 : x + 3, 0, 320, 568});
        Surface s = Renderer::renderView(*root, {320, 568}, 2);
        benchmark::DoNotOptimize(s.get());
    }
    state.counters["renders"] = view->contentPage()->renderCount();
}
BENCHMARK(BM_ViewerFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

constexpr int kLongPages = 300;
constexpr int kLaps = 6;  // forward and back, three times

// Reading a 300-page article back and forth (each page with a figure of its own), as the viewer reads
// it: the shown page and its neighbours have page views, drawn ahead when made, the shown page first;
// the page bar asks for the shown page's thumbnail (32 x 42 points); each turn draws a frame and waits
// for the shown page's drawing. The previews on disk start full (earlier reading of other documents up
// to the cap), so every new one prunes. Prints the resident memory after the first page, the most after
// it and at the end. Runs in a process of its own (see main).
int readLongArticle() {
    const fs::path sandbox = folder() / "sandbox";
    Sandbox::setRoot(sandbox.string());
    const std::string path = (folder() / "long.pdf").string();
    if (!fs::exists(path) && !benchpdf::writeLongArticle(path, kLongPages)) return 1;
    // Earlier reading: stored previews of another document up to the cap, older than what comes.
    const std::string earlier = PdfThumbCache::thumbCachePathForGUID("earlier");
    Sandbox::ensureDirectory(earlier);
    const std::string filler(256 * 1024, 'x');
    for (std::uintmax_t bytes = 0; bytes < PdfThumbCache::kDiskBytes; bytes += filler.size()) {
        const std::string name = earlier + "/" + std::to_string(bytes / filler.size()) + "-64x84.png";
        std::ofstream(name, std::ios::binary) << filler;
        fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    RunLoop::reset(false);
    auto root = View::create({0, 0, 320, 568});
    auto barThumb = PdfThumbView::create({0, 0, 32, 42});
    const std::string guid = "bench-300";
    std::map<int, std::shared_ptr<PdfContentView>> views;
    long first = 0, most = 0;
    int turns = 0;
    const auto begun = std::chrono::steady_clock::now();
    std::vector<double> turnMs, turnCpuMs;
    int notDrawnAhead = 0;
    auto threadCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    };
    auto idle = [] {
        while (PdfPageDrawer::shared().pendingCount() || PdfThumbQueue::shared().pendingCount()) {
            RunLoop::main().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunLoop::main().runPending();
    };
    // The window's frame, drawn into its kept surface as the host draws it.
    Surface window = Surface::create(640, 1136);
    auto drawFrame = [&] {
        cairo_t* cr = cairo_create(window.get());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, 2, 2);
        {
            GraphicsContext context(cr);
            Renderer::drawViewTree(context, *root);
        }
        cairo_destroy(cr);
        cairo_surface_flush(window.get());
    };
    auto show = [&](int page) {
        // The turn's work on the main thread: the views the viewer keeps made for pages new to it (the
        // shown page's first), the page bar's thumbnail asked for, and the frame showing the page.
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        std::vector<int> made;
        for (int n = std::max(1, page - 1); n <= std::min(kLongPages, page + 1); ++n) {
            if (views.count(n)) continue;
            views[n] = PdfContentView::create(root->bounds(), path, n, {});
            made.push_back(n);
        }
        std::sort(made.begin(), made.end(), [page](int a, int b) { return (a == page) > (b == page); });
        for (int n : made) views[n]->showPageThumb(path, n, {}, guid);
        for (auto it = views.begin(); it != views.end();)
            it = it->first < page - 1 || it->first > page + 1 ? views.erase(it) : std::next(it);
        barThumb->reuse();
        if (auto image = PdfThumbCache::shared().thumbRequest(
                PdfThumbRequest::make(barThumb, path, {}, guid, page, {32, 42}), false))
            barThumb->showImage(image);
        if (turns > 0 && !views[page]->contentPage()->hasBitmap()) ++notDrawnAhead;
        root->addSubview(views[page]);
        drawFrame();
        turnMs.push_back(msSince(start));
        turnCpuMs.push_back(threadCpuMs() - cpuStart);
        // The reader reads the page meanwhile: its neighbours get drawn ahead, its thumbnail made.
        idle();
        drawFrame();
        views[page]->removeFromSuperview();
        ++turns;
    };
    for (int lap = 0; lap < kLaps; ++lap) {
        for (int i = 1; i <= kLongPages; ++i) {
            show(lap % 2 == 0 ? i : kLongPages + 1 - i);
            // After the first page, with its neighbours drawn and its thumbnail made.
            if (lap == 0 && i == 1) first = residentKiB();
            most = std::max(most, residentKiB());
        }
    }
    const double seconds = msSince(begun) / 1000;
    views.clear();
    idle();
    BackgroundThreads::waitAll(30);
    RunLoop::main().runPending();
    const long last = residentKiB();
    std::error_code ec;
    std::uintmax_t stored = 0;
    for (fs::recursive_directory_iterator it(Sandbox::caches() + "/PdfThumbs", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) stored += it->file_size(ec);
    const bool earlierPruned = !fs::exists(earlier + "/0-64x84.png");
    // The first turn (the page's first drawing, the file opened) is the document's opening, not a turn.
    auto sorted = [](std::vector<double> all) {
        if (!all.empty()) all.erase(all.begin());
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto wall = sorted(turnMs), cpu = sorted(turnCpuMs);
    auto at = [](const std::vector<double>& all, double share) {
        return all.empty() ? 0 : all[std::min(all.size() - 1, std::size_t(double(all.size()) * share))];
    };
    const double median = at(wall, 0.5), p99 = at(wall, 0.99), slowest = wall.empty() ? 0 : wall.back();
    const double cpuSlowest = cpu.empty() ? 0 : cpu.back();
    std::printf(
        "read300 turns=%d seconds=%.1f first_kib=%ld most_kib=%ld last_kib=%ld disk_kib=%ju pruned=%d "
        "memory_previews_kib=%zu turn_median_ms=%.3f turn_p99_ms=%.3f turn_max_ms=%.3f turn_cpu_max_ms=%.3f "
        "not_drawn_ahead=%d\n",
        turns, seconds, first, most, last, stored / 1024, earlierPruned ? 1 : 0, PdfThumbCache::shared().bytes() / 1024,
        median, p99, slowest, cpuSlowest, notDrawnAhead);
    return 0;
}

// The reading above in a fresh process (nothing else has grown this one first), its figures as counters:
// the most resident memory against 1.5x the first page's figure plus the caches' byte caps (previews in
// memory, the library's store of decoded pictures).
void BM_Read300PagesBackAndForth(benchmark::State& state) {
    std::map<std::string, double> figures;
    for (auto _ : state) {
        const std::string out = runCapturing({"/proc/self/exe", "--read-long-article"});
        std::size_t at = out.find("read300 ");
        if (at == std::string::npos) return state.SkipWithError("the reading process failed");
        std::istringstream words(out.substr(at + 8));
        std::string word;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                figures[word.substr(0, eq)] = std::atof(word.c_str() + eq + 1);
    }
    const double caps = double(PdfThumbCache::kMemoryBytes + PdfFile::kStoreBytes) / 1024;
    const double bound = 1.5 * figures["first_kib"] + caps;
    state.counters["turns"] = figures["turns"];
    state.counters["rss_first_MiB"] = figures["first_kib"] / 1024;
    state.counters["rss_most_MiB"] = figures["most_kib"] / 1024;
    state.counters["rss_last_MiB"] = figures["last_kib"] / 1024;
    state.counters["bound_MiB"] = bound / 1024;
    state.counters["within_bound"] = figures["most_kib"] <= bound ? 1 : 0;
    state.counters["previews_on_disk_MiB"] = figures["disk_kib"] / 1024;
    state.counters["disk_pruned"] = figures["pruned"];
    state.counters["turn_main_median_ms"] = figures["turn_median_ms"];
    state.counters["turn_main_p99_ms"] = figures["turn_p99_ms"];
    state.counters["turn_main_max_ms"] = figures["turn_max_ms"];
    state.counters["turn_main_cpu_max_ms"] = figures["turn_cpu_max_ms"];
    state.counters["turns_not_drawn_ahead"] = figures["not_drawn_ahead"];
}
BENCHMARK(BM_Read300PagesBackAndForth)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same article read back and forth in the application's own viewer (PdfViewController), turned by
// taps at its right and left edges as a reader turns it, the host's frames drawn as the clock moves
// (a frame each 1/60 s) and the main loop run between them. A turn is everything the main thread does
// from the tap until the page shows: the tap's recognition, the scroll, the turn's views and drawing
// ahead, the page bar. Its figure is its slowest step (one pass of the loop and the frame after it,
// the main thread's own CPU time), which is what a reader sees as a stall; the turn's whole CPU time
// too. Between turns the reader reads the page for a while (the drawing ahead may finish). Runs in a
// process of its own (see main) and prints its figures.
int readInTheViewer() {
    const fs::path sandbox = folder() / "viewer-sandbox";
    Sandbox::setRoot(sandbox.string());
    const std::string path = (folder() / "long.pdf").string();
    if (!fs::exists(path) && !benchpdf::writeLongArticle(path, kLongPages)) return 1;
    RunLoop::reset(true);
    NotificationCenter::reset();
    Screen::main().reset();
    Application::shared().reset();
    auto window = Window::create(Screen::main().bounds());
    window->makeKeyAndVisible();
    auto document = PdfDocument::withDocumentFilePath(path);
    if (!document) return 1;
    auto viewer = paperlark::PdfViewController::initWithPdfDocument(*paperlark::AppContext::installed(), document);
    viewer->setCycTitle("long article");
    window->setRootViewController(viewer);
    window->layoutIfNeeded();
    const Size size = window->bounds().size;
    auto& loop = RunLoop::main();
    auto threadCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    };
    // The thread's time in the kernel and its page faults, to tell a stall of the kernel's (memory
    // being found for a fault) from the program's own work.
    auto kernel = [] {
        rusage used{};
        getrusage(RUSAGE_THREAD, &used);
        return std::pair{double(used.ru_stime.tv_sec) * 1000 + double(used.ru_stime.tv_usec) / 1000,
                         double(used.ru_minflt + used.ru_majflt)};
    };
    // One step: the loop's work due in the next 1/60 s, the window laid out and its frame drawn.
    auto step = [&] {
        loop.advance(1.0 / 60);
        window->layoutIfNeeded();
        Surface frame = Renderer::renderView(*window, size, 2);
        benchmark::DoNotOptimize(frame.get());
    };
    // The page view showing page, if any.
    auto pageView = [&](int page) -> std::shared_ptr<PdfContentView> {
        std::vector<std::shared_ptr<View>> open = {viewer->view()};
        while (!open.empty()) {
            auto view = open.back();
            open.pop_back();
            if (auto content = std::dynamic_pointer_cast<PdfContentView>(view); content && content->tag() == page)
                return content;
            for (const auto& sub : view->subviews()) open.push_back(sub);
        }
        return nullptr;
    };
    auto reading = [&] {
        const auto start = std::chrono::steady_clock::now();
        while ((PdfPageDrawer::shared().pendingCount() || PdfThumbQueue::shared().pendingCount()) &&
               msSince(start) < 30000) {
            loop.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 30; ++i) step();  // half a second of it
    };
    for (int i = 0; i < 6 && viewer->currentPage() != 1; ++i) step();
    if (viewer->currentPage() != 1) return 1;
    reading();
    const Point right{size.width - paperlark::PdfViewController::kTapAreaSize / 2, size.height / 2};
    const Point left{paperlark::PdfViewController::kTapAreaSize / 2, size.height / 2};
    std::vector<double> slowestSteps, turnCpu;
    int turns = 0, undrawn = 0, stuck = 0, slowestPage = 0;
    double slowest = 0, slowestKernel = 0, slowestFaults = 0;
    for (int lap = 0; lap < kLaps; ++lap) {
        for (int i = 1; i < kLongPages; ++i) {
            const bool forward = lap % 2 == 0;
            const int target = viewer->currentPage() + (forward ? 1 : -1);
            double most = 0, whole = 0;
            const double tapStart = threadCpuMs();
            auto touch = TouchDispatcher::makeTouch(forward ? right : left);
            window->sendTouches({touch}, TouchPhase::Began);
            window->sendTouches({touch}, TouchPhase::Ended);
            whole += threadCpuMs() - tapStart;
            bool shown = false, seenUndrawn = false;
            for (int n = 0; n < 120 && !shown; ++n) {
                const double begun = threadCpuMs();
                const auto kernelBefore = kernel();
                step();
                const double spent = threadCpuMs() - begun;
                if (spent > std::max(slowest, most)) {
                    const auto kernelAfter = kernel();
                    slowestKernel = kernelAfter.first - kernelBefore.first;
                    slowestFaults = kernelAfter.second - kernelBefore.second;
                }
                most = std::max(most, spent);
                whole += spent;
                if (viewer->currentPage() == target) {
                    shown = true;
                    auto view = pageView(target);
                    seenUndrawn = !view || !view->contentPage()->hasBitmap();
                }
            }
            ++turns;
            if (!shown) ++stuck;
            if (seenUndrawn) ++undrawn;
            slowestSteps.push_back(most);
            turnCpu.push_back(whole);
            if (most > slowest) slowest = most, slowestPage = target;
            reading();
        }
    }
    viewer.reset();
    window->setRootViewController(nullptr);
    window.reset();
    loop.runPending();
    auto sorted = [](std::vector<double> all) {
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto steps = sorted(slowestSteps), wholes = sorted(turnCpu);
    auto at = [](const std::vector<double>& all, double share) {
        return all.empty() ? 0 : all[std::min(all.size() - 1, std::size_t(double(all.size()) * share))];
    };
    std::printf(
        "viewer300 turns=%d stuck=%d not_drawn_ahead=%d step_cpu_median_ms=%.3f step_cpu_p99_ms=%.3f "
        "step_cpu_max_ms=%.3f slowest_page=%d slowest_kernel_ms=%.3f slowest_faults=%.0f turn_cpu_median_ms=%.3f "
        "turn_cpu_max_ms=%.3f\n",
        turns, stuck, undrawn, at(steps, 0.5), at(steps, 0.99), steps.empty() ? 0 : steps.back(), slowestPage,
        slowestKernel, slowestFaults, at(wholes, 0.5), wholes.empty() ? 0 : wholes.back());
    return 0;
}

// The reading above in a fresh process, its figures as counters.
void BM_Read300PagesInTheViewer(benchmark::State& state) {
    std::map<std::string, double> figures;
    for (auto _ : state) {
        const std::string out = runCapturing({"/proc/self/exe", "--read-in-the-viewer"});
        std::size_t at = out.find("viewer300 ");
        if (at == std::string::npos) return state.SkipWithError("the reading process failed");
        std::istringstream words(out.substr(at + 10));
        std::string word;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                figures[word.substr(0, eq)] = std::atof(word.c_str() + eq + 1);
    }
    state.counters["turns"] = figures["turns"];
    state.counters["turns_not_shown"] = figures["stuck"];
    state.counters["turns_not_drawn_ahead"] = figures["not_drawn_ahead"];
    state.counters["turn_step_cpu_median_ms"] = figures["step_cpu_median_ms"];
    state.counters["turn_step_cpu_p99_ms"] = figures["step_cpu_p99_ms"];
    state.counters["turn_step_cpu_max_ms"] = figures["step_cpu_max_ms"];
    state.counters["turn_step_slowest_kernel_ms"] = figures["slowest_kernel_ms"];
    state.counters["turn_step_slowest_faults"] = figures["slowest_faults"];
    state.counters["turn_cpu_median_ms"] = figures["turn_cpu_median_ms"];
    state.counters["turn_cpu_max_ms"] = figures["turn_cpu_max_ms"];
}
BENCHMARK(BM_Read300PagesInTheViewer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    std::map<std::string, std::map<std::string, double>> counters;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (!run.error_message.empty()) continue;
            ms[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [key, value] : run.counters) counters[run.benchmark_name()][key] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatios(const RatioReporter& reporter) {
    auto counter = [&](const std::string& name, const std::string& key) {
        auto run = reporter.counters.find(name);
        if (run == reporter.counters.end()) return 0.0;
        auto it = run->second.find(key);
        return it == run->second.end() ? 0.0 : it->second;
    };
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = 0;
    std::printf(
        "\nRatios (same pages, same pixel sizes, programs taking turns in each iteration; the kit draws "
        "with %s by default; load average now %.2f %.2f %.2f):\n",
        PdfFile::defaultEngine(), load[0], load[1], load[2]);
    for (const char* what : {"Page", "Thumb"}) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            const std::string name = std::string("BM_") + what + "_Processes/" + std::to_string(kind);
            const double mu = counter(name, "mutool_ms"), pc = counter(name, "pdftocairo_ms");
            for (int engine = 0; engine < 2; ++engine) {
                const double kit = counter(name, std::string("kit_") + kEngines[engine] + "_ms");
                if (kit > 0 && mu > 0 && pc > 0)
                    std::printf("  %-5s %-8s whole process  kit (%-7s) / mutool draw = %.2fx   / pdftocairo = %.2fx\n",
                                what, kKinds[kind], kEngines[engine], kit / mu, kit / pc);
            }
        }
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (int kept = 0; kept < 2; ++kept) {
            const std::string name = "BM_Page_InProcess/" + std::to_string(kind) + "/" + std::to_string(kept);
            const double mu = counter(name, "kit_mupdf_ms"), po = counter(name, "kit_poppler_ms");
            const double library = counter(name, "library_ms");
            const char* basis = kept ? "drawn again" : "file opened";
            if (mu > 0 && po > 0)
                std::printf(
                    "  Page  %-8s in process, %-12s kit: mupdf %.2f ms  poppler %.2f ms  mupdf / poppler = "
                    "%.2fx\n",
                    kKinds[kind], basis, mu, po, mu / po);
            if (mu > 0 && library > 0)
                std::printf(
                    "  Page  %-8s in process, %-12s kit (mupdf) %.2f ms  MuPDF's library %s %.2f ms  kit / "
                    "library = %.2fx\n",
                    kKinds[kind], basis, mu, kept ? "from its kept display list" : "as mutool draw", library,
                    mu / library);
        }
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (int mode = 0; mode < 3; ++mode) {
            const double frame =
                reporter.ms.count("BM_ViewerFrame/" + std::to_string(kind) + "/" + std::to_string(mode))
                    ? reporter.ms.at("BM_ViewerFrame/" + std::to_string(kind) + "/" + std::to_string(mode))
                    : 0;
            const char* modes[] = {"still", "zoom settling", "moving"};
            if (frame > 0)
                std::printf("  viewer frame %-8s %-13s = %.3f ms = %.3fx the 16.7 ms frame\n", kKinds[kind],
                            modes[mode], frame, frame / kFrameMs);
        }
    }
    for (int tree = 0; tree < 2; ++tree) {
        for (int pages : {300, 2000, 4000}) {
            const std::string name = "BM_OpenLong/" + std::to_string(pages) + "/" + std::to_string(tree);
            const double mu = counter(name, "kit_mupdf_ms"), po = counter(name, "kit_poppler_ms"),
                         library = counter(name, "library_ms");
            if (mu > 0 && library > 0)
                std::printf(
                    "  open %4d pages (%s tree) and draw the first: kit (mupdf) %.2f ms, kit (poppler) %.2f ms; "
                    "MuPDF's library opening, counting and drawing alone %.2f ms; kit / library = %.2fx\n",
                    pages, tree ? "balanced" : "flat", mu, po, library, mu / library);
        }
    }
    const std::string read = "BM_Read300PagesBackAndForth/iterations:1";
    if (counter(read, "turns") > 0)
        std::printf(
            "  300 pages back and forth, %d turns in a fresh process: resident %.1f MiB after the first page, "
            "at most %.1f MiB (bound 1.5x + caches' caps = %.1f MiB: %s), %.1f MiB at the end; previews on "
            "disk %.1f MiB (cap %.0f MiB, %s)\n",
            int(counter(read, "turns")), counter(read, "rss_first_MiB"), counter(read, "rss_most_MiB"),
            counter(read, "bound_MiB"), counter(read, "within_bound") > 0 ? "within" : "BEYOND",
            counter(read, "rss_last_MiB"), counter(read, "previews_on_disk_MiB"),
            double(PdfThumbCache::kDiskBytes) / (1 << 20), counter(read, "disk_pruned") > 0 ? "pruned" : "not pruned");
    if (counter(read, "turns") > 0)
        std::printf(
            "  page turn on the main thread (views made, drawing ahead started, the frame): median %.2f ms, "
            "99th percentile %.2f ms = %.2fx the 16.7 ms frame, slowest %.2f ms (the main thread's own CPU "
            "time at most %.2f ms = %.2fx); turns to a page not drawn ahead: %d\n",
            counter(read, "turn_main_median_ms"), counter(read, "turn_main_p99_ms"),
            counter(read, "turn_main_p99_ms") / kFrameMs, counter(read, "turn_main_max_ms"),
            counter(read, "turn_main_cpu_max_ms"), counter(read, "turn_main_cpu_max_ms") / kFrameMs,
            int(counter(read, "turns_not_drawn_ahead")));

    const std::string viewer = "BM_Read300PagesInTheViewer/iterations:1";
    if (counter(viewer, "turns") > 0)
        std::printf(
            "  the viewer itself, turned by edge taps, %d turns: the slowest step of a turn (one pass of the "
            "main loop and its frame, main-thread CPU) median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms "
            "= %.2fx the 16.7 ms frame; a whole turn's CPU median %.2f ms, at most %.2f ms; turns to a page not "
            "drawn ahead: %d, turns that did not arrive: %d\n",
            int(counter(viewer, "turns")), counter(viewer, "turn_step_cpu_median_ms"),
            counter(viewer, "turn_step_cpu_p99_ms"), counter(viewer, "turn_step_cpu_max_ms"),
            counter(viewer, "turn_step_cpu_max_ms") / kFrameMs, counter(viewer, "turn_cpu_median_ms"),
            counter(viewer, "turn_cpu_max_ms"), int(counter(viewer, "turns_not_drawn_ahead")),
            int(counter(viewer, "turns_not_shown")));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--read-long-article") {
        const int result = readLongArticle();
        std::fflush(stdout);
        std::error_code ec;
        fs::remove_all(folder(), ec);
        return result;
    }
    if (argc > 1 && std::string(argv[1]) == "--read-in-the-viewer") {
        const int result = readInTheViewer();
        std::fflush(stdout);
        std::error_code ec;
        fs::remove_all(folder(), ec);
        return result;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return 0;
}
