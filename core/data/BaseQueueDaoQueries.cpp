// The older reference queries on the literature database: twins of the user centre's picker queries,
// with the hospital tables "hospital_new" and "hospital_acdemic_new" in place of "hospital" and
// "college".
#include "core/data/BaseQueueDao.h"

#include "account/ReferenceQueries.h"
#include "core/data/BaseDao.h"

namespace paperlark {
namespace {

constexpr const char* kHospitals = "hospital_new";

// Asked for again in each query rather than kept, so a holder replaced through
// sharedInstanceChange(true) is picked up by the next call. The first call may make the holder.
reference::Queue queue() {
    return BaseDao::sharedInstance()->fmdbQueue();
}

}  // namespace

std::optional<BaseQueueDao::Rows> BaseQueueDao::getHospitalProvince() {
    return reference::provinces(queue());
}

std::optional<BaseQueueDao::Rows> BaseQueueDao::getHospitalCityByKeyword(long long provinceId) {
    return reference::cities(queue(), provinceId);
}

std::optional<BaseQueueDao::Rows> BaseQueueDao::getHospital(long long cityId) {
    return reference::hospitals(queue(), kHospitals, cityId);
}

std::optional<BaseQueueDao::Rows> BaseQueueDao::getHospitalByKeyword(const std::string& text) {
    return reference::hospitalsByKeyword(queue(), kHospitals, text);
}

// ?1 stands twice but is bound once: for provinceId 5 it keeps the schools with ProvinceId 5 and
// the province row with _id 5. Without the second condition each school would be joined to all the
// provinces. The result keys follow the order of the selected columns.
std::optional<BaseQueueDao::Rows> BaseQueueDao::getUniversity(long long provinceId) {
    return reference::rows(
        queue(),
        "SELECT DISTINCT hospital_acdemic_new.HospitalName, province.provinceName, province._id "
        "FROM hospital_acdemic_new, province WHERE hospital_acdemic_new.ProvinceId = ?1 AND province._id = ?1",
        {provinceId}, {"name", "PCName", "PCid"});
}

// The keys are given by position, so "id" carries the school's ProvinceId, not an id of the
// school. An empty text returns before the database is touched.
std::optional<BaseQueueDao::Rows> BaseQueueDao::getUniversityByKeyword(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return reference::rows(
        queue(), "SELECT DISTINCT HospitalName, ProvinceId FROM hospital_acdemic_new WHERE OtherHospitalName LIKE ?",
        {reference::searchPattern(text)}, {"name", "id"});
}

// A failed or empty search passes through as nullopt, so the three extra values are added to found
// rows only.
std::optional<BaseQueueDao::Rows> BaseQueueDao::searchHospitalOnHosList(
    const PickerScope& scope, const std::string& keyword, const std::string& cyID, const std::string& cyKey,
    const std::string& peID, const std::string& peKey, const std::string& type, const std::string& typeKey) {
    auto rows = reference::hospitalsInScope(queue(), {kHospitals}, scope, reference::containmentPattern(keyword));
    if (!rows) return rows;
    // The keys come from the caller and overwrite what the row holds: a key of "name" would
    // replace the hospital's name, and when two keys are equal the later assignment stays, type
    // last.
    for (auto& row : *rows) {
        row[cyKey] = cyID;
        row[peKey] = peID;
        row[typeKey] = type;
    }
    return rows;
}

// Takes its pattern from searchPattern, as getUniversityByKeyword does, whereas the hospital
// search above uses containmentPattern.
std::optional<BaseQueueDao::Rows> BaseQueueDao::SearchUniversity(const PickerScope& scope, const std::string& keyword) {
    return reference::schoolsInScope(queue(), {"hospital_acdemic_new", "HospitalName", "OtherHospitalName"}, scope,
                                     reference::searchPattern(keyword));
}

// With false the holder is replaced only when there is none, so this reaches the same queue as the
// other lists.
BaseQueueDao::Nodes BaseQueueDao::getSpecials() {
    return reference::specialties(BaseDao::sharedInstanceChange(false)->fmdbQueue());
}
BaseQueueDao::Nodes BaseQueueDao::getTitles() {
    return reference::titles(queue());
}
BaseQueueDao::Nodes BaseQueueDao::getSubjects() {
    return reference::subjects(queue());
}
BaseQueueDao::Nodes BaseQueueDao::getRecords() {
    return reference::records(queue());
}

}  // namespace paperlark
