// A paged list source reaching 20, 200 and 2000 rows of the stand-in's articles, a page of 20 at a time,
// each page answered at once with its parsed reply (no network, no files): what the list itself costs.
// last_page_ms is the time of the last page alone (the goal: about the same at every length, a page
// appended in place), rows_kib the rows held against reply_kib, the reply text of those rows, and
// table_kib what a table showing them adds (it shares the source's rows).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/net/RequestForm.h"
#include "core/screens/ListSource.h"
#include "core/views/UNewTableView.h"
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

}  // namespace

BENCHMARK(BM_ListPaging)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
