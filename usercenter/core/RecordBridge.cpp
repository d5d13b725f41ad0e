/*
 * Reads and writes a small property list in the documents folder holding the user's id, session
 * key and visit times, and installs the reference database beside it. Each access reads the file
 * afresh, with no copy kept in memory, and one process-wide lock covers the record's reads and
 * updates. The record also stores the version that last installed the database, which decides
 * whether the installation runs again.
 */
#include "usercenter/core/RecordBridge.h"

#include <filesystem>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {
namespace {

// Recursive because copyUserDB holds it while calling updateRecord, which takes it again; a plain
// mutex would deadlock there.
std::recursive_mutex& recordLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::string recordPath() { return platform::Sandbox::documents() + "/TheNewUser.plist"; }

platform::Json readRecord() { return platform::PropertyList::readObject(recordPath()); }

// The whole file is read, changed and written back under the lock. Without it, two updates at once
// could each write their own copy and lose the other's key.
void updateRecord(const std::string& key, const std::string& value) {
    std::lock_guard guard(recordLock());
    platform::Json record = readRecord();
    record[key] = value;
    platform::PropertyList::write(recordPath(), record);
}

// A missing key and the literal text "(null)" both count as empty, so callers need to test for
// only one case.
std::string recordText(const platform::Json& record, const char* key) {
    auto text = platform::jsonText(record, key);
    return text && *text != "(null)" ? *text : std::string();
}

}  // namespace

std::optional<std::string> RecordBridge::userID() {
    std::lock_guard guard(recordLock());
    const std::string id = recordText(readRecord(), "userID");
    if (id.empty()) return std::nullopt;
    return id;
}

std::string RecordBridge::currentTime() {
    static const platform::DateFormat format("yyyy-MM-dd HH:mm:ss");
    return format.stringFromNow();
}

void RecordBridge::setEndTime(const std::string& time) { updateRecord("endTime", time); }

void RecordBridge::setBeginTime() { updateRecord("startTime", currentTime()); }

// Nothing means there is no record file; a record that lacks some of the texts gives empty strings
// for them.
std::optional<RecordBridge::VisitTexts> RecordBridge::visitTexts() {
    std::lock_guard guard(recordLock());
    if (!platform::Sandbox::fileExists(recordPath())) return std::nullopt;
    const platform::Json record = readRecord();
    return VisitTexts{recordText(record, "startTime"), recordText(record, "endTime"),
                      recordText(record, "channelName")};
}

std::optional<std::string> RecordBridge::sessionKey() {
    std::lock_guard guard(recordLock());
    const std::string key = recordText(readRecord(), "sessionKey");
    if (key.empty()) return std::nullopt;
    return key;
}

std::string RecordBridge::userDatabasePath() { return platform::Sandbox::documents() + "/userInfo.db"; }

// Leaves an existing database in place until a full copy is ready. The copy goes to a temporary
// file, is renamed over the target and is recorded last, so a failure at an earlier step leaves
// the old version noted and the next call tries again.
void RecordBridge::copyUserDB() {
    namespace fs = std::filesystem;
    const std::string target = userDatabasePath();
    const std::string version = platform::Bundle::main().shortVersion();
    std::lock_guard guard(recordLock());
    // Copied again when the record is missing or was written by another installed version.
    if (platform::Sandbox::fileExists(target) && platform::Sandbox::fileExists(recordPath()) &&
        recordText(readRecord(), "OldVersion") == version) {
        return;
    }
    const auto bundle = resourceBundle();
    if (!bundle) return;
    platform::Sandbox::ensureDirectory(platform::Sandbox::documents());
    const std::string temporary = target + ".tmp";
    std::error_code error;
    // A leftover from an interrupted run must go first, since copy_file without an overwrite
    // option fails when its destination exists.
    fs::remove(temporary, error);
    if (!fs::copy_file(fs::path(*bundle) / "userInfo.db", temporary, error) || error) {
        fs::remove(temporary, error);
        return;
    }
    // Both names lie in the same folder, so the rename replaces the target in one step and readers
    // don't find a half-written file under its name.
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return;
    }
    updateRecord("OldVersion", version);
}

std::optional<std::string> RecordBridge::resourceBundle() {
    for (const auto& root : platform::Bundle::main().resourceRoots()) {
        const std::filesystem::path folder = std::filesystem::path(root) / "QDVUserResource.bundle";
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder.string();
    }
    return std::nullopt;
}

bool RecordBridge::excludeFromBackup(const std::string& path) { return platform::Sandbox::fileExists(path); }

std::string RecordBridge::systemName() { return "Phone OS"; }

}  // namespace paperlark
