#include "core/data/ReadPlist.h"

#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/data/ApplicationLists.h"
#include "core/data/Services.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"

namespace paperlark {

namespace fs = std::filesystem;
using platform::Json;
using platform::Sandbox;

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

bool isDirectory(const std::string& path) {
    // A folder the writer still has files to write into counts as there, and its files are read from
    // memory meanwhile: nothing here waits for the writer.
    if (platform::CacheFiles::pendingUnder(path)) return true;
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

std::string ReadPlist::fileNameFor(const std::string& name) {
    // The name is escaped one to one before its extension is added, so distinct names never share a
    // file and every name keeps the file it always had; the empty one's is "_plist" (no other name ends
    // without ".plist").
    if (name.empty()) return "_plist";
    return Sandbox::boundedFileName(Sandbox::escapedFileName(name) + ".plist");
}

std::string ReadPlist::cachesFolder() {
    return Sandbox::caches();
}
std::string ReadPlist::listFolder() {
    return joinPath(cachesFolder(), "myDirectory");
}
std::string ReadPlist::replyFolder() {
    return joinPath(cachesFolder(), "myCatch");
}

void ReadPlist::touchFile(const std::string& path) {
    // An empty cache file: nothing to flush to the disk.
    if (!Sandbox::fileExists(path)) platform::CacheFiles::write(path, std::string());
}

Json ReadPlist::readKind(const std::string& path, bool wantArray) {
    auto value = platform::PropertyList::read(path);
    if (!value) return nullptr;
    if (wantArray ? !value->is_array() : !value->is_object()) return nullptr;
    return std::move(*value);
}

Json ReadPlist::getPlistContent(const std::string& name) const {
    return readKind(getPath(name), false);
}

std::string ReadPlist::getPath(const std::string& name) const {
    const std::string path = joinPath(cachesFolder(), fileNameFor(name));
    touchFile(path);
    return path;
}

Json ReadPlist::getPlistData(const std::string& name) const {
    const std::string folder = listFolder();
    if (!isDirectory(folder)) return nullptr;
    const std::string path = joinPath(folder, fileNameFor(name));
    touchFile(path);
    return readKind(path, false);
}

Json ReadPlist::getPlistPic(const std::string& name) const {
    // As the other readers of the list folder: an empty file stands for a missing one afterwards.
    if (!isDirectory(listFolder())) return nullptr;
    touchFile(getShelfPath(kItemShelf, name));
    return getShelfDictionary(kItemShelf, name, name);
}

std::string ReadPlist::shelfFolder(const std::string& shelf) {
    return joinPath(listFolder(), shelf);
}

std::string ReadPlist::shelfPath(const std::string& shelf, const std::string& name) {
    return joinPath(shelfFolder(shelf), fileNameFor(name));
}

std::string ReadPlist::getShelfPath(const std::string& shelf, const std::string& name) const {
    Sandbox::ensureDirectory(shelfFolder(shelf));
    return shelfPath(shelf, name);
}

namespace {

// The shelf's file, else the file stored before under the bare name in the list folder.
Json readShelf(const std::string& shelf, const std::string& name, const std::string& legacyName, bool wantArray,
               const std::function<Json(const std::string&, bool)>& read) {
    Json value = read(ReadPlist::shelfPath(shelf, name), wantArray);
    // The bare name of one of the application's own lists is that list's file, never data stored for
    // a name from outside (an item "更新提示", a journal "首页" whose read list would be "首页已读").
    if (!value.is_null() || legacyName.empty() || ApplicationLists::contains(legacyName)) return value;
    return read(joinPath(ReadPlist::listFolder(), ReadPlist::fileNameFor(legacyName)), wantArray);
}

}  // namespace

Json ReadPlist::getShelfList(const std::string& shelf, const std::string& name, const std::string& legacyName) const {
    return readShelf(shelf, name, legacyName, true, readKind);
}

Json ReadPlist::getShelfDictionary(const std::string& shelf, const std::string& name,
                                   const std::string& legacyName) const {
    return readShelf(shelf, name, legacyName, false, readKind);
}

bool ReadPlist::hasItem(const std::string& itemId) const {
    // Looking makes no file.
    return !itemId.empty() && getShelfDictionary(kItemShelf, itemId, itemId).is_object();
}

Json ReadPlist::getPlistList(const std::string& name) const {
    const std::string folder = listFolder();
    if (!isDirectory(folder)) return nullptr;
    const std::string path = joinPath(folder, fileNameFor(name));
    touchFile(path);
    return readKind(path, true);
}

std::string ReadPlist::getListPath(const std::string& name) const {
    const std::string folder = listFolder();
    Sandbox::ensureDirectory(folder);
    const std::string path = joinPath(folder, fileNameFor(name));
    touchFile(path);
    return path;
}

void ReadPlist::removeListPath(const std::string& name) const {
    const std::string path = joinPath(listFolder(), fileNameFor(name));
    // A write of it still queued is dropped, not waited for.
    platform::CacheFiles::forget(path);
    std::error_code error;
    fs::remove(path, error);
}

Json ReadPlist::getCatchPlistData(const std::string& name) const {
    return readKind(joinPath(replyFolder(), fileNameFor(name)), false);
}

std::string ReadPlist::getCatchPath(const std::string& name) const {
    const std::string folder = replyFolder();
    Sandbox::ensureDirectory(folder);
    const std::string path = joinPath(folder, fileNameFor(name));
    touchFile(path);
    return path;
}

std::uint64_t ReadPlist::removeAllList() const {
    std::uint64_t removed = 0;
    const std::string folder = listFolder();
    if (isDirectory(folder)) {
        // Files the writer still holds go without being written (counted at the size queued), then the
        // files on the disk, counting only what really went; then the emptied subfolders, deepest first.
        std::unordered_map<std::string, std::uint64_t> queued;
        for (auto& [file, size] : platform::CacheFiles::pendingBelow(folder)) queued.emplace(std::move(file), size);
        platform::CacheFiles::forget(folder);
        for (const auto& entry : queued) removed += entry.second;
        std::vector<fs::path> folders;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code entryError;
            if (it->is_directory(entryError)) {
                folders.push_back(it->path());
                continue;
            }
            const auto size = it->is_regular_file(entryError) ? it->file_size(entryError) : 0;
            const auto bytes = entryError || queued.contains(it->path().string()) ? 0 : size;
            std::error_code removeError;
            if (fs::remove(it->path(), removeError)) removed += bytes;
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            std::error_code removeError;
            fs::remove_all(*it, removeError);
        }
    }
    services::replyCache()->readMarks().removeFile();
    return removed;
}

}  // namespace paperlark
