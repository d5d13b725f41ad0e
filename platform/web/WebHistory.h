#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/URLRequest.h"

namespace platform {

// A web view's back-forward list. Each entry keeps the page's HTML, so going back or forward shows
// the page again without fetching it.
class WebHistory {
public:
    struct Entry {
        URLRequest request;
        std::string url;   // the page's address after redirects (its base for links)
        std::string html;  // UTF-8
    };

    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ >= 0 && static_cast<std::size_t>(index_) + 1 < entries_.size(); }
    const Entry* current() const { return entryAt(index_); }
    const Entry* entryAt(int index) const;
    int index() const { return index_; }
    std::size_t size() const { return entries_.size(); }

    // A new page: drops everything forward of the current one.
    void push(Entry entry);
    // Shows the page at index again (back, forward or reload) with its fresh content.
    void replaceAt(int index, Entry entry);

private:
    std::vector<Entry> entries_;
    int index_ = -1;
};

}  // namespace platform
