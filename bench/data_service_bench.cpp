// The data service's reply path for one page of 20 articles: parse the body, check the envelope,
// slim the list, write the 20 item files and the page's cache file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/net/ListReplyStore.h"
#include "core/net/RequestForm.h"
#include "platform/foundation/Sandbox.h"
#include "stand-in/Catalog.h"
#include "stand-in/Reply.h"

namespace {

std::string pageBody() {
    auto catalog = standin::Catalog::generate("http://127.0.0.1:8080");
    return standin::Reply::success(standin::Catalog::page(catalog->articles(), 0, 20), 240).body;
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
    for (auto _ : state) {
        const auto reply = paperlark::RequestForm::parseReply(body);
        if (!paperlark::RequestForm::succeeded(reply)) state.SkipWithError("reply did not parse");
        auto delivered = paperlark::ListReplyStore::store(reply, paperlark::RequestForm::method({{"m", "X"}}), key);
        benchmark::DoNotOptimize(delivered);
    }
    state.SetItemsProcessed(state.iterations() * 20);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
    platform::Sandbox::removePath(root);
}
BENCHMARK(BM_ListReplyPath)->Unit(benchmark::kMillisecond);

// The same page without the files: what the reply path costs before the disk.
void BM_ListReplyParseAndSlim(benchmark::State& state) {
    const std::string body = pageBody();
    for (auto _ : state) {
        const auto reply = paperlark::RequestForm::parseReply(body);
        auto slim = platform::Json::array();
        for (const auto& item : platform::jsonArray(reply, "obj")) slim.push_back(paperlark::ListReplyStore::slimmed(item));
        benchmark::DoNotOptimize(slim);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_ListReplyParseAndSlim)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
