#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

namespace paperlark {

class AppContext;

// The rows of the search page's three scopes: the literature cell the site and PubMed rows share (its
// views found again by tag), the journal row with its subscribe button, their heights and what a tap
// changes in a tapped literature row.
struct SearchRows {
    // The rules of the rows.
    struct TitleFrame {
        platform::Rect frame;
        int lines = 1;
    };
    // Title frames and line counts: one line when the title measures below 25 high in its box.
    static TitleFrame siteTitleFrame(const std::string& title, bool hasPicture, float screenWidth);
    static TitleFrame pubmedTitleFrame(const std::string& title, float screenWidth);
    // The thumbnail address of a site row ("<path>.m.<extension>" of its first picture), "" when none.
    static std::string thumbnailAddress(const platform::Json& row);
    static bool hasAttachment(const platform::Json& row, const char* type);
    // The address a PubMed row opens: its `url` as WebAddress::openable reads it.
    static std::optional<std::string> pubmedAddress(const platform::Json& row);

    // The height of a scope's rows (0 site, 1 PubMed, 2 journals).
    static float heightOf(long scope);
    // The literature cell, built once per reuse and filled as it shows; a row asks the page's context for
    // the screen, the read marks and the favourites.
    static std::shared_ptr<platform::TableViewCell> literatureCell(platform::TableView& table, float screenWidth);
    static void showSiteRow(platform::TableViewCell& cell, const platform::Json& item, AppContext& context);
    static void showPubmedRow(platform::TableViewCell& cell, const platform::Json& item, AppContext& context);
    // A tapped literature row's title turns to grey level at once.
    static void markTapped(platform::TableViewCell& cell, float level);
    // The journal row of item at row; subscribe hears its subscribe button (tagged with the row) while
    // owner lives.
    // The journal's picture loads as context's device state allows.
    static std::shared_ptr<platform::TableViewCell> journalCell(platform::TableView& table, AppContext& context,
                                                                const platform::Json& item, long row, float screenWidth,
                                                                const std::weak_ptr<void>& owner,
                                                                std::function<void(long row)> subscribe);
};

}  // namespace paperlark
