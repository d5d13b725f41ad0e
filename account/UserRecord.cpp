#include "account/UserRecord.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "account/BackupExclusion.h"
#include "account/ProtectedKeys.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StorageFailure.h"

namespace paperlark {

using platform::Json;

namespace {

// The record as last read or written, with what identifies the file it came from: a writer that goes
// round this class (another process, a test) changes the file's identity, and the copy is read again.
struct FileStamp {
    std::string path;
    ino_t inode = 0;
    long long size = -1;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{path, info.st_ino, static_cast<long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec)};
}

struct RecordCopy {
    FileStamp stamp;
    Json record;
};

// Guarded by UserRecord::lock().
std::optional<RecordCopy>& recordCopy() {
    static std::optional<RecordCopy> copy;
    return copy;
}

// A record whose queued write the disk refused: kept in memory for the rest of the visit, as the
// credential store keeps its items, until a later write takes it along. Set on the writer's thread,
// which never takes UserRecord::lock() (a thread holding it may wait for the writer).
struct Unwritten {
    std::string path;
    Json record;
    std::uint64_t write = 0;
};
std::mutex unwrittenMutex;
std::optional<Unwritten> unwritten;
std::atomic<std::uint64_t> recordWrites{0};
// Why the key file was last lost (an errno value): a log-in kept in memory since is told with it.
std::atomic<int> lastKeyLoss{ENOSPC};

std::optional<Json> unwrittenRecord(const std::string& path) {
    std::lock_guard lock(unwrittenMutex);
    if (unwritten && unwritten->path == path) return unwritten->record;
    return std::nullopt;
}

// Who a record says is logged in: the user's id, or none.
std::optional<std::string> loggedInUser(const Json& record) {
    if (!record.is_object() || !record.contains("isLogin") || UserRecord::isAbsent(record["isLogin"]) ||
        platform::jsonIntValue(record["isLogin"]) != 1)
        return std::nullopt;
    return UserRecord::text(record, "userID").value_or("");
}

// What the file holds on the disk itself (not a queued write of it); empty when missing or unreadable.
Json recordOnDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Json::object();
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = platform::PropertyList::parse(bytes);
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

// The disk no longer keeps what the visit holds of who is logged in. The disk must not name a user beside a
// key that is not theirs (a later start would come up as them with another's key, or one the service has
// retired): a record on the disk that names one is removed, which needs no room, and so is a write of one still
// queued for the disk writer; the visit goes on with the record in memory. Runs on the thread that saw the
// failure (the writer's, for a queued write): it never takes UserRecord::lock().
// True when it removed one.
bool forgetLoggedInUserOnDisk(const std::string& path, int error, const std::optional<Json>& visitRecord) {
    if (platform::Sandbox::isStorageReadOnly(error)) return false;
    bool removed = false;
    if (const auto queued = platform::CacheFiles::pending(path)) {
        const auto record = platform::PropertyList::parse(*queued);
        if (record && loggedInUser(*record)) {
            {
                std::lock_guard lock(unwrittenMutex);
                if (!unwritten || unwritten->path != path)
                    unwritten = Unwritten{path, visitRecord.value_or(*record), recordWrites.load()};
            }
            platform::CacheFiles::forget(path);
            removed = true;
        }
    }
    const Json onDisk = recordOnDisk(path);
    if (!loggedInUser(onDisk)) return removed;
    {
        std::lock_guard lock(unwrittenMutex);
        if (!unwritten || unwritten->path != path)
            unwritten = Unwritten{path, visitRecord.value_or(onDisk), recordWrites.load()};
    }
    ::unlink(path.c_str());
    return true;
}

// Whether the disk holds a login key, or has one queued for it: the only key a record on the disk may name
// a user beside. A store whose file the disk refused holds its items in memory only.
bool keyKeptOnDisk() {
    auto& store = platform::CredentialStore::shared();
    return !store.hasUnwrittenItems() && UserRecord::usableKey(ProtectedKeys::get(ProtectedKeys::kSessionKey));
}

// Who the disk says is logged in: the record queued for the disk writer, else the file itself.
std::optional<std::string> userOnDisk(const std::string& path) {
    if (const auto queued = platform::CacheFiles::pending(path)) {
        const auto record = platform::PropertyList::parse(*queued);
        return record ? loggedInUser(*record) : std::nullopt;
    }
    return loggedInUser(recordOnDisk(path));
}

// Whether a record naming after, changed from one naming before, stays off the disk for the rest of the visit:
// the same reader's fields while the disk names somebody else (or nobody). That reader's log-in was refused, or
// their record went with their key, and they were told it would not be kept: whatever room or key comes back,
// the next start is not theirs.
bool keptOffTheDisk(const std::string& path, const std::optional<std::string>& before,
                    const std::optional<std::string>& after) {
    return after && before == after && userOnDisk(path) != after;
}

Json readThroughCopy(const std::string& path) {
    if (auto kept = unwrittenRecord(path)) return *kept;
    const auto stamp = stampOf(path);
    auto& copy = recordCopy();
    if (!stamp) {
        copy.reset();
        return platform::PropertyList::readObject(path);
    }
    if (copy && copy->stamp == *stamp) return copy->record;
    Json record = platform::PropertyList::readObject(path);
    copy = RecordCopy{*stamp, record};
    return record;
}

}  // namespace

