/*
 * Turns database nodes into rows of text and id, and looks up either one from the other by a
 * linear search in which the first match wins.
 */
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

// A result of 0 cannot be told apart from an entry whose id is 0; textOf avoids this by returning
// an optional.
long long idOf(const Entries& entries, const std::string& text) {
    for (const auto& entry : entries)
        if (entry.first == text) return entry.second;
    return 0;
}

std::optional<std::string> textOf(const Entries& entries, long long id) {
    for (const auto& entry : entries)
        if (entry.second == id) return entry.first;
    return std::nullopt;
}

SpecialtyTree specialtyTree(const UBaseQueueDao::Nodes& specialties) {
    SpecialtyTree tree;
    for (const auto& top : specialties) {
        if (!top) continue;
        FormField::Branch branch{top->tagname(), {}};
        // The specialty goes in before its children. A child with an empty name gets the same
        // text, and idOf then still returns the specialty's id.
        tree.entries.emplace_back(top->tagname(), top->tagid());
        if (top->childs()) {
            for (const auto& child : *top->childs()) {
                if (!child) continue;
                branch.children.push_back(child->tagname());
                const std::string text =
                    child->tagname().empty() ? top->tagname() : top->tagname() + " " + child->tagname();
                // "Surgery" (3) with the child "Hand" (31) gives the entries "Surgery" 3 and
                // "Surgery Hand" 31.
                tree.entries.emplace_back(text, child->tagid());
            }
        }
        tree.branches.push_back(std::move(branch));
    }
    return tree;
}

}  // namespace paperlark::pickerentries
