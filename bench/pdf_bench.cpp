// The PDF kit against mutool draw and pdftocairo (skipped when not installed) on the same pages at the
// same pixel sizes, like with like, on four pages: dense text, a typeset article page (embedded Type 1
// fonts), figures, and one 2400 x 3200 JPEG photograph:
// - whole processes: the kit's own small drawing program (pdf_draw_mupdf, pdf_draw_poppler), mutool
//   and pdftocairo, each started directly (no shell) and waited for, each opening the file and writing
//   a PNG;
// - in process, the kit with each library: a page drawn from a freshly opened file, and drawn again
//   from the file kept open; the same through MuPDF's library used directly, as mutool draw uses it;
// - in process: the viewer's work on a page already shown (its frame with the kept bitmap, while
//   zooming settles and while it moves) against the 16.7 ms frame;
// - reading 300 pages through page views and their previews: the resident memory after the first page
//   and after the last.
// The ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/PdfSamples.h"
#ifdef PAPERLARK_BENCH_MUPDF_BARE
#include "bench/tools/BareMupdf.h"
#endif
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/render/Renderer.h"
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

void processRuns(benchmark::State& state, const std::vector<std::string>& args) {
    if (args.front().empty()) return state.SkipWithError("not built");
    if (!onPath(args.front()) && !fs::exists(args.front())) return state.SkipWithError("not installed");
    for (auto _ : state) {
        if (!runProcess(args)) return state.SkipWithError("the program failed");
    }
}

// Whole processes: open the file, draw page 1 at the pixel size, write a PNG. Argument 1 of the kit's:
// the library.
void kitProcess(benchmark::State& state, int w, int h) {
    const int kind = int(state.range(0));
    const auto [pw, ph] = fitted(kind, w, h);
    processRuns(state, {kDrawPrograms[state.range(1)], sample(kind), "1", std::to_string(pw), std::to_string(ph),
                        (folder() / "kit.png").string()});
}

void mutoolProcess(benchmark::State& state, int w, int h) {
    const int kind = int(state.range(0));
    const auto [pw, ph] = fitted(kind, w, h);
    processRuns(state, {"mutool", "draw", "-q", "-o", (folder() / "mupdf.png").string(), "-w", std::to_string(pw), "-h",
                        std::to_string(ph), sample(kind), "1"});
}

void popplerProcess(benchmark::State& state, int w, int h) {
    const int kind = int(state.range(0));
    const auto [pw, ph] = fitted(kind, w, h);
    processRuns(state, {"pdftocairo", "-png", "-singlefile", "-f", "1", "-l", "1", "-scale-to-x", std::to_string(pw),
                        "-scale-to-y", std::to_string(ph), sample(kind), (folder() / "poppler").string()});
}

void BM_Page_KitProcess(benchmark::State& s) {
    kitProcess(s, kViewerWidth, kViewerHeight);
}
void BM_Page_MutoolProcess(benchmark::State& s) {
    mutoolProcess(s, kViewerWidth, kViewerHeight);
}
void BM_Page_PdftocairoProcess(benchmark::State& s) {
    popplerProcess(s, kViewerWidth, kViewerHeight);
}
void BM_Thumb_KitProcess(benchmark::State& s) {
    kitProcess(s, kThumbWidth, kThumbHeight);
}
void BM_Thumb_MutoolProcess(benchmark::State& s) {
    mutoolProcess(s, kThumbWidth, kThumbHeight);
}
void BM_Thumb_PdftocairoProcess(benchmark::State& s) {
    popplerProcess(s, kThumbWidth, kThumbHeight);
}