std::mutex& UserRecord::lock() {
    static std::mutex mutex;
    return mutex;
}

namespace {
thread_local bool recordHeld = false;

std::mutex& takeRecordLock() {
    if (recordHeld) {
        std::fputs("the user record's lock taken again by the thread that holds it\n", stderr);
        std::abort();
    }
    return UserRecord::lock();
}
}  // namespace

UserRecord::Held::Held() : guard_(takeRecordLock()) {
    recordHeld = true;
}

UserRecord::Held::~Held() {
    recordHeld = false;
}

Json UserRecord::Held::read() const {
    return readThroughCopy(path());
}

bool UserRecord::Held::update(const std::function<void(Json&)>& change) {
    const std::string file = path();
    Json record = readThroughCopy(file);
    if (!record.is_object()) record = Json::object();
    const auto before = loggedInUser(record);
    const Json previous = platform::PropertyList::withoutNulls(record);
    change(record);
    Json written = platform::PropertyList::withoutNulls(record);
    const auto after = loggedInUser(written);
    const bool logsInAnother = after && after != before;
    const std::uint64_t write = ++recordWrites;
    // A record that names a user goes to the disk only beside a key there: without one it is kept for the
    // visit, and the disk names nobody. A log-in kept so lasts only as long as the visit: the reader is told
    // (the loss of a key the same user had was told when the disk refused it).
    if (after && (!keyKeptOnDisk() || keptOffTheDisk(file, before, after))) {
        {
            std::lock_guard lock(unwrittenMutex);
            unwritten = Unwritten{file, written, write};
        }
        forgetLoggedInUserOnDisk(file, 0, written);
        recordCopy().reset();
        if (before != after) platform::StorageFailure::reportLoss(lastKeyLoss.load());
        return true;
    }
    // A write the disk refuses leaves the record as changed in memory: the visit goes on with what the
    // service was told and answered. A change of who is logged in that the disk refuses leaves the disk
    // naming nobody: the former user's record goes, and so does the key file, which may hold the new user's
    // key beside a record that does not name them.
    const auto refused = [file, written, previous, write, changesUser = before != after, logsIn = after.has_value()](
                             int error, bool kept) {
        {
            std::lock_guard lock(unwrittenMutex);
            if (write != recordWrites.load()) return;
            if (kept) unwritten = Unwritten{file, written, write};
        }
        if (!changesUser) return;
        forgetLoggedInUserOnDisk(file, error, kept ? written : previous);
        if (logsIn && !platform::Sandbox::isStorageReadOnly(error))
            ::unlink(platform::CredentialStore::shared().path().c_str());
        // The change lasts only as long as the visit: the reader is told.
        platform::StorageFailure::reportLoss(error);
    };
    // Marked before it takes the old file's place: never in place unmarked.
    if (!platform::PropertyList::write(
            file, written, [](const std::string& temporary) { addSkipBackupAttributeToItemAtURL(temporary); },
            [refused](int error) { refused(error, true); })) {
        // Refused at once: the caller hears it. A log-in it would have recorded is no log-in (the caller
        // says why); anything else (a log-out, the same user's fields) is kept for the visit.
        refused(platform::Sandbox::lastWriteError(), !logsInAnother);
        recordCopy().reset();
        return false;
    }
    // This write carries what waited in memory (not what its own failure, already heard on the writer's
    // thread, has just put there).
    {
        std::lock_guard lock(unwrittenMutex);
        if (unwritten && unwritten->path == file && unwritten->write < write) unwritten.reset();
    }
    // The next read loads what the file now holds, exactly as it reads back.
    recordCopy().reset();
    return true;
}

