/*
 * Answers the pickers' queries for provinces, cities, hospitals, colleges and the wheel lists from
 * the reference database. Place queries return rows of named texts through referenceRows, while
 * wheel queries return id and name nodes through readNodes. Both borrow the shared database queue
 * for the length of a query and copy the results out, so no statement outlives its turn. Values
 * reach the SQL as bound parameters, and search text is first wrapped as a LIKE pattern.
 */
#include "usercenter/core/UBaseQueueDao.h"

#include "platform/foundation/Text.h"
#include "usercenter/core/TextRows.h"
#include "usercenter/core/UBaseDao.h"

namespace paperlark {
namespace {

using Rows = UBaseQueueDao::Rows;

// The keys name the selected columns by position, so the two lists must keep the same order.
// Nothing is returned when there is no queue or the database is not open, which callers can tell
// apart from an empty list of rows. The result is filled in by reference inside the queue's block,
// which has to end before the return.
std::optional<Rows> referenceRows(const std::string& sql, const platform::SqlValues& values,
                                  const std::vector<std::string>& keys) {
    std::optional<Rows> rows;
    const auto queue = UBaseDao::sharedInstance()->fmdbQueue();
    if (!queue) return rows;
    queue->inDatabase([&](platform::Database& db) {
        if (db.isOpen()) rows = readTextRows(db, sql, values, keys);
    });
    return rows;
}

// Reads (id, name) rows of a wheel table as nodes without childs.
UBaseQueueDao::Nodes readNodes(platform::Database& db, const std::string& sql, const platform::SqlValues& values) {
    UBaseQueueDao::Nodes nodes;
    auto statement = db.prepare(sql);
    // A statement that cannot be prepared or bound gives an empty list, the same as a table
    // without matching rows.
    if (!statement.valid() || !statement.bindAll(values)) return nodes;
    while (statement.step() == platform::Statement::StepResult::Row) {
        // Columns are read by position: the id must be selected first and the name second.
        nodes.push_back(QDVUserInitDataObject::init(static_cast<std::int32_t>(statement.columnInt64(0)),
                                                    statement.columnText(1)));
    }
    return nodes;
}

// The parentid whose rows form the first level of the specialty wheel.
constexpr long long kSpecialtyRoot = 1532;

}  // namespace

std::shared_ptr<UBaseQueueDao> UBaseQueueDao::init() { return std::shared_ptr<UBaseQueueDao>(new UBaseQueueDao()); }

// Matches the text anywhere in a column: "ab" becomes "%ab%". Empty text becomes "%%", which
// matches every non-null value.
std::string UBaseQueueDao::containmentPattern(const std::string& text) { return "%" + text + "%"; }

// Spaces become wildcards as well, so the words must appear in order but may have other text
// between them: "ab cd" becomes "%ab%%cd%", where the doubled sign matches the same as a single
// one.
std::string UBaseQueueDao::searchPattern(const std::string& text) {
    return "%" + platform::replaceAll(text, " ", "%%") + "%";
}

std::optional<Rows> UBaseQueueDao::getHospitalProvince() {
    return referenceRows("SELECT provinceName, _id FROM province", {}, {"name", "Pid"});
}

std::optional<Rows> UBaseQueueDao::getHospitalCityByKeyword(long long provinceId) {
    // ?1 stands twice for the one bound value. It picks the cities and the single province row,
    // whose name is thus repeated on each city.
    return referenceRows(
        "SELECT city.CityName, city._id, province.provinceName, province._id FROM city, province "
        "WHERE city.ProvinceId = ?1 AND province._id = ?1",
        {provinceId}, {"name", "Cid", "PCName", "ProvinceId"});
}

std::optional<Rows> UBaseQueueDao::getHospital(long long cityId) {
    return referenceRows(
        "SELECT DISTINCT hospital.HospitalName, city._id, city.CityName, city.ProvinceId FROM hospital, city "
        "WHERE hospital.CityId = ?1 AND city._id = ?1",
        {cityId}, {"name", "CityId", "PCName", "ProvinceId"});
}

std::optional<Rows> UBaseQueueDao::getHospitalByKeyword(const std::string& text) {
    // An empty search gives nothing instead of the whole table, which the pattern "%%" would
    // select.
    if (text.empty()) return std::nullopt;
    // The "id" of a row is the id of the hospital's city, not of the hospital. The search runs on
    // OtherHospitalName, while HospitalName is what is returned.
    return referenceRows("SELECT DISTINCT HospitalName, CityId FROM hospital WHERE OtherHospitalName LIKE ?",
                         {containmentPattern(text)}, {"name", "id"});
}

std::optional<Rows> UBaseQueueDao::getUniversity(long long provinceId) {
    return referenceRows(
        "SELECT DISTINCT college.collegeName, province.provinceName, province._id FROM college, province "
        "WHERE college.ProvinceId = ?1 AND province._id = ?1",
        {provinceId}, {"name", "PCName", "PCid"});
}

std::optional<Rows> UBaseQueueDao::getUniversityByKeyword(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Here "id" is the province's id. The pattern lets spaces match other text, unlike the one for
    // hospitals.
    return referenceRows("SELECT DISTINCT collegeName, ProvinceId FROM college WHERE OtherCollegeName LIKE ?",
                         {searchPattern(text)}, {"name", "id"});
}

// Searches hospitals within the scope, then writes the caller's city, province and type values
// into each row under the caller's keys. These are stored as given, not read from the database,
// even when the scope covers everything. Should two keys be equal, the later assignment wins.
std::optional<Rows> UBaseQueueDao::searchHospitalOnHosList(const PickerScope& scope, const std::string& keyword,
                                                           const std::string& cyID, const std::string& cyKey,
                                                           const std::string& peID, const std::string& peKey,
                                                           const std::string& type, const std::string& typeKey) {
    std::optional<Rows> rows;
    const std::string pattern = containmentPattern(keyword);
    switch (scope.kind) {
        case PickerScope::Kind::All:
            rows = referenceRows("SELECT DISTINCT HospitalName FROM hospital WHERE OtherHospitalName LIKE ?",
                                 {pattern}, {"name"});
            break;
        case PickerScope::Kind::Province:
            // A hospital row refers only to its city, so the province is reached by joining the
            // city table.
            rows = referenceRows(
                "SELECT DISTINCT hospital.HospitalName FROM hospital JOIN city ON city._id = hospital.CityId "
                "WHERE city.ProvinceId = ? AND hospital.OtherHospitalName LIKE ?",
                {scope.id, pattern}, {"name"});
            break;
        case PickerScope::Kind::City:
            rows = referenceRows(
                "SELECT DISTINCT HospitalName FROM hospital WHERE CityId = ? AND OtherHospitalName LIKE ?",
                {scope.id, pattern}, {"name"});
            break;
    }
    if (!rows) return rows;
    for (auto& row : *rows) {
        row[cyKey] = cyID;
        row[peKey] = peID;
        row[typeKey] = type;
    }
    return rows;
}

std::optional<Rows> UBaseQueueDao::SearchUniversity(const PickerScope& scope, const std::string& keyword) {
    const std::string pattern = searchPattern(keyword);
    switch (scope.kind) {
        case PickerScope::Kind::All:
            return referenceRows("SELECT DISTINCT collegeName, ProvinceId FROM college WHERE OtherCollegeName LIKE ?",
                                 {pattern}, {"name", "PCid"});
        case PickerScope::Kind::Province:
            return referenceRows(
                "SELECT DISTINCT collegeName, ProvinceId FROM college WHERE ProvinceId = ? AND OtherCollegeName LIKE ?",
                {scope.id, pattern}, {"name", "PCid"});
        case PickerScope::Kind::City:
            // Colleges are stored by province, so a city scope widens to the city's whole
            // province. An unknown city makes the subquery null, and no row matches.
            return referenceRows(
                "SELECT DISTINCT collegeName, ProvinceId FROM college "
                "WHERE ProvinceId = (SELECT ProvinceId FROM city WHERE _id = ?) AND OtherCollegeName LIKE ?",
                {scope.id, pattern}, {"name", "PCid"});
    }
    return std::nullopt;
}

// Builds a two-level tree with one statement: bound to 1532 it gives the top nodes, then bound to
// each top node's id it gives that node's children. Nodes of the second level are not searched
// further.
UBaseQueueDao::Nodes UBaseQueueDao::getSpecials() {
    Nodes result;
    const auto queue = UBaseDao::sharedInstanceChange(false)->fmdbQueue();
    if (!queue) return result;
    queue->inDatabase([&](platform::Database& db) {
        if (!db.isOpen()) return;
        static const char* sql = "SELECT id, tagName FROM mediacalspeciality WHERE parentid = ? ORDER BY orderno";
        // readNodes returns a finished list, so the outer statement is done before the queries for
        // the children run on the same connection.
        for (auto& top : readNodes(db, sql, {kSpecialtyRoot})) {
            top->setChilds(readNodes(db, sql, {static_cast<long long>(top->tagid())}));
            result.push_back(top);
        }
    });
    return result;
}

// For flat lists whose SQL takes no parameters. An absent queue, a closed database and an empty
// table all give an empty list.
UBaseQueueDao::Nodes UBaseQueueDao::wheel(const char* sql) {
    Nodes result;
    const auto queue = UBaseDao::sharedInstance()->fmdbQueue();
    if (!queue) return result;
    queue->inDatabase([&](platform::Database& db) {
        if (db.isOpen()) result = readNodes(db, sql, {});
    });
    return result;
}

UBaseQueueDao::Nodes UBaseQueueDao::getTitles() { return wheel("SELECT id, tagname FROM position ORDER BY orderno"); }

UBaseQueueDao::Nodes UBaseQueueDao::getSubjects() {
    return wheel("SELECT id, tagname FROM universityspeciality ORDER BY orderno");
}

UBaseQueueDao::Nodes UBaseQueueDao::getRecords() { return wheel("SELECT id, tagname FROM degree ORDER BY orderno"); }

void UBaseQueueDao::copyStaticsDB() { UBaseDao::copyStaticsDBForUser(); }

}  // namespace paperlark
