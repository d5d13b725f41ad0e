// Reading a 20-article list reply and keeping it as a property-list cache file: the path every list
// screen takes when its page arrives. The property-list text and file, written and read, next to a plain
// JSON text and file of the same data, and next to the text made through libplist's own tree.

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <filesystem>
#include <string>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "stand-in/Catalog.h"

namespace {

// Builds the compact JSON text that the benchmarks start from: a status object, the first 20
// articles under "obj", and under "numRows" the catalog's article count, not the length of the
// page. ParseReply and ParseReplyAndWriteCache parse this text whole, while the others take only
// its "obj" array through list().
std::string replyText() {
    auto catalog = standin::Catalog::generate("http://127.0.0.1:8080");
    nlohmann::json reply = {{"resultObj", {{"result", true}, {"reason", ""}}},
                            {"obj", standin::Catalog::page(catalog->articles(), 0, 20)},
                            {"numRows", standin::Catalog::kArticleCount}};
    return reply.dump();
}

// Parsed on the first call and kept in a static, so later calls cost only a reference and every
// writer gets the same data. The static holds its own value, since the parsed reply is a temporary
// that ends with that statement.
const nlohmann::json& list() {
    static const nlohmann::json value = (*platform::parseJson(replyText()))["obj"];
    return value;
}

// create_directories accepts a folder that already exists, so each benchmark can call this first,
// even after JsonFileRead has removed the folder.
std::string cachePath(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / "paperlark-bench-cache";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

void ParseReply(benchmark::State& state) {
    const std::string text = replyText();
    for (auto _ : state) {
        auto parsed = platform::parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    // Total bytes over the whole run, from which the library reports a rate: 1000 passes over a
    // 30000-byte text count as 30000000 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(ParseReply);

void ParseReplyAndWriteCache(benchmark::State& state) {
    const std::string text = replyText();
    const std::string path = cachePath("list.plist");
    for (auto _ : state) {
        auto parsed = platform::parseJson(text);
        // The && skips the write when parsing gave no value. Only the "obj" member goes to the
        // file, without the status and count around it.
        bool written = parsed && platform::CacheFiles::writePropertyList(path, (*parsed)["obj"]);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(ParseReplyAndWriteCache)->Unit(benchmark::kMicrosecond);

// The texts alone.
void PlistText(benchmark::State& state) {
    for (auto _ : state) {
        auto xml = platform::PropertyList::toXml(list());
        benchmark::DoNotOptimize(xml);
    }
}
BENCHMARK(PlistText)->Unit(benchmark::kMicrosecond);

// Converts depth first. Each child is handed to its dict or array, which then owns it, so the
// caller frees only the root. JSON null falls to the default case and gives nullptr.
plist_t libplistTree(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, member] : value.items()) {
                if (plist_t item = libplistTree(member)) plist_dict_set_item(dict, key.c_str(), item);
            }
            return dict;
        }
        case nlohmann::json::value_t::array: {
            plist_t array = plist_new_array();
            for (const auto& element : value) {
                // A null result is left out, not kept as a gap: [1, null, 2] becomes an array of
                // two items.
                if (plist_t item = libplistTree(element)) plist_array_append_item(array, item);
            }
            return array;
        }
        case nlohmann::json::value_t::string:
            return plist_new_string(value.get_ref<const std::string&>().c_str());
        case nlohmann::json::value_t::boolean:
            return plist_new_bool(value.get<bool>() ? 1 : 0);
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return plist_new_uint(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float:
            return plist_new_real(value.get<double>());
        default:
            return nullptr;
    }
}

void PlistTextThroughLibplist(benchmark::State& state) {
    for (auto _ : state) {
        plist_t root = libplistTree(list());
        char* xml = nullptr;
        std::uint32_t length = 0;
        // libplist allocates the text itself, so each pass must release both the buffer and the
        // tree. Building and freeing are therefore part of the measured time.
        plist_to_xml(root, &xml, &length);
        benchmark::DoNotOptimize(xml);
        plist_to_xml_free(xml);
        plist_free(root);
    }
}
BENCHMARK(PlistTextThroughLibplist)->Unit(benchmark::kMicrosecond);

void JsonText(benchmark::State& state) {
    for (auto _ : state) {
        auto text = list().dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(JsonText)->Unit(benchmark::kMicrosecond);

// Written to a cache file and read back.
void PlistFileWriteAndRead(benchmark::State& state) {
    const std::string path = cachePath("list.plist");
    for (auto _ : state) {
        platform::CacheFiles::writePropertyList(path, list());
        auto value = platform::PropertyList::read(path);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(PlistFileWriteAndRead)->Unit(benchmark::kMicrosecond);

void PlistFileRead(benchmark::State& state) {
    const std::string path = cachePath("list.plist");
    // Written once before the loop, where timing begins, so the passes measure reading alone.
    platform::CacheFiles::writePropertyList(path, list());
    for (auto _ : state) {
        auto value = platform::PropertyList::read(path);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(PlistFileRead)->Unit(benchmark::kMicrosecond);

void JsonFileWriteAndRead(benchmark::State& state) {
    const std::string path = cachePath("list.json");
    for (auto _ : state) {
        platform::CacheFiles::write(path, list().dump());
        auto value = platform::parseJson(platform::Sandbox::readFile(path).value_or(""));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(JsonFileWriteAndRead)->Unit(benchmark::kMicrosecond);

void JsonFileRead(benchmark::State& state) {
    const std::string path = cachePath("list.json");
    platform::CacheFiles::write(path, list().dump());
    for (auto _ : state) {
        auto value = platform::parseJson(platform::Sandbox::readFile(path).value_or(""));
        benchmark::DoNotOptimize(value);
    }
    // Runs after timing ends and deletes the whole folder, list.plist included. This benchmark is
    // registered last; one added after it that calls cachePath would create the folder again and
    // leave it behind.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(JsonFileRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
