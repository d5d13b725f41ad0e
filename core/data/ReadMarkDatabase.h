#pragma once

#include <mutex>
#include <string>

#include "platform/sql/Database.h"

namespace paperlark {

// The read-mark database Caches/"literaturedatabase": which articles the user has opened. The reply
// store owns the connection (ReplyStore::readMarks), opened by the application delegate. Ids are always
// bound values.
class ReadMarkDatabase {
public:
    ReadMarkDatabase() = default;
    ReadMarkDatabase(const ReadMarkDatabase&) = delete;
    ReadMarkDatabase& operator=(const ReadMarkDatabase&) = delete;

    static std::string path();

    // Opens (creating the file when missing; the table comes with the first mark). False when it
    // cannot be opened.
    bool open();
    void close();
    bool isOpen();

    // First opening stores "1", every later one "2". Nothing happens without an open connection.
    void readDic(const std::string& articleId);
    bool hasRead(const std::string& articleId);
    // "1", "2", or "" when the article has no mark.
    std::string markOf(const std::string& articleId);

    // Deletes the file without pulling it from under the connection: close, delete, and reopen when
    // it was open, so later marks land in the new file.
    void removeFile();

private:
    bool ensureTable();

    std::mutex mutex_;
    platform::Database db_;
};

}  // namespace paperlark
