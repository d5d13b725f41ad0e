#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/PickerScope.h"
#include "account/QDVUserInitDataObject.h"
#include "account/StatisticsRows.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The user centre's queries. Instance operations answer the profile pickers from the reference
// database; class operations write and read the statistics store. Every statement is fixed text of
// this class; values reach SQLite only as bound parameters. Each call waits for its result.
class UBaseQueueDao {
public:
    // Row dictionaries hold texts only (ids as decimal text), every key present (NULL reads as "").
    using Rows = std::vector<platform::Json>;
    using Nodes = std::vector<std::shared_ptr<QDVUserInitDataObject>>;

    static std::shared_ptr<UBaseQueueDao> init();

    // Picker queries; nullopt ("nothing") when no row is found or the query cannot run.
    std::optional<Rows> getHospitalProvince();                            // name, Pid
    std::optional<Rows> getHospitalCityByKeyword(long long provinceId);   // name, Cid, PCName, ProvinceId
    std::optional<Rows> getHospital(long long cityId);                    // name, CityId, PCName, ProvinceId
    std::optional<Rows> getHospitalByKeyword(const std::string& text);    // id, name; "" gives nothing
    std::optional<Rows> getUniversity(long long provinceId);              // name, PCName, PCid
    std::optional<Rows> getUniversityByKeyword(const std::string& text);  // name, id; "" gives nothing
    // Hospitals in scope whose searchable name contains keyword: name plus the three given values
    // under their given keys, attached to every row.
    std::optional<Rows> searchHospitalOnHosList(const PickerScope& scope, const std::string& keyword,
                                                const std::string& cyID, const std::string& cyKey,
                                                const std::string& peID, const std::string& peKey,
                                                const std::string& type, const std::string& typeKey);
    // Medical schools in scope (a city scope means its province) matching the search pattern of
    // keyword: name, PCid.
    std::optional<Rows> SearchUniversity(const PickerScope& scope, const std::string& keyword);

    // Wheel lists, each ordered by orderno; an empty list when nothing is found.
    Nodes getSpecials();
    Nodes getTitles();
    Nodes getSubjects();
    Nodes getRecords();

    // The LIKE patterns of the searches.
    static std::string containmentPattern(const std::string& text);  // "%" text "%"
    static std::string searchPattern(const std::string& text);       // blanks become "%%", then wrapped

    // Statistics store, each one operation on the statistics queue; the result is the success of the
    // last statement run. A record the storage refuses (full, read-only) waits in memory and goes in
    // with the next write (false is returned meanwhile).
    static bool handleWriteOperationalForStatistics(const StaticEventKey& key);
    static bool handleWriteOperationalForStatisticsPageView(const StaticPageViewKey& key, const std::string& time);
    static bool handleWriteOperationalForStatisticsJumpPageView(const StaticJumpKey& key);
    static bool handleWriteOperationalForStatisticsError(const StaticErrorRow& row);
    // Writes the records waiting in memory; true when none is left waiting.
    static bool writeWaitingStatistics();
    static std::size_t waitingStatistics();
    // Tests: a new process's state (no record waiting).
    static void dropWaitingStatistics();
    static std::optional<Rows> getStatisticsEvent();
    static std::optional<Rows> getStatisticsError();
    static std::optional<Rows> getStatisticsPageView();
    static std::optional<Rows> getStatisticsJumpPageView();

    static void copyStaticsDB();

private:
    UBaseQueueDao() = default;
    Nodes wheel(const char* sql);
};

}  // namespace paperlark