// Argument 0: the page (text, typeset, figures, photo); argument 1 of the kit's: 0 MuPDF, 1 poppler.
BENCHMARK(BM_Page_KitProcess)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_MutoolProcess)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_PdftocairoProcess)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_KitProcess)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_MutoolProcess)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_PdftocairoProcess)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// In process, page 1 at the viewer's size: argument 2 is 0 for a file opened afresh each time (a
// page's first drawing), 1 for the file kept open (drawn again: a zoom, a preview).
void BM_Page_KitRender(benchmark::State& state) {
    const int kind = int(state.range(0));
    const char* engine = kEngines[state.range(1)];
    const bool kept = state.range(2) == 1;
    auto file = PdfFile::openWithEngine(engine, sample(kind));
    if (!file) return state.SkipWithError("sample not readable");
    const auto [pw, ph] = fitted(kind, kViewerWidth, kViewerHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    for (auto _ : state) {
        if (!kept) file = PdfFile::openWithEngine(engine, sample(kind));
        cairo_t* cr = cairo_create(surface);
        file->render(cr, 1, {0, 0, float(pw), float(ph)});
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_Page_KitRender)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

#ifdef PAPERLARK_BENCH_MUPDF_BARE
// The same in process through MuPDF's library used directly, as mutool draw draws a page: argument 1
// as the kit's argument 2.
void BM_Page_MupdfLibrary(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool kept = state.range(1) == 1;
    const auto [pw, ph] = fitted(kind, kViewerWidth, kViewerHeight);
    benchmupdf::Document* document = benchmupdf::open(sample(kind).c_str());
    if (!document) return state.SkipWithError("sample not readable");
    for (auto _ : state) {
        if (!kept) {
            benchmupdf::close(document);
            document = benchmupdf::open(sample(kind).c_str());
        }
        if (!document || !benchmupdf::draw(document, 1, pw, ph)) {
            state.SkipWithError("the library failed");
            break;
        }
    }
    benchmupdf::close(document);
}
BENCHMARK(BM_Page_MupdfLibrary)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
#endif

// The viewer's frame once its page has been drawn. Argument 1: 0 still, 1 while a zoom settles, 2
// while the page moves.
void BM_ViewerFrame(benchmark::State& state) {
    RunLoop::reset(true);
    auto root = View::create({0, 0, 320, 568});
    root->setBackgroundColor(Color::white(0.73f, 1));
    auto view = PdfContentView::create(root->bounds(), sample(int(state.range(0))), 1, {});
    if (!view) return state.SkipWithError("sample not readable");
    root->addSubview(view);
    Renderer::renderView(*root, {320, 568}, 2);  // the page's first frame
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

// Reading a 300-page document page by page: the shown page and its neighbours have page views with
// previews asked for, as the viewer keeps them; each turn draws a frame.
void BM_Read300Pages(benchmark::State& state) {
    const fs::path sandbox = folder() / "sandbox";
    Sandbox::setRoot(sandbox.string());
    const std::string path = (folder() / "long.pdf").string();
    if (!fs::exists(path)) standin::SampleFullTexts::writePictureHeavy(path, 300);
    long first = 0, last = 0;
    for (auto _ : state) {
        RunLoop::reset(true);
        auto root = View::create({0, 0, 320, 568});
        std::map<int, std::shared_ptr<PdfContentView>> views;
        for (int page = 1; page <= 300; ++page) {
            for (int n = std::max(1, page - 1); n <= std::min(300, page + 1); ++n) {
                if (views.count(n)) continue;
                auto view = PdfContentView::create(root->bounds(), path, n, {});
                view->showPageThumb(path, n, {}, "bench-300");
                views[n] = view;
            }
            for (auto it = views.begin(); it != views.end();)
                it = it->first < page - 1 || it->first > page + 1 ? views.erase(it) : std::next(it);
            root->addSubview(views[page]);
            Renderer::renderView(*root, {320, 568}, 2);
            views[page]->removeFromSuperview();
            RunLoop::main().runPending();
            if (page == 1) first = residentKiB();
        }
        PdfThumbQueue::shared().cancelAllOperations();
        BackgroundThreads::waitAll(30);
        RunLoop::main().runPending();
        last = residentKiB();
    }
    state.counters["rss_first_MiB"] = double(first) / 1024;
    state.counters["rss_last_MiB"] = double(last) / 1024;
    std::error_code ec;
    std::uintmax_t stored = 0;
    for (fs::recursive_directory_iterator it(PdfThumbCache::thumbCachePathForGUID("bench-300"), ec), end;
         !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) stored += it->file_size(ec);
    state.counters["previews_on_disk_MiB"] = double(stored) / (1 << 20);
    state.counters["previews_in_memory_MiB"] = double(PdfThumbCache::shared().bytes()) / (1 << 20);
}
BENCHMARK(BM_Read300Pages)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.error_message.empty()) ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatios(const RatioReporter& reporter) {
    auto get = [&](const std::string& name) {
        auto it = reporter.ms.find(name);
        return it == reporter.ms.end() ? 0.0 : it->second;
    };
    std::printf("\nRatios (same pages, same pixel sizes, same basis; the kit draws with %s by default):\n",
                PdfFile::defaultEngine());
    for (const char* what : {"Page", "Thumb"}) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            const std::string arg = "/" + std::to_string(kind);
            const double mu = get(std::string("BM_") + what + "_MutoolProcess" + arg);
            const double pc = get(std::string("BM_") + what + "_PdftocairoProcess" + arg);
            for (int engine = 0; engine < 2; ++engine) {
                const double kit = get(std::string("BM_") + what + "_KitProcess" + arg + "/" + std::to_string(engine));
                if (kit > 0 && mu > 0 && pc > 0)
                    std::printf("  %-5s %-8s whole process  kit (%-7s) / mutool draw = %.2fx   / pdftocairo = %.2fx\n",
                                what, kKinds[kind], kEngines[engine], kit / mu, kit / pc);
            }
        }
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (int kept = 0; kept < 2; ++kept) {
            const std::string arg = "/" + std::to_string(kind);
            const double mu = get("BM_Page_KitRender" + arg + "/0/" + std::to_string(kept));
            const double po = get("BM_Page_KitRender" + arg + "/1/" + std::to_string(kept));
            if (mu > 0 && po > 0)
                std::printf("  Page  %-8s in process, %-12s mupdf %.2f ms  poppler %.2f ms  mupdf / poppler = %.2fx\n",
                            kKinds[kind], kept ? "file kept" : "file opened", mu, po, mu / po);
        }
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (int kept = 0; kept < 2; ++kept) {
            const std::string arg = "/" + std::to_string(kind) + "/" + std::to_string(kept);
            const double kit = get("BM_Page_KitRender/" + std::to_string(kind) + "/0/" + std::to_string(kept));
            const double library = get("BM_Page_MupdfLibrary" + arg);
            if (kit > 0 && library > 0)
                std::printf(
                    "  Page  %-8s in process, %-12s kit (mupdf) %.2f ms  MuPDF's library as mutool draw "
                    "%.2f ms  kit / library = %.2fx\n",
                    kKinds[kind], kept ? "file kept" : "file opened", kit, library, kit / library);
        }
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (int mode = 0; mode < 3; ++mode) {
            const double frame = get("BM_ViewerFrame/" + std::to_string(kind) + "/" + std::to_string(mode));
            const char* modes[] = {"still", "zoom settling", "moving"};
            if (frame > 0)
                std::printf("  viewer frame %-8s %-13s = %.3f ms = %.3fx the 16.7 ms frame\n", kKinds[kind],
                            modes[mode], frame, frame / kFrameMs);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return 0;
}
