#pragma once

#include <map>
#include <string>

#include "core/screens/FormScreen.h"
#include "usercenter/PickerEntries.h"

namespace paperlark {

// A form's fields chosen on a wheel among entries that carry ids (a tree: on its two-component wheel):
// the form shows the entries' texts and sends their ids.
class EntryFields {
public:
    explicit EntryFields(const FormScreen& form) : form_(form) {}

    // The field of key, choosing among entries (or the tree's entries on its two-component wheel).
    FormField entryField(std::string key, std::string label, std::string placeholder, pickerentries::Entries entries);
    FormField entryField(std::string key, std::string label, std::string placeholder,
                         pickerentries::SpecialtyTree tree);
    // The id of the entry the entry field of key shows; 0 when it is empty or shows none.
    long long entryId(const std::string& key) const;
    // The entry field of key shows the entry with id; it stays as it is when none has that id.
    void showEntry(const std::string& key, long long id) const;

private:
    const FormScreen& form_;
    std::map<std::string, pickerentries::Entries> entries_;  // the entry fields' entries, by key
};

}  // namespace paperlark
