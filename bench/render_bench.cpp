// Drawing a list screen: status strip, navigation bar, a table of 12 visible rows (picture and two
// lines of Chinese text each) and a tab bar, at 320x568 points and scale 2.
#include <benchmark/benchmark.h>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/SampleScreen.h"
#include "platform/ui/TableView.h"

#include <cairo.h>

namespace {

using namespace platform;

void BM_DrawListScreen(benchmark::State& state) {
    RunLoop::reset(true);
    auto root = SampleScreen::make({320, 568}, false);
    Surface surface = Surface::create(640, 1136);
    for (auto _ : state) {
        // The host's path: clear, then draw the tree into its surface.
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, 2, 2);
        {
            GraphicsContext ctx(cr);
            Renderer::drawViewTree(ctx, *root);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(surface.get());
    }
    state.counters["rows"] = double(SampleScreen::tableOf(root)->visibleCells().size());
}
BENCHMARK(BM_DrawListScreen)->Unit(benchmark::kMillisecond);

// The same with a fresh picture each frame, as renderView gives.
void BM_RenderViewListScreen(benchmark::State& state) {
    RunLoop::reset(true);
    auto root = SampleScreen::make({320, 568}, false);
    for (auto _ : state) {
        Surface s = Renderer::renderView(*root, {320, 568}, 2);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_RenderViewListScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
