#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/PickerScope.h"
#include "account/QDVUserInitDataObject.h"
#include "core/data/User.h"
#include "platform/foundation/Json.h"
#include "platform/sql/SqlValue.h"

namespace paperlark {

// The host's older counterpart of the user centre's tree node.
using UserInitDataObject = QDVUserInitDataObject;

// The host's shipped literature database: keeps Caches/"literature.db" a copy of the bundle's file,
// renewed whenever the application's version changes. The version last seen is `Version` in the
// settings file. The older reference queries and writes use that copy through BaseDao's queue, each a
// fixed statement with bound values; nothing in the application calls them.
class BaseQueueDao {
public:
    // Row dictionaries hold texts only (ids as decimal text), every key present (NULL reads as "").
    using Rows = std::vector<platform::Json>;
    using Nodes = std::vector<std::shared_ptr<UserInitDataObject>>;

    static std::shared_ptr<BaseQueueDao> init() { return std::make_shared<BaseQueueDao>(); }

    static std::string databasePath();
    void copyUserDB();

    // Reference queries (BaseQueueDaoQueries.cpp); nullopt when no row is found or the query cannot run.
    std::optional<Rows> getHospitalProvince();                            // name, Pid
    std::optional<Rows> getHospitalCityByKeyword(long long provinceId);   // name, Cid, PCName, ProvinceId
    std::optional<Rows> getHospital(long long cityId);                    // name, CityId, PCName, ProvinceId
    std::optional<Rows> getHospitalByKeyword(const std::string& text);    // id, name; "" gives nothing
    std::optional<Rows> getUniversity(long long provinceId);              // name, PCName, PCid
    std::optional<Rows> getUniversityByKeyword(const std::string& text);  // name, id; "" gives nothing
    // Wheel lists, each ordered by orderno; an empty list when nothing is found.
    Nodes getSpecials();
    Nodes getTitles();
    Nodes getSubjects();
    Nodes getRecords();
    // Hospitals in scope whose other name contains keyword: name plus the three given values under their
    // given keys on every row. Medical schools in scope (a city means its province) matching the search
    // pattern of keyword: name, PCid.
    std::optional<Rows> searchHospitalOnHosList(const PickerScope& scope, const std::string& keyword,
                                                const std::string& cyID, const std::string& cyKey,
                                                const std::string& peID, const std::string& peKey,
                                                const std::string& type, const std::string& typeKey);
    std::optional<Rows> SearchUniversity(const PickerScope& scope, const std::string& keyword);

    // A write: one statement of the caller's fixed text with its values bound, never values spliced into
    // the text (a text of more than one statement is refused).
    struct SqlStatement {
        std::string sql;
        platform::SqlValues values;
    };
    // Runs the statements in order in one transaction; an empty text or a lone "\r" is skipped. At the
    // first that fails the transaction is rolled back and the rest are not run. True when every statement
    // was skipped or succeeded (and the transaction was committed).
    bool handleWriteOperationalWithArray(const std::vector<SqlStatement>& statements);
    // One statement in a transaction, rolled back when it fails; an empty text or "\r" is true.
    bool handleWriteOperationalWithSql(const SqlStatement& statement);

    // Installs "iStatics.db" from the top folder of the application's bundle into Documents when missing,
    // excluded from backup.
    void copyStaticsDB();

    // The cached user of table `user`: replaced whole by one row in one transaction (the password never
    // stored: written empty; dates as seconds since 1970), rolled back when the insertion fails. getUser
    // gives an empty user when the table has no row (or cannot be read).
    bool executeUpdateArguments(const User& user);
    User getUser();
};

}  // namespace paperlark
