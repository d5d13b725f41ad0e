// The data service's reply path for one page of 20 articles: parse the body, check the envelope,
// slim the list, hand the 20 item files and the page's cache file to the cache writer. The time is the
// calling (main) thread's, printed next to parse-and-slim alone measured in the same run (the goal: at
// most five times that); files_written_ms is the time until the files are on the disk as well.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/net/ListReplyStore.h"
#include "core/net/RequestForm.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Sandbox.h"
#include "stand-in/Catalog.h"
#include "stand-in/Reply.h"

namespace {

std::string pageBody() {
    auto catalog = standin::Catalog::generate("http://127.0.0.1:8080");
    return standin::Reply::success(standin::Catalog::page(catalog->articles(), 0, 20), 240).body;
}

platform::Json parseAndSlim(const std::string& body) {
    const auto reply = paperlark::RequestForm::parseReply(body);
    auto slim = platform::Json::array();
    for (const auto& item : platform::jsonArray(reply, "obj")) slim.push_back(paperlark::ListReplyStore::slimmed(item));
    return slim;
}

// Median milliseconds of parse-and-slim over a few hundred runs.
double parseAndSlimMilliseconds(const std::string& body) {
    std::vector<double> times;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto slim = parseAndSlim(body);
        benchmark::DoNotOptimize(slim);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void BM_ListReplyPath(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "paperlark-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    platform::Sandbox::setRoot(root);
    const std::string body = pageBody();
    const std::string key = "m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=20";
    double mainSeconds = 0;
    double writtenSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto reply = paperlark::RequestForm::parseReply(body);
        if (!paperlark::RequestForm::succeeded(reply)) state.SkipWithError("reply did not parse");
        auto delivered = paperlark::ListReplyStore::store(reply, paperlark::RequestForm::method({{"m", "X"}}), key);
        benchmark::DoNotOptimize(delivered);
        const auto returned = std::chrono::steady_clock::now();
        platform::CacheFiles::settleForTesting();
        const auto written = std::chrono::steady_clock::now();
        const double main = std::chrono::duration<double>(returned - start).count();
        state.SetIterationTime(main);
        mainSeconds += main;
        writtenSeconds += std::chrono::duration<double>(written - start).count();
    }
    state.counters["files_written_ms"] = writtenSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * 20);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
    const double reference = parseAndSlimMilliseconds(body);
    state.counters["parse_slim_ms"] = reference;
    // The main thread's time for a page in parse-and-slims.
    state.counters["x_parse_slim"] = mainSeconds * 1000.0 / static_cast<double>(state.iterations()) / reference;
    platform::Sandbox::removePath(root);
}
// Wall time of the calling (main) thread; the cache writer's disk time is files_written_ms.
BENCHMARK(BM_ListReplyPath)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same page without the files: what the reply path costs before the disk.
void BM_ListReplyParseAndSlim(benchmark::State& state) {
    const std::string body = pageBody();
    for (auto _ : state) {
        auto slim = parseAndSlim(body);
        benchmark::DoNotOptimize(slim);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_ListReplyParseAndSlim)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
