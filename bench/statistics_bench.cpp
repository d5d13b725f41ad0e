// Usage statistics writes: 1,000 event reports through the recorder (a thread per report, each a
// select-then-update-or-insert on the statistics queue, a connection per operation) next to the same
// rows inserted in one transaction on one connection, the storage's own limit.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sql/Database.h"
#include "resources/ResourcePaths.h"
#include "usercenter/core/Statistics.h"
#include "usercenter/core/UBaseDao.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 1000;
constexpr int kLabels = 50;

const fs::path& benchFolder() {
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / "paperlark-bench-statistics";
        fs::remove_all(root);
        const fs::path bundle = root / "resources" / "QDVUserResource.bundle";
        fs::create_directories(bundle);
        fs::copy_file(fs::path(PAPERLARK_RESOURCES_DIR) / "iStatics.db", bundle / "iStatics.db");
        platform::Bundle::setResourceRoot((root / "resources").string());
        platform::Sandbox::setRoot((root / "sandbox").string());
        platform::RunLoop::reset(false);
        return root;
    }();
    return folder;
}

std::string label(int i) { return "label" + std::to_string(i % kLabels); }

void RecorderEvents(benchmark::State& state) {
    benchFolder();
    for (auto _ : state) {
        state.PauseTiming();
        paperlark::UBaseDao::resetForTesting();
        fs::remove(paperlark::UBaseDao::staticsPath());
        paperlark::UBaseDao::sharedInstanceForStatics();
        state.ResumeTiming();
        for (int i = 0; i < kEvents; ++i) paperlark::Statistics::insertEventWithEventController("首页", label(i));
        platform::BackgroundThreads::waitAll(120);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(RecorderEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

void OneTransactionInserts(benchmark::State& state) {
    const std::string path = (benchFolder() / "direct.db").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(fs::path(PAPERLARK_RESOURCES_DIR) / "iStatics.db", path, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        platform::Database db;
        db.open(path);
        db.transaction([](platform::Database& inner) {
            for (int i = 0; i < kEvents; ++i) {
                inner.execute(
                    "INSERT INTO staticEvent (userid, eventName, eventRelatedId, netWorking, netType, count) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {"0", "首页", label(i), "NotNetWork", "WIFI", "1"});
            }
            return true;
        });
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(OneTransactionInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
