/*
 * Holds no state of its own: each call but systemName goes to NewShare, UserRecord, the resource
 * bundle or the backup mark, and only the visit texts are reshaped on the way.
 */
#include "account/RecordBridge.h"

#include "account/BackupExclusion.h"
#include "account/MyBundle.h"
#include "account/NewShare.h"
#include "account/UserRecord.h"
#include "platform/foundation/Json.h"

namespace paperlark {
namespace {

void updateRecord(const char* key, const std::string& value) {
    UserRecord::update([&](platform::Json& record) { record[key] = value; });
}

// A missing field and the literal text "(null)" both come out as an empty string, so callers have
// one case to test.
std::string recordText(const platform::Json& record, const char* key) {
    auto text = UserRecord::text(record, key);
    return text && *text != "(null)" ? *text : std::string();
}

}  // namespace

std::optional<std::string> RecordBridge::userID() {
    return NewShare::getUserID();
}

std::string RecordBridge::currentTime() {
    return NewShare::currentTime();
}

void RecordBridge::setEndTime(const std::string& time) {
    updateRecord("endTime", time);
}

void RecordBridge::setBeginTime() {
    NewShare::setBeginTime();
}

std::optional<RecordBridge::VisitTexts> RecordBridge::visitTexts() {
    const UserRecord::Held held;
    if (!UserRecord::exists()) return std::nullopt;
    // One read serves all three texts, so they can't mix two states of the record. A record
    // without these fields gives empty strings, not nullopt.
    const platform::Json record = held.read();
    return VisitTexts{recordText(record, "startTime"), recordText(record, "endTime"),
                      recordText(record, "channelName")};
}

std::optional<std::string> RecordBridge::sessionKey() {
    // The stored key passes through usableKey first, so callers never get the raw stored text
    // unchecked.
    return UserRecord::usableKey(UserRecord::readKey());
}

void RecordBridge::copyUserDB() {
    NewShare::copyUserDB();
}

std::string RecordBridge::userDatabasePath() {
    return NewShare::userDatabasePath();
}

std::optional<std::string> RecordBridge::resourceBundle() {
    return myLibraryResourcesBundle();
}

bool RecordBridge::excludeFromBackup(const std::string& path) {
    return addSkipBackupAttributeToItemAtURL(path);
}

std::string RecordBridge::systemName() {
    return "Phone OS";
}

}  // namespace paperlark
