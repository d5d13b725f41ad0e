// A paged list source reaching 20, 200 and 2000 rows of the stand-in's articles, a page of 20 at a time,
// each page answered at once with its parsed reply (no network, no files): what the list itself costs.
// last_page_ms is the time of the last page alone (the goal: about the same at every length, a page
// appended in place), rows_kib the rows held against reply_kib, the reply text of those rows, and
// table_kib what a table showing them adds (it shares the source's rows).
//
// BM_ListPagingPictures pages the same lists in a table on show whose rows have a picture each (a
// 480 x 320 JPEG of its own, already in the picture cache, its middle shown as a 65 x 50 thumbnail, as
// the article lists do), each page scrolled into view and drawn once its pictures are shown.
// main_ms_per_page is the main thread's processor time per page (the layout, the cells, handing the
// pictures over and drawing), main_decodes_per_page the pictures the main thread decoded, page_ms the
// time until a page's pictures show. The second argument 1 decodes the rows' pictures on the decode
// queue, 0 at once on the main thread (as every row did before the queue).
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/net/RequestForm.h"
#include "core/screens/ListSource.h"
#include "core/views/RemoteImageView.h"
#include "core/views/RemoteImageViewDelegate.h"
#include "core/views/UNewTableView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Window.h"
#include "stand-in/Catalog.h"
#include "stand-in/Reply.h"

namespace {

constexpr long kPageSize = 20;

// The reply bodies of the pages 0..pages-1 of a list of total rows (the catalogue's articles repeated,
// each row with an id of its own).
std::vector<std::string> pageBodies(long total) {
    auto catalog = standin::Catalog::generate("http://127.0.0.1:8080");
    const auto& articles = catalog->articles();
    std::vector<std::string> bodies;
    for (long page = 0; page * kPageSize < total; ++page) {
        platform::Json rows = platform::Json::array();
        for (long i = page * kPageSize; i < (page + 1) * kPageSize && i < total; ++i) {
            platform::Json row = articles[std::size_t(i) % articles.size()];
            row["itemID"] = std::to_string(100000 + i);
            rows.push_back(std::move(row));
        }
        bodies.push_back(standin::Reply::success(rows, total).body);
    }
    return bodies;
}

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_ListPaging(benchmark::State& state) {
    const long total = state.range(0);
    const std::vector<std::string> bodies = pageBodies(total);
    std::size_t replyBytes = 0;
    for (const auto& body : bodies) replyBytes += body.size();
    double lastPage = 0;
    double rowsBytes = 0;
    double tableBytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto source = paperlark::ListSource::create([](long page) { return platform::Json{{"pageIndex", page}}; });
        source->setPageSize(kPageSize);
        source->setFetch([&bodies](const platform::Json& params, paperlark::NTDataService::Completion done,
                                   paperlark::NTDataService::CachedReply) -> std::function<void()> {
            const long page = long(platform::jsonInt(params, "pageIndex"));
            done({paperlark::RequestForm::parseReply(bodies[std::size_t(page)]), std::nullopt});
            return [] {};
        });
        auto started = std::chrono::steady_clock::now();
        source->start();
        while (source->canFetchMore()) {
            started = std::chrono::steady_clock::now();
            source->fetchMore();
        }
        lastPage = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (long(source->rows().size()) != total) state.SkipWithError("the list did not reach its total");
        rowsBytes = double(heapInUse() - before);
        // A table showing the rows shares the source's store: it adds nothing per row.
        const std::size_t beforeTable = heapInUse();
        auto table = paperlark::UNewTableView::initWithFrame({{0, 0}, {320, 480}});
        table->shareTableData(source->sharedRows());
        tableBytes = double(heapInUse() - beforeTable);
        if (std::as_const(*table).TableData().size() != source->rows().size())
            state.SkipWithError("the table lost rows");
        benchmark::DoNotOptimize(source->rows());
    }
    state.counters["last_page_ms"] = lastPage;
    state.counters["rows_kib"] = rowsBytes / 1024;
    state.counters["reply_kib"] = double(replyBytes) / 1024;
    state.counters["rows_per_reply_byte"] = rowsBytes / double(replyBytes);
    state.counters["table_kib"] = tableBytes / 1024;
}

// A photograph-like JPEG (a gradient with noise) of width x height.
std::string jpegPicture(int width, int height, unsigned seed) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf) return {};
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    std::uint32_t noise = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            guchar* p = pixels + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3;
            p[0] = guchar((x + int(seed) * 40) & 0xff);
            p[1] = guchar((y * 2 + (noise >> 28)) & 0xff);
            p[2] = guchar((x + y + (noise >> 26)) & 0xff);
        }
    gchar* buffer = nullptr;
    gsize size = 0;
    std::string out;
    if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "85", nullptr))
        out.assign(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return out;
}

double mainThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

constexpr float kRowHeight = 76;

// Rows of a title and a thumbnail cut from the middle of its picture.
class PictureRows : public platform::TableViewDataSource, public paperlark::RemoteImageViewDelegate {
public:
    explicit PictureRows(bool away) : away_(away) {}
    std::vector<std::string> addresses;

    long tableViewNumberOfRowsInSection(platform::TableView&, long) override { return long(addresses.size()); }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row");
        std::shared_ptr<paperlark::RemoteImageView> picture;
        if (!cell) {
            cell = platform::TableViewCell::initWithStyle(platform::TableViewCellStyle::Default, "row");
            picture = paperlark::RemoteImageView::initWithPlaceholderImage(nullptr, self_);
            picture->setDevice(paperlark::services::device());
            picture->setTag(7);
            picture->setDecodesAtOnce(!away_);
            cell->contentView()->addSubview(picture);
        } else {
            picture = std::dynamic_pointer_cast<paperlark::RemoteImageView>(cell->contentView()->viewWithTag(7));
        }
        cell->textLabel()->setText("第 " + std::to_string(path.row) + " 行");
        picture->setFrame({240, 10, 65, 50});
        picture->setImageURL(addresses[std::size_t(path.row)]);
        return cell;
    }
    std::optional<platform::Rect> partOfPictureToShow(paperlark::RemoteImageView&, platform::Size size) override {
        const float width = std::min(size.width, size.height * 65 / 50);
        const float height = width * 50 / 65;
        return platform::Rect((size.width - width) / 2, (size.height - height) / 2, width, height);
    }
    std::weak_ptr<PictureRows> self_;

private:
    bool away_;
};

void BM_ListPagingPictures(benchmark::State& state) {
    const long total = state.range(0);
    const bool away = state.range(1) != 0;
    std::string root = (std::filesystem::temp_directory_path() / "paperlark-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    platform::RunLoop::reset(false);
    platform::Sandbox::setRoot(root);
    platform::Screen::main().setScale(2);
    auto& loader = platform::ImageLoader::shared();
    loader.setCacheDirectory(root + "/images");
    std::filesystem::create_directories(root + "/images");
    // Every row a picture of its own, stored as a fetched one is.
    std::vector<std::string> addresses;
    for (long i = 0; i < total; ++i) {
        const std::string address = "http://127.0.0.1:9/pictures/" + std::to_string(i) + ".jpg";
        std::ofstream(loader.cachePathFor(address), std::ios::binary) << jpegPicture(480, 320, unsigned(i));
        addresses.push_back(address);
    }
    double mainSeconds = 0, pageSeconds = 0;
    std::size_t decodesHere = 0, pages = 0;
    for (auto _ : state) {
        auto rows = std::make_shared<PictureRows>(away);
        rows->self_ = rows;
        auto window = platform::Window::create({0, 0, 320, 480});
        window->makeKeyAndVisible();
        auto table = platform::TableView::initWithFrame({0, 0, 320, 480});
        table->setRowHeight(kRowHeight);
        table->setDataSource(rows);
        window->addSubview(table);
        for (long first = 0; first < total; first += kPageSize) {
            const auto started = std::chrono::steady_clock::now();
            const double mainStarted = mainThreadSeconds();
            const std::size_t decodedBefore = platform::picturesDecodedOnThisThread();
            for (long i = first; i < first + kPageSize && i < total; ++i)
                rows->addresses.push_back(addresses[std::size_t(i)]);
            table->reloadData();
            table->setContentOffset({0, std::max(0.f, float(first) * kRowHeight)});
            window->layoutIfNeeded();
            if (!platform::ImageDecodeQueue::shared().waitUntilIdle(30)) state.SkipWithError("pictures not decoded");
            auto drawn = platform::Renderer::renderView(*window, {320, 480}, 2);
            benchmark::DoNotOptimize(drawn);
            mainSeconds += mainThreadSeconds() - mainStarted;
            pageSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            decodesHere += platform::picturesDecodedOnThisThread() - decodedBefore;
            ++pages;
        }
        platform::ImageDecodeQueue::shared().cancelAllAndWait();
    }
    state.counters["main_ms_per_page"] = mainSeconds * 1000 / double(pages);
    state.counters["page_ms"] = pageSeconds * 1000 / double(pages);
    state.counters["main_decodes_per_page"] = double(decodesHere) / double(pages);
    platform::RunLoop::reset(false);
    platform::Sandbox::removePath(root);
}

}  // namespace

BENCHMARK(BM_ListPaging)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPagingPictures)
    ->ArgsProduct({{20, 200, 2000}, {0, 1}})
    ->ArgNames({"rows", "away"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
