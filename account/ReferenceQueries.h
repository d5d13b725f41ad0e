#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/PickerScope.h"
#include "account/QDVUserInitDataObject.h"
#include "platform/foundation/Json.h"
#include "platform/sql/DatabaseQueue.h"

namespace paperlark {

// The picker's reference queries, run on whichever database queue holds the reference tables: the user
// centre's own database and the older literature database share them, the hospital table's name aside.
// A missing queue, a closed database or a query that finds nothing gives nullopt (or no nodes).
namespace reference {

using Rows = std::vector<platform::Json>;
using Nodes = std::vector<std::shared_ptr<QDVUserInitDataObject>>;
using Queue = std::shared_ptr<platform::DatabaseQueue>;

// Rows of texts, the columns taken by position under keys.
std::optional<Rows> rows(const Queue& queue, const std::string& sql, const platform::SqlValues& values,
                         const std::vector<std::string>& keys);
// (id, name) rows of a wheel table as nodes without childs.
Nodes wheel(const Queue& queue, const char* sql);

std::optional<Rows> provinces(const Queue& queue);                     // name, Pid
std::optional<Rows> cities(const Queue& queue, long long provinceId);  // name, Cid, PCName, ProvinceId
std::optional<Rows> hospitals(const Queue& queue, const std::string& table,
                              long long cityId);  // name, CityId, PCName, ProvinceId
// id, name of the hospitals whose other name contains text; "" gives nothing.
std::optional<Rows> hospitalsByKeyword(const Queue& queue, const std::string& table, const std::string& text);
// The searches of the hospital and medical-school pickers within a scope: names whose other name matches
// pattern (a LIKE pattern, bound). The tables are named by the callers' fixed text, never by outside input.
struct HospitalTable {
    const char* table;  // HospitalName, OtherHospitalName, CityId
};
struct SchoolTable {
    const char* table;      // <name>, <otherName>, ProvinceId
    const char* name;       // the school's name column
    const char* otherName;  // the searchable name column
};
std::optional<Rows> hospitalsInScope(const Queue& queue, HospitalTable hospitals, const PickerScope& scope,
                                     const std::string& pattern);  // name
std::optional<Rows> schoolsInScope(const Queue& queue, SchoolTable schools, const PickerScope& scope,
                                   const std::string& pattern);  // name, PCid
// The specialties under the root, each with its own childs.
Nodes specialties(const Queue& queue);
Nodes titles(const Queue& queue);
Nodes subjects(const Queue& queue);
Nodes records(const Queue& queue);

std::string containmentPattern(const std::string& text);  // "%" text "%"
std::string searchPattern(const std::string& text);       // blanks become "%%", then wrapped

}  // namespace reference
}  // namespace paperlark
