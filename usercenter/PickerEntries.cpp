#include "usercenter/PickerEntries.h"

namespace paperlark::pickerentries {

Entries entriesOf(const UBaseQueueDao::Nodes& nodes) {
    Entries out;
    for (const auto& node : nodes)
        if (node) out.emplace_back(node->tagname(), node->tagid());
    return out;
}

std::vector<std::string> textsOf(const Entries& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.first);
    return out;
}

}  // namespace paperlark::pickerentries
