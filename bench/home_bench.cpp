// The home page's left list at 320x568 points and scale 2: a specialty page reply of 20 articles from
// its bytes to the first drawn frame of the filled list (parse, envelope check, item files and cache
// file, the page's reply handling, table reload, layout, drawing), and one scroll step of the filled
// list drawn. The picks are in place before (the banner's request finds nobody); pictures come from
// nowhere (placeholders). The page's list sources take their replies from here instead of the network.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <cairo.h>

#include "account/UBaseDao.h"
#include "browse/NTHomeViewController.h"
#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/net/ListReplyStore.h"
#include "core/net/RequestForm.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "stand-in/Catalog.h"
#include "stand-in/Reply.h"
#include "stand-in/servlets/HomeServlet.h"

namespace {

using namespace platform;
using paperlark::NTHomeViewController;

constexpr Size kScreen{320, 568};

// A home page on a window, its banner and picks delivered, no request in flight.
struct HomeScene {
    std::string root;
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<NTHomeViewController> page;
    std::string feedBody;
    paperlark::NTDataService::Completion pendingPicks;
    paperlark::NTDataService::Completion pendingFeed;
    Surface surface = Surface::create(int(kScreen.width * 2), int(kScreen.height * 2));

    bool start() {
        RunLoop::reset(true);
        root = (std::filesystem::temp_directory_path() / "paperlark-bench-XXXXXX").string();
        if (!mkdtemp(root.data())) return false;
        Sandbox::setRoot(root);
        // Nothing answers there; every request is taken over below before it could fail.
        Settings::shared().setServiceBase("http://127.0.0.1:9");
        // Only cached pictures: pictures only over Wi-Fi, on the mobile network.
        paperlark::services::settings()->setLoadImageOn3GWith(true);
        platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWWAN);
        Screen::main().setBounds(kScreen);

        auto catalog = standin::Catalog::generate("http://127.0.0.1:9");
        feedBody = standin::Reply::success(standin::Catalog::page(catalog->articles(), 0, 20), 240).body;

        window = Window::create({0, 0, kScreen.width, kScreen.height});
        window->makeKeyAndVisible();
        page = NTHomeViewController::init(*paperlark::AppContext::installed());
        page->picksSource()->setFetch(held(pendingPicks));
        page->feedSource()->setFetch(held(pendingFeed));
        navigation = NavigationController::initWithRootViewController(page);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        if (!page->leftTable() || !pendingPicks || !pendingFeed) return false;
        const auto picks =
            paperlark::RequestForm::parseReply(standin::Reply::success(standin::HomeServlet::picks(*catalog), 20).body);
        std::exchange(pendingPicks, nullptr)({picks, std::nullopt});
        deliverFeed();
        RunLoop::main().runPending();
        return page->feedSource()->rows().size() == 20;
    }

    // A list source's request path that keeps the request's completion until a reply is handed to it.
    static paperlark::ListSource::Fetch held(paperlark::NTDataService::Completion& slot) {
        return [&slot](const Json&, paperlark::NTDataService::Completion done, paperlark::NTDataService::CachedReply) {
            slot = std::move(done);
            return std::function<void()>([] {});
        };
    }

    // The reply's path as the data service takes it once the body has arrived: parsed, its items and
    // the slimmed page stored, then handed to the page.
    void deliverFeed() {
        deliverFeed(paperlark::ListReplyStore::store(paperlark::RequestForm::parseReply(feedBody),
                                                     "GetLiteratureByUserOrDeviceID", "bench"));
    }
    void deliverFeed(const Json& reply) {
        if (pendingFeed) std::exchange(pendingFeed, nullptr)({reply, std::nullopt});
    }

    // One frame as the host draws it: layout, then the window's tree into the surface.
    void drawFrame() {
        window->layoutIfNeeded();
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, 2, 2);
        {
            GraphicsContext ctx(cr);
            Renderer::drawViewTree(ctx, *window);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
    }

    ~HomeScene() {
        page.reset();
        navigation.reset();
        window.reset();
        RunLoop::main().runPending();
        paperlark::ViewDisplay::of(*paperlark::AppContext::installed()).reset();
        // The page's statistics are written on a background thread into the statistics database, whose
        // holder keeps the first sandbox's path: let them end and drop the holder with the sandbox.
        platform::BackgroundThreads::waitAll();
        paperlark::UBaseDao::resetForTesting();
        if (!root.empty()) Sandbox::removePath(root);
    }
};

void BM_HomeFeedReplyToFirstFrame(benchmark::State& state) {
    HomeScene scene;
    if (!scene.start()) {
        state.SkipWithError("the home page did not fill");
        return;
    }
    auto left = scene.page->leftTable();
    for (auto _ : state) {
        state.PauseTiming();
        // A refresh: page 0 is asked for again; the other requests are dropped.
        scene.page->resetLeftTable();
        state.ResumeTiming();

        scene.deliverFeed();
        RunLoop::main().runPending();
        scene.drawFrame();
    }
    state.counters["rows"] = double(scene.page->feedSource()->rows().size());
    state.counters["cells"] = double(left->visibleCells().size());
}
BENCHMARK(BM_HomeFeedReplyToFirstFrame)->Unit(benchmark::kMillisecond);

// The page's share alone: the stored reply handed to the page, reload, layout, drawing.
void BM_HomeFeedHandedToFirstFrame(benchmark::State& state) {
    HomeScene scene;
    if (!scene.start()) {
        state.SkipWithError("the home page did not fill");
        return;
    }
    const Json delivered = paperlark::ListReplyStore::store(paperlark::RequestForm::parseReply(scene.feedBody),
                                                            "GetLiteratureByUserOrDeviceID", "bench");
    for (auto _ : state) {
        state.PauseTiming();
        scene.page->resetLeftTable();
        state.ResumeTiming();

        scene.deliverFeed(delivered);
        RunLoop::main().runPending();
        scene.drawFrame();
    }
    state.counters["rows"] = double(scene.page->feedSource()->rows().size());
}
BENCHMARK(BM_HomeFeedHandedToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_HomeFilledListScrollStep(benchmark::State& state) {
    HomeScene scene;
    if (!scene.start()) {
        state.SkipWithError("the home page did not fill");
        return;
    }
    auto left = scene.page->leftTable();
    left->setContentOffset({0, 400});
    scene.drawFrame();
    left->beginDrag();
    float step = 16;
    for (auto _ : state) {
        left->dragBy(0, step);
        step = -step;
        scene.drawFrame();
    }
    left->endDrag();
    state.counters["cells"] = double(left->visibleCells().size());
}
BENCHMARK(BM_HomeFilledListScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