std::optional<std::string> UserRecord::Held::readKey() {
    const Json record = read();
    if (record.is_object() && record.contains("sessionKey")) {
        if (auto moved = usableKey(text(record, "sessionKey"))) ProtectedKeys::set(ProtectedKeys::kSessionKey, moved);
        update([](Json& r) { r.erase("sessionKey"); });
    }
    return ProtectedKeys::get(ProtectedKeys::kSessionKey);
}

bool UserRecord::Held::saveKey(const std::optional<std::string>& key, bool logIn) {
    // A key the disk refuses takes the record on it along (ProtectedKeys).
    return ProtectedKeys::set(ProtectedKeys::kSessionKey, key, logIn);
}

bool UserRecord::keyFileLost(int error) {
    lastKeyLoss.store(error);
    // The disk keeps no key for the user the record on it names: the record goes too, and the user's log-in
    // ends with the visit: the reader is told.
    if (!forgetLoggedInUserOnDisk(path(), error, std::nullopt)) return false;
    platform::StorageFailure::reportLoss(error);
    return true;
}

std::string UserRecord::path() {
    return platform::Sandbox::documents() + "/TheNewUser.plist";
}

bool UserRecord::exists() {
    // A record the disk no longer holds but the visit keeps in memory is there for the visit.
    const std::string file = path();
    return unwrittenRecord(file).has_value() || platform::Sandbox::fileExists(file);
}

Json UserRecord::read() {
    return Held().read();
}

bool UserRecord::update(const std::function<void(Json&)>& change) {
    return Held().update(change);
}

void UserRecord::updateLater(const std::function<void(Json&)>& change) {
    Held held;
    const std::string file = path();
    Json record = readThroughCopy(file);
    if (!record.is_object()) record = Json::object();
    const auto before = loggedInUser(platform::PropertyList::withoutNulls(record));
    change(record);
    // A record that names a user without a key on the disk stays in memory, as update keeps it; so does one
    // the disk was refused for the visit.
    const auto after = loggedInUser(platform::PropertyList::withoutNulls(record));
    if (after && (!keyKeptOnDisk() || keptOffTheDisk(file, before, after))) {
        {
            std::lock_guard lock(unwrittenMutex);
            unwritten = Unwritten{file, platform::PropertyList::withoutNulls(record), ++recordWrites};
        }
        forgetLoggedInUserOnDisk(file, 0, std::nullopt);
        recordCopy().reset();
        return;
    }
    auto xml = platform::PropertyList::toXml(platform::PropertyList::withoutNulls(record));
    if (!xml) return;
    // Marked as the file written before it takes the old file's place, as update does.
    platform::Sandbox::writeFileAtomicLater(file, std::move(*xml), 0600, [](const std::string& temporary) {
        addSkipBackupAttributeToItemAtURL(temporary);
    });
    // A record kept in memory since the disk refused it takes the change too.
    {
        std::lock_guard lock(unwrittenMutex);
        if (unwritten && unwritten->path == file) unwritten->record = platform::PropertyList::withoutNulls(record);
    }
    // The next read gives what was queued (from memory until written), then what the file holds.
    recordCopy().reset();
}

