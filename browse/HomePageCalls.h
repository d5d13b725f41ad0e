#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// What the home page's lists ask of the page. The page fills them in when it binds a list; each call
// does nothing once the page is gone.
struct HomePageCalls {
    // A row with an article was tapped: the table, the article and its row.
    std::function<void(platform::TableView& table, const platform::Json& item, const platform::IndexPath& path)> open;
    // The pull-down header was let go past its edge.
    std::function<void()> pulled;
    // An event of the page, recorded under the page's name.
    std::function<void(const std::string& type)> record;
    // A load the header waited for ended: the network activity indicator goes off.
    std::function<void()> loadEnded;
};

}  // namespace paperlark
