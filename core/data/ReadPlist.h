#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// Named property-list files under the caches folder: lists and article files in "myDirectory", list
// replies in "myCatch", and a few files directly in the caches folder. Holds no state; every call goes
// to the file system. A name maps to exactly one file inside its folder ("/" becomes "%2F", and the
// result passes the sandbox's safe-name rule), so outside names never leave the folder.
//
// Readers give null (JSON null) for "no content": a missing, empty or damaged file, or one holding the
// other kind of value (an array where a dictionary is expected and the reverse).
class ReadMarkDatabase;

class ReadPlist {
public:
    static std::shared_ptr<ReadPlist> init() { return std::make_shared<ReadPlist>(); }

    static std::string fileNameFor(const std::string& name);
    static std::string cachesFolder();
    static std::string listFolder();   // caches + "myDirectory"
    static std::string replyFolder();  // caches + "myCatch"

    // Caches folder; both create an empty file when none exists.
    platform::Json getPlistContent(const std::string& name) const;
    std::string getPath(const std::string& name) const;

    // List folder. The readers create an empty file only when the list folder already exists.
    platform::Json getPlistData(const std::string& name) const;
    // The article file of an item id (on the item shelf).
    platform::Json getPlistPic(const std::string& name) const;
    platform::Json getPlistList(const std::string& name) const;
    // Creates the folder and an empty file when missing; callers write the whole value there.
    std::string getListPath(const std::string& name) const;
    void removeListPath(const std::string& name) const;

    // Files named by text from outside (an item's id, a journal's title, a collection's id) lie on a shelf
    // of their kind: a folder of its own below the list folder. No such text can so name one of the
    // application's own lists beside them, nor a file of another kind. Files stored before under the bare
    // name in the list folder are still read when the shelf has none (legacyName; empty for none).
    static constexpr const char* kItemShelf = "items";          // every list item whole, by its "itemID"
    static constexpr const char* kOfflineCopyShelf = "copies";  // list screens' offline copies
    static constexpr const char* kReadListShelf = "read";       // the ids opened from one journal or collection
    static constexpr const char* kKeptListShelf = "kept";       // lists kept whole for one user
    static std::string shelfFolder(const std::string& shelf);
    static std::string shelfPath(const std::string& shelf, const std::string& name);
    // Creates the shelf when missing; the caller writes the whole value there.
    std::string getShelfPath(const std::string& shelf, const std::string& name) const;
    platform::Json getShelfList(const std::string& shelf, const std::string& name, const std::string& legacyName) const;
    platform::Json getShelfDictionary(const std::string& shelf, const std::string& name,
                                      const std::string& legacyName) const;
    // The item file of an id, and whether one holds the item (looking creates nothing).
    static std::string itemPath(const std::string& itemId) { return shelfPath(kItemShelf, itemId); }
    bool hasItem(const std::string& itemId) const;

    // Reply folder. The reader creates nothing.
    platform::Json getCatchPlistData(const std::string& name) const;
    std::string getCatchPath(const std::string& name) const;

    // Deletes every entry below the list folder and the read marks given (their file, reopened fresh: the
    // reply store's of the caller's context). Returns the bytes of the files that were actually deleted (0
    // when the folder is missing). Replies stay.
    std::uint64_t removeAllList(ReadMarkDatabase& readMarks) const;

private:
    static platform::Json readKind(const std::string& path, bool wantArray);
    static void touchFile(const std::string& path);
};

}  // namespace paperlark
