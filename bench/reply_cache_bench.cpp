// Reading a 20-article list reply and keeping it as a property-list cache file: the path every list
// screen takes when its page arrives.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "stand-in/Catalog.h"

namespace {

std::string replyText() {
    auto catalog = standin::Catalog::generate("http://127.0.0.1:8080");
    nlohmann::json reply = {{"resultObj", {{"result", true}, {"reason", ""}}},
                            {"obj", standin::Catalog::page(catalog->articles(), 0, 20)},
                            {"numRows", standin::Catalog::kArticleCount}};
    return reply.dump();
}

void ParseReply(benchmark::State& state) {
    const std::string text = replyText();
    for (auto _ : state) {
        auto parsed = platform::parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(ParseReply);

void ParseReplyAndWriteCache(benchmark::State& state) {
    const std::string text = replyText();
    const auto folder = std::filesystem::temp_directory_path() / "paperlark-bench-cache";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "list.plist").string();
    for (auto _ : state) {
        auto parsed = platform::parseJson(text);
        bool written = parsed && platform::PropertyList::write(path, (*parsed)["obj"]);
        benchmark::DoNotOptimize(written);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(ParseReplyAndWriteCache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
