/*
 * Answers the picker and wheel queries by handing them to the reference functions, together with
 * the queue of the process-wide UBaseDao holder. Instances hold no data of their own, so what they
 * share is that holder. The university queries keep their SQL here, while the hospital searches
 * pass in the table name.
 */
#include "account/UBaseQueueDao.h"

#include "account/ReferenceQueries.h"
#include "account/UBaseDao.h"

namespace paperlark {
namespace {

using Rows = UBaseQueueDao::Rows;

constexpr const char* kHospitals = "hospital";

// Fetched anew for each query, not stored, so a holder replaced through sharedInstanceChange(true)
// is picked up by the next call. The first use also installs the reference database.
reference::Queue queue() {
    return UBaseDao::sharedInstance()->fmdbQueue();
}

std::optional<Rows> referenceRows(const std::string& sql, const platform::SqlValues& values,
                                  const std::vector<std::string>& keys) {
    return reference::rows(queue(), sql, values, keys);
}

}  // namespace

std::shared_ptr<UBaseQueueDao> UBaseQueueDao::init() {
    return std::shared_ptr<UBaseQueueDao>(new UBaseQueueDao());
}

std::string UBaseQueueDao::containmentPattern(const std::string& text) {
    return reference::containmentPattern(text);
}

std::string UBaseQueueDao::searchPattern(const std::string& text) {
    return reference::searchPattern(text);
}

std::optional<Rows> UBaseQueueDao::getHospitalProvince() {
    return reference::provinces(queue());
}

std::optional<Rows> UBaseQueueDao::getHospitalCityByKeyword(long long provinceId) {
    return reference::cities(queue(), provinceId);
}

std::optional<Rows> UBaseQueueDao::getHospital(long long cityId) {
    return reference::hospitals(queue(), kHospitals, cityId);
}

std::optional<Rows> UBaseQueueDao::getHospitalByKeyword(const std::string& text) {
    return reference::hospitalsByKeyword(queue(), kHospitals, text);
}

std::optional<Rows> UBaseQueueDao::getUniversity(long long provinceId) {
    // ?1 is one parameter used twice, so a single bound value fixes both tables: with 7, colleges
    // of province 7 are paired only with province row 7. DISTINCT folds repeated names.
    return referenceRows(
        "SELECT DISTINCT college.collegeName, province.provinceName, province._id FROM college, province "
        "WHERE college.ProvinceId = ?1 AND province._id = ?1",
        {provinceId}, {"name", "PCName", "PCid"});
}

std::optional<Rows> UBaseQueueDao::getUniversityByKeyword(const std::string& text) {
    // Without this check the pattern would be "%%", which LIKE matches against any non-NULL name.
    if (text.empty()) return std::nullopt;
    return referenceRows("SELECT DISTINCT collegeName, ProvinceId FROM college WHERE OtherCollegeName LIKE ?",
                         {searchPattern(text)}, {"name", "id"});
}

std::optional<Rows> UBaseQueueDao::searchHospitalOnHosList(const PickerScope& scope, const std::string& keyword,
                                                           const std::string& cyID, const std::string& cyKey,
                                                           const std::string& peID, const std::string& peKey,
                                                           const std::string& type, const std::string& typeKey) {
    // An empty keyword is not turned away here, unlike in getUniversityByKeyword; its pattern
    // becomes "%%".
    auto rows = reference::hospitalsInScope(queue(), {"hospital"}, scope, containmentPattern(keyword));
    if (!rows) return rows;
    for (auto& row : *rows) {
        // The keys come from the caller and assignment overwrites: two equal keys leave the later
        // value, and a key of "name" would replace the hospital's name.
        row[cyKey] = cyID;
        row[peKey] = peID;
        row[typeKey] = type;
    }
    return rows;
}

std::optional<Rows> UBaseQueueDao::SearchUniversity(const PickerScope& scope, const std::string& keyword) {
    return reference::schoolsInScope(queue(), {"college", "collegeName", "OtherCollegeName"}, scope,
                                     searchPattern(keyword));
}

UBaseQueueDao::Nodes UBaseQueueDao::getSpecials() {
    // Passing false keeps an existing holder, so this is the same queue the other wheels use.
    return reference::specialties(UBaseDao::sharedInstanceChange(false)->fmdbQueue());
}

UBaseQueueDao::Nodes UBaseQueueDao::wheel(const char* sql) {
    return reference::wheel(queue(), sql);
}

UBaseQueueDao::Nodes UBaseQueueDao::getTitles() {
    return reference::titles(queue());
}

UBaseQueueDao::Nodes UBaseQueueDao::getSubjects() {
    return reference::subjects(queue());
}

UBaseQueueDao::Nodes UBaseQueueDao::getRecords() {
    return reference::records(queue());
}

// Leaves an existing statistics database untouched, since the installation returns early when the
// file is there.
void UBaseQueueDao::copyStaticsDB() {
    UBaseDao::copyStaticsDBForUser();
}

}  // namespace paperlark
