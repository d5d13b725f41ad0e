// Builds a SQLite database from SQL text files, run in the given order on one connection.
// Usage: build_db OUTPUT.db FILE.sql...
// The database is written beside OUTPUT and renamed over it only when every file ran cleanly, so a
// failed build never leaves a half-filled database behind.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

bool execute(sqlite3* db, const std::string& sql, const std::string& where) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::fprintf(stderr, "build_db: %s: %s\n", where.c_str(), message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// Rows that name a missing parent row; the schema declares its references.
bool referencesHold(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &check, nullptr) != SQLITE_OK) return false;
    bool clean = true;
    while (sqlite3_step(check) == SQLITE_ROW) {
        clean = false;
        const unsigned char* table = sqlite3_column_text(check, 0);
        std::fprintf(
            stderr, "build_db: table %s row %lld names a missing %s row\n",
            table ? reinterpret_cast<const char*>(table) : "?", static_cast<long long>(sqlite3_column_int64(check, 1)),
            sqlite3_column_text(check, 2) ? reinterpret_cast<const char*>(sqlite3_column_text(check, 2)) : "?");
    }
    sqlite3_finalize(check);
    return clean;
}

bool build(const std::string& path, int count, char** files) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "build_db: cannot create %s: %s\n", path.c_str(),
                     db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // Reference checks are off by default in SQLite; they must be switched on outside a transaction.
    bool ok = execute(db, "PRAGMA foreign_keys = ON; BEGIN", path);
    for (int i = 0; ok && i < count; ++i) {
        auto sql = readFile(files[i]);
        if (!sql) {
            std::fprintf(stderr, "build_db: cannot read %s\n", files[i]);
            ok = false;
        } else {
            ok = execute(db, *sql, files[i]);
        }
    }
    ok = ok && referencesHold(db) && execute(db, "COMMIT", path) && execute(db, "VACUUM", path);
    if (sqlite3_close(db) != SQLITE_OK) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: build_db OUTPUT.db FILE.sql...\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::filesystem::path temporary = output.string() + ".tmp";
    std::error_code error;
    std::filesystem::remove(temporary, error);
    if (!build(temporary.string(), argc - 2, argv + 2)) {
        std::filesystem::remove(temporary, error);
        return 1;
    }
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "build_db: cannot move %s into place: %s\n", temporary.c_str(), error.message().c_str());
        std::filesystem::remove(temporary, error);
        return 1;
    }
    return 0;
}
