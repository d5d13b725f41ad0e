#pragma once

#include <string>
#include <utility>
#include <vector>

#include "account/UBaseQueueDao.h"

namespace paperlark::pickerentries {

// A picker's rows from the reference database: shown text and id.
using Entries = std::vector<std::pair<std::string, long long>>;

// The rows of nodes, in order, without the missing ones.
Entries entriesOf(const UBaseQueueDao::Nodes& nodes);
// The shown texts, in order.
std::vector<std::string> textsOf(const Entries& entries);

}  // namespace paperlark::pickerentries
