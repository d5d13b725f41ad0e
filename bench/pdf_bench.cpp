// One page of a text-heavy and of a picture-heavy PDF drawn at the viewer's size (320 x 568 points at
// 2x), and one page-bar thumbnail (32 x 42 points at 2x), by the page-view kit and, on the same files
// and sizes in the same run, by pdftocairo and mutool draw (skipped when not installed).
// The kit is measured as the viewer uses it (file already open, drawing onto a surface) and cold
// (open, draw, write a PNG), which is the work the command-line tools do, less their process start.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/pdf/PdfFile.h"
#include "stand-in/SampleFullTexts.h"

namespace {

namespace fs = std::filesystem;

constexpr int kViewerWidth = 640, kViewerHeight = 1136;  // pixels
constexpr int kThumbWidth = 64, kThumbHeight = 84;

const fs::path& folder() {
    static const fs::path dir = [] {
        auto path = fs::temp_directory_path() / ("paperlark-pdf-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        standin::SampleFullTexts::writeTextHeavy(path / "text.pdf", 2);
        standin::SampleFullTexts::writePictureHeavy(path / "pictures.pdf", 2);
        return path;
    }();
    return dir;
}

std::string sample(int kind) { return (folder() / (kind == 0 ? "text.pdf" : "pictures.pdf")).string(); }

void drawPage(const platform::PdfFile& file, cairo_surface_t* surface, int w, int h) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.73, 0.73, 0.73);
    cairo_paint(cr);
    file.render(cr, 1, {0, 0, static_cast<float>(w), static_cast<float>(h)});
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

void kitWarm(benchmark::State& state, int w, int h) {
    auto file = platform::PdfFile::open(sample(static_cast<int>(state.range(0))));
    if (!file) return state.SkipWithError("sample not readable");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    for (auto _ : state) drawPage(*file, surface, w, h);
    cairo_surface_destroy(surface);
}

void kitCold(benchmark::State& state, int w, int h) {
    const std::string path = sample(static_cast<int>(state.range(0)));
    const std::string out = (folder() / "kit.png").string();
    for (auto _ : state) {
        auto file = platform::PdfFile::open(path);
        if (!file) return state.SkipWithError("sample not readable");
        const platform::Rect fit = platform::PdfFile::fitRect(file->pageSize(1), {0, 0, float(w), float(h)});
        const int pw = static_cast<int>(fit.width()), ph = static_cast<int>(fit.height());
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        drawPage(*file, surface, pw, ph);
        cairo_surface_write_to_png(surface, out.c_str());
        cairo_surface_destroy(surface);
    }
}

bool hasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

void tool(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) return state.SkipWithError("tool failed");
    }
}

void pdftocairo(benchmark::State& state, int w, int h) {
    if (!hasTool("pdftocairo")) return state.SkipWithError("pdftocairo not installed");
    const std::string out = (folder() / "poppler").string();
    tool(state, "pdftocairo -png -singlefile -f 1 -l 1 -scale-to-x " + std::to_string(w) + " -scale-to-y -1 '" +
                    sample(static_cast<int>(state.range(0))) + "' '" + out + "' 2>/dev/null");
    (void)h;
}

void mutool(benchmark::State& state, int w, int h) {
    if (!hasTool("mutool")) return state.SkipWithError("mutool not installed");
    const std::string out = (folder() / "mupdf.png").string();
    tool(state, "mutool draw -q -o '" + out + "' -w " + std::to_string(w) + " -h " + std::to_string(h) + " '" +
                    sample(static_cast<int>(state.range(0))) + "' 1 2>/dev/null");
}

void BM_Page_Kit(benchmark::State& s) { kitWarm(s, kViewerWidth, kViewerHeight); }
void BM_Page_KitCold(benchmark::State& s) { kitCold(s, kViewerWidth, kViewerHeight); }
void BM_Page_Pdftocairo(benchmark::State& s) { pdftocairo(s, kViewerWidth, kViewerHeight); }
void BM_Page_Mutool(benchmark::State& s) { mutool(s, kViewerWidth, kViewerHeight); }
void BM_Thumb_Kit(benchmark::State& s) { kitWarm(s, kThumbWidth, kThumbHeight); }
void BM_Thumb_KitCold(benchmark::State& s) { kitCold(s, kThumbWidth, kThumbHeight); }
void BM_Thumb_Pdftocairo(benchmark::State& s) { pdftocairo(s, kThumbWidth, kThumbHeight); }
void BM_Thumb_Mutool(benchmark::State& s) { mutool(s, kThumbWidth, kThumbHeight); }

// Argument 0: the text-heavy page, 1: the picture-heavy page.
BENCHMARK(BM_Page_Kit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_KitCold)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Pdftocairo)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Mutool)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_Kit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_KitCold)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_Pdftocairo)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumb_Mutool)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
