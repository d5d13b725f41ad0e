#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/screens/GridRows.h"
#include "core/screens/ListOverlay.h"
#include "core/screens/ListRows.h"
#include "core/screens/ListSource.h"
#include "core/screens/LoadMoreFooter.h"
#include "core/screens/PullDownHeader.h"
#include "core/screens/SectionRows.h"
#include "core/screens/TableRows.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

class ScreenBase;

// One list on a screen: a ListSource drawn by a row adapter (ListRows: TableRows, SectionRows or
// GridRows), held by the screen (not inherited). The binding listens to the source and tells the parts
// the screen attached:
//   - a pull-down header (pullDown()) that asks for page 0 again,
//   - a load-more footer in a table (loadMore()) that asks for the next page while the source offers one,
//   - the overlay (overlay()): the failure's end text, empty words, a spinner, failure words.
// The source is the screen's to configure (stored reply, offline copy, fetch, kept list); the binding
// only listens to it. A screen of a list costs its request, its cell and its tap:
//   auto rows = TableRows::create(self());
//   rows->setCell([](platform::TableView& table, const Json& row, long) { return FooCell::make(table, row); });
//   rows->setTap([this](const Json& row, long) { navigator()->openArticle(..., row); });
//   list_ = ListBinding::create(self(), rows);
//   list_->setSource(ListSource::create([](long page) -> Json { return {{"m", "GetFoo"}, {"pageIndex", page}}; }));
//   list_->pullDown();
//   list_->loadMore(rows->table(), {0, 0, width, 65});
//   list_->start();
// Lambdas held by the binding and its parts may capture the screen's this: the screen owns the binding,
// which tells nothing once the screen is gone. Main thread only.
class ListBinding : public std::enable_shared_from_this<ListBinding> {
public:
    static std::shared_ptr<ListBinding> create(const std::shared_ptr<ScreenBase>& screen,
                                               std::shared_ptr<ListRows> rows);
    ~ListBinding();
    ListBinding(const ListBinding&) = delete;
    ListBinding& operator=(const ListBinding&) = delete;

    // The list. A new source replaces the old one (which is stopped and forgotten), and the list shows
    // its rows at once.
    void setSource(std::shared_ptr<ListSource> source);
    // A source drawn in the same list beside the main one (another section's rows); the main one alone
    // drives the footer. Its rows reload the list, and so does its failure, which shows as the main
    // one's (ListOverlay::failureText); a pull asks it for page 0 again; the main source's failure words
    // show only while no source beside it has rows. changed hears its changes after the binding.
    void addSource(std::shared_ptr<ListSource> source, std::function<void(ListSource::Change)> changed = {});

    // The parts a list has.
    // A pull-down header above the rows: a pull asks for page 0 again (refresh()). With firstPageOnly
    // the header waits only for page 0's load.
    PullDownHeader& pullDown(bool firstPageOnly = false);
    // A load-more footer in table (the table the rows are drawn in), at frame until the first page came,
    // then under the rows (frame's height). keepOnFailure keeps it after a failed page, so that pulling
    // up again asks for that page again.
    LoadMoreFooter& loadMore(std::shared_ptr<platform::TableView> table, const platform::Rect& frame,
                             bool keepOnFailure = true);
    ListOverlay& overlay() { return *overlay_; }

    // Hooks.
    // Before the binding draws each change of the source (what the screen adds to the list goes first).
    void setWillChange(std::function<void(ListSource::Change)> hook) { willChange_ = std::move(hook); }
    // After each change of the source, once the binding drew it.
    void setChanged(std::function<void(ListSource::Change)> changed) { changed_ = std::move(changed); }
    // After each load that ended with the service's page or today's copy.
    void setPageArrived(std::function<void()> arrived) { pageArrived_ = std::move(arrived); }
    // Before a pull-down's or the footer's request.
    void setWillRefresh(std::function<void()> hook) { willRefresh_ = std::move(hook); }
    void setWillLoadMore(std::function<void()> hook) { willLoadMore_ = std::move(hook); }
    // Lists that end their loads on their own turn of the loop (two lists under one strip): the header
    // and the footer go back once the main loop is free (a reply may come while they still move in),
    // and after a failure the header goes back whichever page failed.
    void setEndsLater(bool later) { endsLater_ = later; }

    // Actions.
    // The source's first load (ListSource::start).
    void start();
    // Page 0 again, with the spinner, replacing a running request.
    void load();
    // Page 0 again unless a request runs (a pull); sources beside the main one are asked too.
    void refresh();
    // The next page while the source offers one and no request runs (the footer).
    void more();
    // Stops a running request; the header, the footer and the spinner stop waiting.
    void stop();
    // Stops a running request and remembers it (ListSource::interrupt: resume() asks again); the header,
    // the footer and the spinner stop waiting. False when none ran.
    bool interrupt();

    // State.
    const std::shared_ptr<ListSource>& source() const { return source_; }
    const platform::Json& rows() const;
    // The row at index, or null.
    const platform::Json* row(long index) const;
    bool isLoading() const { return source_ && source_->isLoading(); }
    // Whether the header waits (and counts as loading): a source beside the main one loads, or the main
    // one does (only its page 0 after pullDown(true)).
    bool headerWaits() const;
    // The view the rows are drawn in.
    platform::ScrollView& view() const { return rows_->view(); }
    // The parts (null until attached), and their views.
    const std::shared_ptr<PullDownHeader>& headerPart() const { return header_; }
    const std::shared_ptr<LoadMoreFooter>& footerPart() const { return footer_; }
    const std::shared_ptr<PullRefreshTableHeaderView>& header() const;
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const;
    // Whether the footer offers a next page.
    bool footerShown() const { return footer_ && footer_->shown(); }

private:
    friend class TableRowsBase;
    friend class GridRows;
    ListBinding(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<ListRows> rows);

    // From the row adapters: the list's drags, and (a grid's) those told while no load runs.
    void scrolled(platform::ScrollView& view);
    void endedDragging(platform::ScrollView& view);
    void idleScrolled(platform::ScrollView& view);
    void idleEndedDragging(platform::ScrollView& view);

    void changed(ListSource::Change change);
    void loadEnded(bool failed);
    void stopped();
    void otherChanged(std::size_t index, ListSource::Change change);
    // The header stops once a load it waited for ended and none waits.
    void headerLoadEnded();
    bool othersHaveRows() const;

    struct OtherSource {
        std::shared_ptr<ListSource> source;
        std::function<void(ListSource::Change)> changed;
    };

    std::shared_ptr<ListRows> rows_;
    std::shared_ptr<ListSource> source_;
    std::vector<OtherSource> others_;
    std::shared_ptr<PullDownHeader> header_;
    std::shared_ptr<LoadMoreFooter> footer_;
    std::unique_ptr<ListOverlay> overlay_;
    // The screen's network state, handed to each source.
    std::weak_ptr<DeviceState> device_;
    bool endsLater_ = false;

    std::function<void(ListSource::Change)> willChange_;
    std::function<void(ListSource::Change)> changed_;
    std::function<void()> pageArrived_;
    std::function<void()> willRefresh_;
    std::function<void()> willLoadMore_;
};

}  // namespace paperlark
