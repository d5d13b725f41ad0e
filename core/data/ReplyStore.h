#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/data/ReadMarkDatabase.h"
#include "platform/foundation/Json.h"

namespace paperlark {

class URLCache;

// The stores behind the request layer and the screens: parsed replies (in the user defaults), fetched
// pictures (in memory), the shared URL cache, read marks and the read-history lists.
//
// The picture store and the URL cache slot are touched by the main thread only (screens, request
// replies, memory warnings), which they assert; the reply store, the read marks and the lists go to
// stores with their own locking.
class ReplyStore {
public:
    // Parsed replies by cache key, under keys that never hold a login key (null value removes).
    void catchRequestData(const platform::Json& value, const std::string& key);
    platform::Json catchRequestDataWithKey(const std::string& key);  // null when none

    void catchImageData(const std::string& bytes, const std::string& key);
    std::optional<std::string> catchImageDataWithKey(const std::string& key);

    // The one URL cache object (memory only), made on first use.
    std::shared_ptr<URLCache> shareCatch();

    // The read marks, opened by openDatabase.
    ReadMarkDatabase& readMarks() { return readMarks_; }
    void openDatabase();
    void closeDatabase();
    void readDic(const std::string& articleId);
    bool hasRead(const std::string& articleId);
    void writeReadHistoryWithID(const std::string& articleId, const std::string& listName);
    // Removes every list file and the read marks, then empties a fresh URL cache's memory copies.
    void dropALLHistory();
    // Memory warning: the URL cache is emptied and the picture store let go.
    void releaseCaches();

private:
    std::optional<std::map<std::string, std::string>> catchImageData_;
    std::shared_ptr<URLCache> sharedCache_;
    ReadMarkDatabase readMarks_;
};

}  // namespace paperlark
