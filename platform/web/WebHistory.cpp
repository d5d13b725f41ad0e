/*
 * Holds the entries in a vector with a current index, which push() and replaceAt() both leave on
 * the entry just stored.
 */
#include "platform/web/WebHistory.h"

namespace platform {

const WebHistory::Entry* WebHistory::entryAt(int index) const {
    return index >= 0 && std::size_t(index) < entries_.size() ? &entries_[std::size_t(index)] : nullptr;
}

void WebHistory::push(Entry entry) {
    // With five entries and index_ at 1, two stay and the new one follows them.
    entries_.resize(index_ < 0 ? 0 : std::size_t(index_) + 1);
    entries_.push_back(std::move(entry));
    index_ = int(entries_.size()) - 1;
}

void WebHistory::replaceAt(int index, Entry entry) {
    if (!entryAt(index)) return push(std::move(entry));
    entries_[std::size_t(index)] = std::move(entry);
    index_ = index;
}

}  // namespace platform
