// Usage statistics writes and the SQL layer, each next to what bare SQLite gives in the same run:
// - the recorder: 1,000 event reports (each on a background thread of its own, idle ones reused, each a
//   select-then-update-or-insert on the statistics queue, which commits the writes that arrive together
//   in one transaction), against SQLite's own prepared statement in WAL mode with a full sync (the
//   store's settings) committing as many rows a transaction as the recorder did (its commits counted
//   on its connection), and, for reference, a transaction a row;
// - 1,000 rows in one transaction through platform/sql, against the same loop on SQLite directly with
//   the same (default) sync settings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "account/Statistics.h"
#include "account/UBaseDao.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sql/Database.h"
#include "resources/ResourcePaths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 1000;
constexpr int kLabels = 50;
constexpr const char* kInsert =
    "INSERT INTO staticEvent (userid, eventName, eventRelatedId, netWorking, netType, count) VALUES (?, ?, ?, ?, ?, ?)";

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
        // Nothing of the run is left in the temporary folder.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / "paperlark-bench-statistics", ignored);
        });
        return root;
    }();
    return folder;
}

std::string label(int i) {
    return "label" + std::to_string(i % kLabels);
}

// A fresh copy of the shipped statistics database.
std::string freshDatabase(const char* name) {
    const std::string path = (benchFolder() / name).string();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix);
    fs::copy_file(fs::path(PAPERLARK_RESOURCES_DIR) / "iStatics.db", path);
    return path;
}

// Transactions committed on every connection opened in this process (each gets a commit hook as it opens).
std::atomic<long> commits{0};

int countCommit(void*) {
    ++commits;
    return 0;
}

int watchCommits(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, countCommit, nullptr);
    return SQLITE_OK;
}

// Rows a second of the bare loop: rows inserted with one prepared statement, pragmas as given, perCommit
// rows a transaction.
double bareRowsPerSecond(const char* pragmas, int perCommit, int rows) {
    const std::string path = freshDatabase("bare.db");
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
    const auto start = std::chrono::steady_clock::now();
    perCommit = std::max(1, perCommit);
    for (int i = 0; i < rows; ++i) {
        if (i % perCommit == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const std::string values[] = {"0", "首页", label(i), "NotNetWork", "WIFI", "1"};
        for (int v = 0; v < 6; ++v) {
            sqlite3_bind_text(stmt, v + 1, values[v].data(), static_cast<int>(values[v].size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (i % perCommit == perCommit - 1 || i == rows - 1) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows / seconds;
}

// The best of a few runs: the reference is what the machine can do now.
double bestOf(int runs, const std::function<double()>& run) {
    double best = 0;
    for (int i = 0; i < runs; ++i) best = std::max(best, run());
    return best;
}

void RecorderEvents(benchmark::State& state) {
    benchFolder();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchCommits));
    long recorderCommits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        paperlark::UBaseDao::resetForTesting();
        fs::remove(paperlark::UBaseDao::staticsPath());
        paperlark::UBaseDao::sharedInstanceForStatics();
        const long before = commits.load();
        state.ResumeTiming();
        for (int i = 0; i < kEvents; ++i) paperlark::Statistics::insertEventWithEventController("首页", label(i));
        platform::BackgroundThreads::waitAll(120);
        recorderCommits += commits.load() - before;
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watchCommits));
    state.SetItemsProcessed(state.iterations() * kEvents);
    // The same batching: as many rows a commit as the recorder's writes came together.
    const double perCommit = double(state.iterations() * kEvents) / double(std::max(1L, recorderCommits));
    const int batch = std::max(1, int(std::lround(perCommit)));
    const char* store = "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;";
    const double sameBatching = bestOf(3, [&] { return bareRowsPerSecond(store, batch, kEvents); });
    const double rowEach = bestOf(3, [&] { return bareRowsPerSecond(store, 1, 300); });
    state.counters["rows_per_commit"] = perCommit;
    state.counters["bare_same_batching/s"] = sameBatching;
    state.counters["bare_row_a_commit/s"] = rowEach;
    // Divided by the run's time: the recorder's records a second as a share of the bare loop's with the
    // same batching.
    state.counters["share_of_bare"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kEvents) / sameBatching, benchmark::Counter::kIsRate);
}
BENCHMARK(RecorderEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

void OneTransactionInserts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = freshDatabase("direct.db");
        state.ResumeTiming();
        platform::Database db;
        db.open(path);
        db.transaction([](platform::Database& inner) {
            for (int i = 0; i < kEvents; ++i)
                inner.execute(kInsert, {"0", "首页", label(i), "NotNetWork", "WIFI", "1"});
            return true;
        });
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    const double reference = bestOf(5, [] { return bareRowsPerSecond("", kEvents, kEvents); });
    state.counters["bare_rows/s"] = reference;
    state.counters["share_of_bare"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kEvents) / reference, benchmark::Counter::kIsRate);
}
BENCHMARK(OneTransactionInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
