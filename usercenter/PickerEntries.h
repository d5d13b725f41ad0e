#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/UBaseQueueDao.h"
#include "core/screens/FormScreen.h"

namespace paperlark::pickerentries {

// A picker's rows from the reference database: shown text and id.
using Entries = std::vector<std::pair<std::string, long long>>;

// The rows of nodes, in order, without the missing ones.
Entries entriesOf(const UBaseQueueDao::Nodes& nodes);
// The shown texts, in order.
std::vector<std::string> textsOf(const Entries& entries);
// The id of the entry showing text; 0 when none does.
long long idOf(const Entries& entries, const std::string& text);
// The text of the entry with this id; nothing when none has it.
std::optional<std::string> textOf(const Entries& entries, long long id);

// The specialty wheel: each specialty with the names of its sub-specialties, and the id behind each
// text the field can show: "specialty sub-specialty" stands for the sub-specialty, a specialty named
// alone for itself (listed before its sub-specialties).
struct SpecialtyTree {
    std::vector<FormField::Branch> branches;
    Entries entries;
};
SpecialtyTree specialtyTree(const UBaseQueueDao::Nodes& specialties);

}  // namespace paperlark::pickerentries
