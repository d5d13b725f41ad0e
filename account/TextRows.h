#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/sql/Database.h"

namespace paperlark {

// Runs one fixed query with bound values and turns each row into a dictionary of texts, the columns
// taken by position under the given keys (a NULL column reads as ""). nullopt when the query finds no
// row or cannot run.
std::optional<std::vector<platform::Json>> readTextRows(platform::Database& db, const std::string& sql,
                                                        const platform::SqlValues& values,
                                                        const std::vector<std::string>& keys);

}  // namespace paperlark
