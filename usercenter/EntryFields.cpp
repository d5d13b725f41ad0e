/*
 * Builds wheel fields for a form and remembers each one's entries under its key, so that a shown
 * text can be turned into an id and back. A field has to be built here before its id can be read
 * or set. The form is held by reference and must outlive this object.
 */
#include "usercenter/EntryFields.h"

#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"

namespace paperlark {

FormField EntryFields::entryField(std::string key, std::string label, std::string placeholder,
                                  pickerentries::Entries entries) {
    FormField made =
        AccountFields::choiceField(key, std::move(label), std::move(placeholder), pickerentries::textsOf(entries));
    // The key was copied into the field above, so it can be moved here; building the same key
    // again replaces its entries.
    entries_[std::move(key)] = std::move(entries);
    return made;
}

FormField EntryFields::entryField(std::string key, std::string label, std::string placeholder,
                                  pickerentries::SpecialtyTree tree) {
    FormField made =
        AccountFields::branchField(key, std::move(label), std::move(placeholder), std::move(tree.branches));
    entries_[std::move(key)] = std::move(tree.entries);
    return made;
}

long long EntryFields::entryId(const std::string& key) const {
    const std::string text = form_.value(key);
    const auto entries = entries_.find(key);
    return text.empty() || entries == entries_.end() ? 0 : pickerentries::idOf(entries->second, text);
}

void EntryFields::showEntry(const std::string& key, long long id) const {
    const auto entries = entries_.find(key);
    if (entries == entries_.end()) return;
    // An unknown id gives no text, which leaves the field alone.
    if (auto text = pickerentries::textOf(entries->second, id))
        if (auto field = form_.fieldView(key)) field->setText(*text);
}

}  // namespace paperlark
