#pragma once

struct sqlite3;

namespace platform {

// Whether the connection's latest error is full or unwritable storage (SQLITE_FULL, SQLITE_READONLY).
bool isStorageError(sqlite3* db);
// Tells StorageFailure when the connection's latest error is one of full or unwritable storage.
void reportStorageErrorOf(sqlite3* db);

}  // namespace platform
