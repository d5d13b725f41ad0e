#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The data service's files: the last successful reply of each query in Caches/myCatch (lists slimmed
// to what the list screens show) and every list item whole on the list store's item shelf
// (Caches/myDirectory/items/<itemID>.plist) for the article page. A file that cannot be written is skipped.
class ListReplyStore {
public:
    // The collection lists, which are stored and handed over whole.
    static bool keepsWhole(const std::string& method);
    // item without the long texts and page addresses.
    static platform::Json slimmed(const platform::Json& item);

    // Writes the files for a successful reply of method and returns the reply to hand over.
    static platform::Json store(const platform::Json& reply, const std::string& method, const std::string& cacheKey);
    // Only the item files of a list (each item whole on the item shelf).
    static void storeItems(const platform::Json& list);
    // The stored item itemID counts one more comment (nothing when it is not stored).
    static void countComment(const std::string& itemID);
    // The stored reply of the query; null when none.
    static platform::Json cached(const std::string& cacheKey);
};

}  // namespace paperlark
