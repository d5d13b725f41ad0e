#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/views/UNewTableView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace paperlark {

class ScreenBase;

// One scope's results on the search page: its rows and pages (a list source asking through a search,
// bound to the scope's table), the table's total, next page and keyword last searched, the suggestion
// panel above the rows and the load-more footer that shows while rows remain. A failure shows its
// short message. Main thread only.
class SearchResults : public std::enable_shared_from_this<SearchResults> {
public:
    static constexpr long kPageSize = 20;

    // What the page gives a scope's results.
    struct Page {
        // The cell of a row, and what it shows as it comes into view (may be empty).
        std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView& table, const platform::Json& row,
                                                               long index)>
            cell;
        std::function<void(platform::TableViewCell& cell, const platform::Json& row, long index)> shows;
        // A tap on a row (a copy of it).
        std::function<void(const platform::Json& row, long index)> tap;
        // The table scrolls.
        std::function<void()> scrolled;
        // The footer asks for the next page.
        std::function<void()> more;
        // The suggestion panel for a reply's `word`.
        std::function<std::shared_ptr<platform::View>(const std::string& word)> suggestions;
        // A page came; nothingFound: no rows and no suggestions.
        std::function<void(bool nothingFound)> loaded;
        // The footer's height under the rows.
        std::function<float()> footerHeight;
    };

    // The rules of a search.
    // Whether text may go to PubMed: empty, or only ASCII letters and digits, the space, the characters
    // - . _ ? , ' + & % $ = ~ * / ! ( ) : @, the double quote, the backslash and "÷".
    static bool isPubmedText(const std::string& text);
    // The request parameters of a scope's search (text percent-encoded here, once), but the login key,
    // which the send adds once the device has one.
    static platform::Json searchParameters(long scope, const std::string& text, long pageIndex);
    // Whether a search starts afresh (page 0, rows replaced): asked to, or the table searched another
    // text or none yet.
    static bool startsAfresh(bool isNeedDropData, const std::string& tableKeyword, const std::string& text);
    // Whether showing a scope sends a search: a text is there and the scope's table last searched another.
    static bool searchesOnScopeChange(const std::string& tableKeyword, const std::string& text);

    // Scope 0 site, 1 PubMed, 2 journals, in table on screen (the failures' messages show there).
    static std::shared_ptr<SearchResults> create(long scope, const std::shared_ptr<ScreenBase>& screen,
                                                 std::shared_ptr<UNewTableView> table, Page page);

    // Searches text: the next page when the table last searched the same text and a start is not asked
    // for, else from the start.
    void search(const std::string& text, bool fromStart);
    // The last search again, every page shown (the rows may have changed for the reader): the rows stay
    // until the pages came.
    void searchAgain();
    // Stops the running search (its answer is never told).
    void stop();
    bool isLoading() const;
    // The text last searched ("" before a search, and after a failed start).
    const std::string& keyword() const { return table_->keyWord(); }

    // The row at index, or null.
    const platform::Json* row(long index) const;
    // Changes the first row that matches (the source's and the table's) and shows the rows again.
    void changeRow(const std::function<bool(const platform::Json&)>& matches,
                   const std::function<platform::Json(platform::Json)>& change);
    const std::shared_ptr<UNewTableView>& table() const { return table_; }

private:
    SearchResults(long scope, std::shared_ptr<UNewTableView> table, Page page);
    void bind(const std::shared_ptr<ScreenBase>& screen);
    void changed(ListSource::Change change);
    void loaded();
    bool rowsRemain() const;

    std::shared_ptr<AppContext> context_;  // the screen's
    long scope_;
    std::shared_ptr<UNewTableView> table_;
    Page page_;
    std::shared_ptr<ListBinding> list_;
};

}  // namespace paperlark