bool UserRecord::isAbsent(const Json& value) {
    return value.is_null() || (value.is_string() && value.get<std::string>() == "(null)");
}

std::optional<std::string> UserRecord::text(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || isAbsent(record[key])) return std::nullopt;
    return platform::jsonTextValue(record[key]);
}

long long UserRecord::integer(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || isAbsent(record[key])) return 0;
    return platform::jsonIntValue(record[key]);
}

namespace {

void applyUser(Json& record, const Json& user) {
    auto copy = [&user](Json& into, const char* to, const char* from) {
        if (user.contains(from))
            into[to] = user[from];
        else
            into.erase(to);
    };
    copy(record, "loginName", "username");
    record["userID"] = std::to_string(platform::jsonInt(user, "id"));
    copy(record, "UserEmail", "email");
    copy(record, "UserMobile", "mobile");
    record["UserStatus"] = platform::jsonInt(user, "status");
    record["usertype"] = platform::jsonInt(user, "usertype");
    copy(record, "TrueName", "truename");
    copy(record, "university", "university");
    copy(record, "hospital", "hospital");
    copy(record, "UserSpecialID", "mediacalspeciality");
    record["isLogin"] = 1;
    Json all = user;
    all.erase("sessionKey");
    record["AllUserInfo"] = all;
}

Json plainUser(const Json& userObject) {
    return userObject.is_object() ? platform::PropertyList::withoutNulls(userObject) : Json::object();
}

}  // namespace

bool UserRecord::writeUser(const Json& userObject) {
    const Json user = plainUser(userObject);
    return update([&](Json& record) { applyUser(record, user); });
}

bool UserRecord::writeUserReply(const Json& userObject, const std::optional<std::optional<std::string>>& replyKey,
                                const std::optional<std::string>& sentWith, bool takeOver) {
    const Json user = plainUser(userObject);
    Held held;
    // A reply about the user the key it went with names: another key stored since (another user's
    // log-in, a log-out, a renewal) and it speaks of nobody here any more.
    if (!takeOver && usableKey(held.readKey()) != usableKey(sentWith)) return true;
    if (replyKey && !held.saveKey(*replyKey, takeOver)) return false;
    return held.update([&](Json& record) { applyUser(record, user); });
}

bool UserRecord::writeUserWithKey(const Json& userObject, const std::string& key) {
    const Json user = plainUser(userObject);
    Held held;
    const auto former = held.readKey();
    if (!usableKey(key) || !held.saveKey(key, true)) return false;
    if (held.update([&](Json& record) { applyUser(record, user); })) return true;
    // The record still names the former user: so does the key.
    held.saveKey(former);
    return false;
}

void UserRecord::dropUser() {
    static const std::array<const char*, 11> keys = {"isLogin",    "UserStatus",    "loginName", "UserEmail",
                                                     "UserMobile", "usertype",      "TrueName",  "university",
                                                     "hospital",   "UserSpecialID", "userID"};
    Held held;
    if (!exists()) return;
    held.update([](Json& record) {
        for (const char* key : keys) record.erase(key);
    });
}

void UserRecord::forgetUnwrittenForTesting() {
    std::lock_guard lock(unwrittenMutex);
    unwritten.reset();
}

std::optional<std::string> UserRecord::usableKey(const std::optional<std::string>& key) {
    if (!key || key->empty() || *key == "(null)") return std::nullopt;
    return key;
}

std::optional<std::string> UserRecord::readKey() {
    return Held().readKey();
}

void UserRecord::saveKey(const std::optional<std::string>& key) {
    Held().saveKey(key);
}

bool UserRecord::replaceKey(const std::optional<std::string>& sentWith, const std::optional<std::string>& key) {
    Held held;
    if (usableKey(held.readKey()) != usableKey(sentWith)) return false;
    held.saveKey(key);
    return true;
}

}  // namespace paperlark
