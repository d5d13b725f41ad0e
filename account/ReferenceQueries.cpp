/*
 * Answers the pickers with SQL over the reference tables. List and search queries go through rows,
 * which gives JSON rows under the caller's keys, while the wheels and specialties go through
 * readNodes, which gives nodes. Both paths run inside the queue's inDatabase and check there that
 * the database is open. Results are filled through captured references, so inDatabase must finish
 * its block before it returns.
 */
#include "account/ReferenceQueries.h"

#include "account/TextRows.h"
#include "platform/foundation/Text.h"

namespace paperlark::reference {

namespace {

// The parentid whose rows are the top-level specialties.
constexpr long long kSpecialtyRoot = 1532;

// Expects the id in column 0 and the name in column 1. A failed prepare or bind gives no nodes,
// and any step result but Row ends the loop, keeping what was read so far. Ids are narrowed to 32
// bits.
Nodes readNodes(platform::Database& db, const std::string& sql, const platform::SqlValues& values) {
    Nodes nodes;
    auto statement = db.prepare(sql);
    if (!statement.valid() || !statement.bindAll(values)) return nodes;
    while (statement.step() == platform::Statement::StepResult::Row) {
        nodes.push_back(
            QDVUserInitDataObject::init(static_cast<std::int32_t>(statement.columnInt64(0)), statement.columnText(1)));
    }
    return nodes;
}

}  // namespace

std::optional<Rows> rows(const Queue& queue, const std::string& sql, const platform::SqlValues& values,
                         const std::vector<std::string>& keys) {
    std::optional<Rows> result;
    if (!queue) return result;
    queue->inDatabase([&](platform::Database& db) {
        if (db.isOpen()) result = readTextRows(db, sql, values, keys);
    });
    return result;
}

Nodes wheel(const Queue& queue, const char* sql) {
    Nodes result;
    if (!queue) return result;
    queue->inDatabase([&](platform::Database& db) {
        if (db.isOpen()) result = readNodes(db, sql, {});
    });
    return result;
}

std::optional<Rows> provinces(const Queue& queue) {
    return rows(queue, "SELECT provinceName, _id FROM province", {}, {"name", "Pid"});
}

std::optional<Rows> cities(const Queue& queue, long long provinceId) {
    // Both conditions share ?1, so provinceId is bound once and each city is joined to its own
    // province row, not to all of them. The keys must stay in the order of the selected columns.
    return rows(queue,
                "SELECT city.CityName, city._id, province.provinceName, province._id FROM city, province "
                "WHERE city.ProvinceId = ?1 AND province._id = ?1",
                {provinceId}, {"name", "Cid", "PCName", "ProvinceId"});
}

// The table name is one of the two fixed names of the callers, never outside text.
std::optional<Rows> hospitals(const Queue& queue, const std::string& table, long long cityId) {
    return rows(queue,
                "SELECT DISTINCT " + table + ".HospitalName, city._id, city.CityName, city.ProvinceId FROM " + table +
                    ", city WHERE " + table + ".CityId = ?1 AND city._id = ?1",
                {cityId}, {"name", "CityId", "PCName", "ProvinceId"});
}

std::optional<Rows> hospitalsByKeyword(const Queue& queue, const std::string& table, const std::string& text) {
    // An empty text would become the pattern "%%", which LIKE matches with every name that isn't
    // null.
    if (text.empty()) return std::nullopt;
    return rows(queue, "SELECT DISTINCT HospitalName, CityId FROM " + table + " WHERE OtherHospitalName LIKE ?",
                {containmentPattern(text)}, {"name", "id"});
}

std::optional<Rows> hospitalsInScope(const Queue& queue, HospitalTable hospitals, const PickerScope& scope,
                                     const std::string& pattern) {
    const std::string table = hospitals.table;
    switch (scope.kind) {
        case PickerScope::Kind::All:
            return rows(queue, "SELECT DISTINCT HospitalName FROM " + table + " WHERE OtherHospitalName LIKE ?",
                        {pattern}, {"name"});
        case PickerScope::Kind::Province:
            // The hospital table is tied to a place by CityId alone, so a province is reached
            // through the city table. The id is bound before the pattern because the placeholders
            // are filled in order.
            return rows(queue,
                        "SELECT DISTINCT " + table + ".HospitalName FROM " + table + " JOIN city ON city._id = " +
                            table + ".CityId WHERE city.ProvinceId = ? AND " + table + ".OtherHospitalName LIKE ?",
                        {scope.id, pattern}, {"name"});
        case PickerScope::Kind::City:
            return rows(queue,
                        "SELECT DISTINCT HospitalName FROM " + table + " WHERE CityId = ? AND OtherHospitalName LIKE ?",
                        {scope.id, pattern}, {"name"});
    }
    // Reached only when kind holds a value outside the three cases.
    return std::nullopt;
}

std::optional<Rows> schoolsInScope(const Queue& queue, SchoolTable schools, const PickerScope& scope,
                                   const std::string& pattern) {
    const std::string select =
        std::string("SELECT DISTINCT ") + schools.name + ", ProvinceId FROM " + schools.table + " WHERE ";
    const std::string matching = std::string(schools.otherName) + " LIKE ?";
    switch (scope.kind) {
        case PickerScope::Kind::All:
            return rows(queue, select + matching, {pattern}, {"name", "PCid"});
        case PickerScope::Kind::Province:
            return rows(queue, select + "ProvinceId = ? AND " + matching, {scope.id, pattern}, {"name", "PCid"});
        case PickerScope::Kind::City:
            // Schools are filtered by province, so a city scope widens to the city's province. An
            // unknown city makes the subquery NULL, which equals nothing, and no school is found.
            return rows(queue, select + "ProvinceId = (SELECT ProvinceId FROM city WHERE _id = ?) AND " + matching,
                        {scope.id, pattern}, {"name", "PCid"});
    }
    return std::nullopt;
}

Nodes specialties(const Queue& queue) {
    Nodes result;
    if (!queue) return result;
    // One query finds the top level and one more runs for each entry, so 3 top entries take 4
    // queries, all in one inDatabase block. Childs are set even when none are found, which marks
    // an entry as top-level; second-level entries keep theirs unset.
    queue->inDatabase([&](platform::Database& db) {
        if (!db.isOpen()) return;
        static const char* sql = "SELECT id, tagName FROM mediacalspeciality WHERE parentid = ? ORDER BY orderno";
        for (auto& top : readNodes(db, sql, {kSpecialtyRoot})) {
            top->setChilds(readNodes(db, sql, {static_cast<long long>(top->tagid())}));
            result.push_back(top);
        }
    });
    return result;
}

Nodes titles(const Queue& queue) {
    return wheel(queue, "SELECT id, tagname FROM position ORDER BY orderno");
}
Nodes subjects(const Queue& queue) {
    return wheel(queue, "SELECT id, tagname FROM universityspeciality ORDER BY orderno");
}
Nodes records(const Queue& queue) {
    return wheel(queue, "SELECT id, tagname FROM degree ORDER BY orderno");
}

std::string containmentPattern(const std::string& text) {
    return "%" + text + "%";
}

std::string searchPattern(const std::string& text) {
    // For "a b" this gives "%a%%b%": a, later b, with anything around or between them. Two percent
    // signs in a row match just as one does, and the words must appear in the order typed.
    return "%" + platform::replaceAll(text, " ", "%%") + "%";
}

}  // namespace paperlark::reference
