// The older reference queries on the literature database: twins of the user centre's picker queries,
// with the hospital tables "hospital_new" and "hospital_acdemic_new" in place of "hospital" and
// "college".
#include "core/data/BaseQueueDao.h"

#include "core/data/BaseDao.h"
#include "usercenter/core/TextRows.h"
#include "usercenter/core/UBaseQueueDao.h"

namespace paperlark {
namespace {

using Rows = BaseQueueDao::Rows;
using Nodes = BaseQueueDao::Nodes;

constexpr long long kSpecialtyRoot = 1532;

std::optional<Rows> referenceRows(const std::string& sql, const platform::SqlValues& values,
                                  const std::vector<std::string>& keys) {
    std::optional<Rows> rows;
    const auto queue = BaseDao::sharedInstance()->fmdbQueue();
    if (!queue) return rows;
    queue->inDatabase([&](platform::Database& db) {
        if (db.isOpen()) rows = readTextRows(db, sql, values, keys);
    });
    return rows;
}

Nodes readNodes(platform::Database& db, const std::string& sql, const platform::SqlValues& values) {
    Nodes nodes;
    auto statement = db.prepare(sql);
    if (!statement.valid() || !statement.bindAll(values)) return nodes;
    while (statement.step() == platform::Statement::StepResult::Row) {
        nodes.push_back(UserInitDataObject::init(static_cast<std::int32_t>(statement.columnInt64(0)),
                                                 statement.columnText(1)));
    }
    return nodes;
}

Nodes wheel(const char* sql) {
    Nodes result;
    const auto queue = BaseDao::sharedInstance()->fmdbQueue();
    if (!queue) return result;
    queue->inDatabase([&](platform::Database& db) {
        if (db.isOpen()) result = readNodes(db, sql, {});
    });
    return result;
}

}  // namespace

std::optional<Rows> BaseQueueDao::getHospitalProvince() {
    return referenceRows("SELECT provinceName, _id FROM province", {}, {"name", "Pid"});
}

std::optional<Rows> BaseQueueDao::getHospitalCityByKeyword(long long provinceId) {
    return referenceRows(
        "SELECT city.CityName, city._id, province.provinceName, province._id FROM city, province "
        "WHERE city.ProvinceId = ?1 AND province._id = ?1",
        {provinceId}, {"name", "Cid", "PCName", "ProvinceId"});
}

std::optional<Rows> BaseQueueDao::getHospital(long long cityId) {
    return referenceRows(
        "SELECT DISTINCT hospital_new.HospitalName, city._id, city.CityName, city.ProvinceId FROM hospital_new, city "
        "WHERE hospital_new.CityId = ?1 AND city._id = ?1",
        {cityId}, {"name", "CityId", "PCName", "ProvinceId"});
}

std::optional<Rows> BaseQueueDao::getHospitalByKeyword(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return referenceRows("SELECT DISTINCT HospitalName, CityId FROM hospital_new WHERE OtherHospitalName LIKE ?",
                         {UBaseQueueDao::containmentPattern(text)}, {"name", "id"});
}

std::optional<Rows> BaseQueueDao::getUniversity(long long provinceId) {
    return referenceRows(
        "SELECT DISTINCT hospital_acdemic_new.HospitalName, province.provinceName, province._id "
        "FROM hospital_acdemic_new, province WHERE hospital_acdemic_new.ProvinceId = ?1 AND province._id = ?1",
        {provinceId}, {"name", "PCName", "PCid"});
}

std::optional<Rows> BaseQueueDao::getUniversityByKeyword(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return referenceRows(
        "SELECT DISTINCT HospitalName, ProvinceId FROM hospital_acdemic_new WHERE OtherHospitalName LIKE ?",
        {UBaseQueueDao::searchPattern(text)}, {"name", "id"});
}

Nodes BaseQueueDao::getSpecials() {
    Nodes result;
    const auto queue = BaseDao::sharedInstanceChange(false)->fmdbQueue();
    if (!queue) return result;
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

Nodes BaseQueueDao::getTitles() { return wheel("SELECT id, tagname FROM position ORDER BY orderno"); }
Nodes BaseQueueDao::getSubjects() { return wheel("SELECT id, tagname FROM universityspeciality ORDER BY orderno"); }
Nodes BaseQueueDao::getRecords() { return wheel("SELECT id, tagname FROM degree ORDER BY orderno"); }

}  // namespace paperlark
