#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// The specialties under the root, each with its own childs.
Nodes specialties(const Queue& queue);
Nodes titles(const Queue& queue);
Nodes subjects(const Queue& queue);
Nodes records(const Queue& queue);

std::string containmentPattern(const std::string& text);  // "%" text "%"
std::string searchPattern(const std::string& text);       // blanks become "%%", then wrapped

}  // namespace reference
}  // namespace paperlark
