// The older writes on the literature database: generic writes of fixed statements with bound values,
// the statistics file's installation and the cached user.
#include <filesystem>
#include <functional>

#include "account/BackupExclusion.h"
#include "core/data/BaseDao.h"
#include "core/data/BaseQueueDao.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {
namespace {

using platform::Database;
using platform::Json;
using platform::SqlValue;
using platform::SqlValues;

// The match is exact: "\r\n" or a blank is not skipped and goes to the database as a statement.
bool skipped(const std::string& sql) {
    return sql.empty() || sql == "\r";
}

// Runs fn in one transaction on the holder's queue; false when there is no database to write.
bool inTransaction(const std::function<bool(Database&)>& fn) {
    // The local shared pointer keeps the queue alive during the transaction, even if the holder is
    // replaced meanwhile. Whether the database is open is checked inside, on the queue, before fn
    // runs.
    const auto queue = BaseDao::sharedInstance()->fmdbQueue();
    if (!queue) return false;
    return queue->inTransaction([&](Database& db) { return db.isOpen() && fn(db); });
}

// An absent text is bound as NULL and an empty one as "", so that textOf can tell them apart when
// the row is read back.
SqlValue text(const User::Text& value) {
    return value ? SqlValue(*value) : SqlValue();
}

// An absent date becomes NULL rather than 0, which would read back as the first moment of 1970.
SqlValue date(const std::optional<double>& seconds) {
    return seconds ? SqlValue(*seconds) : SqlValue();
}

// A missing column and a NULL both give nullopt, so a table without one of the columns still
// yields a user.
User::Text textOf(const Json& row, const char* column) {
    if (!row.contains(column) || row[column].is_null()) return std::nullopt;
    return platform::jsonTextValue(row[column]);
}

// Stricter than textOf: a value that is not a number, such as a date stored as text, counts as no
// date.
std::optional<double> dateOf(const Json& row, const char* column) {
    if (!row.contains(column) || !row[column].is_number()) return std::nullopt;
    return row[column].get<double>();
}

// The 31 columns are matched by position with the list built in executeUpdateArguments. A column
// added, removed or moved here needs the same change in that list and in the placeholders, or
// values land in the wrong columns or the insertion fails.
constexpr const char* kInsertUser =
    "INSERT INTO user (id, username, userpassword, deviceid, truename, position, address, email, "
    "mediacalSpeciality, hospital, registerdate, doctorlicencenum, licencefilepath, mobile, idcard, idcardfilepath, "
    "authenticationTag, attentionTag, usertype, status, university, universitySpeciality, degree, province, city, "
    "cityarea, authenticateemail, authenticatemobile, authenticatedoctorlicence, allscore, lastlogintime) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

// For the texts A, "\r", B, the middle one is passed over; if A fails, B is not run and the result
// is false. A list of skipped texts still opens a transaction, so it gives false when there is no
// queue.
bool BaseQueueDao::handleWriteOperationalWithArray(const std::vector<SqlStatement>& statements) {
    bool outcome = true;
    const bool committed = inTransaction([&](Database& db) {
        for (const auto& statement : statements) {
            if (skipped(statement.sql)) continue;
            if (!db.execute(statement.sql, statement.values)) {
                // Kept apart from the transaction's own result, so a failed statement makes the
                // method return false whatever inTransaction reports.
                outcome = false;
                return false;
            }
        }
        return true;
    });
    return outcome && committed;
}

bool BaseQueueDao::handleWriteOperationalWithSql(const SqlStatement& statement) {
    // Returns before the queue is asked for, so a skipped text is true even without a database,
    // unlike in the array form.
    if (skipped(statement.sql)) return true;
    return inTransaction([&](Database& db) { return db.execute(statement.sql, statement.values); });
}

void BaseQueueDao::copyStaticsDB() {
    namespace fs = std::filesystem;
    const std::string target = platform::Sandbox::documents() + "/iStatics.db";
    std::error_code error;
    // An installed file is kept as it is, with what has been written to it since. The calls with
    // an error code report trouble there instead of throwing.
    if (fs::exists(target, error)) return;
    // exists() follows links, so a link whose target is gone counts as missing; this clears such a
    // leftover from the path.
    fs::remove_all(target, error);
    const auto shipped = platform::Bundle::main().pathForResource("iStatics", "db");
    if (!shipped) return;
    // A log or journal left by a file removed earlier would be played into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(target + suffix, error);
    // When the shipped file cannot be read nothing is written, so the target stays missing and a
    // later call tries again. The new file is readable and writable by its owner only, and the
    // backup exclusion is set on the temporary file.
    const auto bytes = platform::Sandbox::readFile(*shipped);
    if (bytes)
        platform::Sandbox::writeFileAtomic(
            target, *bytes, 0600, [](const std::string& temporary) { addSkipBackupAttributeToItemAtURL(temporary); });
}

bool BaseQueueDao::executeUpdateArguments(const User& user) {
    // The order is that of the columns in kInsertUser. Optional fields go through text() or date()
    // to become NULL when absent; the others are bound as they are.
    const SqlValues values = {
        user.userId,
        text(user.userName),
        std::string(),  // no password is kept in the file
        text(user.deviceId),
        text(user.trueName),
        user.position,
        text(user.address),
        text(user.email),
        user.mediacalSpecility,
        text(user.hospital),
        date(user.registerDate),
        text(user.doctorLicenceNum),
        text(user.licenceFilePath),
        text(user.mobile),
        text(user.idCard),
        text(user.idCardFilePath),
        user.authenticationTag,
        text(user.attentionTag),
        user.userType,
        user.status,
        text(user.university),
        user.universitySpeciality,
        user.degree,
        text(user.province),
        text(user.city),
        text(user.cityArea),
        text(user.authenticateEmail),
        text(user.authenticateMobile),
        text(user.authenticateDoctorLicence),
        user.allScore,
        date(user.lastLoginTime),
    };
    // The deletion and the insertion share one transaction, so a failed insertion brings the
    // former row back instead of leaving the table empty. A failed deletion stops before the
    // insertion.
    return inTransaction(
        [&](Database& db) { return db.execute("DELETE FROM user") && db.execute(kInsertUser, values); });
}

User BaseQueueDao::getUser() {
    User user;
    const auto queue = BaseDao::sharedInstance()->fmdbQueue();
    if (!queue) return user;
    // Stays null until a row has been read. The is_object() test after the block relies on this to
    // tell "no row" from a row whose columns are all NULL.
    Json row;
    queue->inDatabase([&](Database& db) {
        if (!db.isOpen()) return;
        // executeUpdateArguments leaves a single row in the table, so no order is needed to pick
        // it.
        auto statement = db.prepare("SELECT * FROM user LIMIT 1");
        if (!statement.valid() || statement.step() != platform::Statement::StepResult::Row) return;
        // By column name, NULL kept apart from an empty text.
        row = Json::object();
        for (int column = 0; column < statement.columnCount(); ++column)
            row[statement.columnName(column)] = statement.columnIsNull(column) ? Json() : statement.columnValue(column);
    });
    if (!row.is_object()) return user;
    // From here the row's keys are the table's column names, which differ in spelling and case
    // from the fields (mediacalSpeciality fills mediacalSpecility). A mistyped name raises no
    // error in textOf or dateOf: the field just stays absent.
    user.userId = platform::jsonInt(row, "id");
    user.userName = textOf(row, "username");
    // Empty for a row written by executeUpdateArguments, which stores "" in place of the password.
    user.userPassword = textOf(row, "userpassword");
    user.deviceId = textOf(row, "deviceid");
    user.trueName = textOf(row, "truename");
    user.position = platform::jsonInt(row, "position");
    user.address = textOf(row, "address");
    user.email = textOf(row, "email");
    user.mediacalSpecility = platform::jsonInt(row, "mediacalSpeciality");
    user.hospital = textOf(row, "hospital");
    user.registerDate = dateOf(row, "registerdate");
    user.doctorLicenceNum = textOf(row, "doctorlicencenum");
    user.licenceFilePath = textOf(row, "licencefilepath");
    user.mobile = textOf(row, "mobile");
    user.idCard = textOf(row, "idcard");
    user.idCardFilePath = textOf(row, "idcardfilepath");
    user.authenticationTag = platform::jsonInt(row, "authenticationTag");
    user.attentionTag = textOf(row, "attentionTag");
    user.userType = platform::jsonInt(row, "usertype");
    user.status = platform::jsonInt(row, "status");
    user.university = textOf(row, "university");
    user.universitySpeciality = platform::jsonInt(row, "universitySpeciality");
    user.degree = platform::jsonInt(row, "degree");
    user.province = textOf(row, "province");
    user.city = textOf(row, "city");
    user.cityArea = textOf(row, "cityarea");
    user.authenticateEmail = textOf(row, "authenticateemail");
    user.authenticateMobile = textOf(row, "authenticatemobile");
    user.authenticateDoctorLicence = textOf(row, "authenticatedoctorlicence");
    user.allScore = platform::jsonInt(row, "allscore");
    user.lastLoginTime = dateOf(row, "lastlogintime");
    return user;
}

}  // namespace paperlark
