#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/screens/ListSource.h"
#include "core/views/LoadMoreTableFooterDelegate.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderDelegate.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace paperlark {

class ScreenBase;

// One list on a screen: a ListSource drawn in a table, held by the screen (not inherited). The binding
// is the table's data source and delegate; the screen gives lambdas for cells, row heights and taps, and
// turns on what its list has:
//   - a pull-down header (pullDown()) that asks for page 0 again,
//   - a load-more footer (loadMore()) that asks for the next page while the source offers one,
//   - empty words (emptyText()) shown while an answer left the list without rows,
//   - a spinner (spinner()) while a load the screen asked for runs,
//   - failure words: the service's short message as the screen's end text (failureText() changes or
//     drops it), and optionally the words where the rows would be (failureNotice()).
// The source is the screen's to configure (stored reply, offline copy, fetch, kept list); the binding
// only listens to it. A screen of a list costs its request, its cell and its tap:
//   list_ = ListBinding::create(self());
//   list_->setSource(ListSource::create([](long page) -> Json { return {{"m", "GetFoo"}, {"pageIndex", page}}; }));
//   list_->setCell([](platform::TableView& table, const Json& row, long) { return FooCell::make(table, row); });
//   list_->setTap([this](const Json& row, long) { navigator()->openArticle(..., row); });
//   list_->pullDown();
//   list_->loadMore({0, 0, width, 65});
//   list_->start();
// Lambdas held by the binding may capture the screen's this: the screen owns the binding, which tells
// nothing once the screen is gone. Main thread only.
class ListBinding : public std::enable_shared_from_this<ListBinding>,
                    private platform::TableViewDataSource,
                    private platform::TableViewDelegate,
                    private PullRefreshTableHeaderDelegate,
                    private LoadMoreTableFooterDelegate {
public:
    // The cell of a row; row is null for the rows after the source's (extraRows()).
    using Cell = std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView& table,
                                                                        const platform::Json& row, long index)>;
    // Fills a cell about to show (row is null for an extra row).
    using CellShows = std::function<void(platform::TableViewCell& cell, const platform::Json& row, long index)>;
    using RowHeight = std::function<float(const platform::Json& row, long index)>;
    // A tap on one of the source's rows (a copy: the tap may reload the list).
    using Tap = std::function<void(const platform::Json& row, long index)>;
    using ScrollHook = std::function<void(platform::ScrollView& scrollView)>;

    // On screen's view: table (a plain table filling the view when none is given) is added to the view
    // when it has no superview yet.
    static std::shared_ptr<ListBinding> create(const std::shared_ptr<ScreenBase>& screen,
                                               std::shared_ptr<platform::TableView> table = nullptr);
    ~ListBinding() override;
    ListBinding(const ListBinding&) = delete;
    ListBinding& operator=(const ListBinding&) = delete;

    // The list. A new source replaces the old one (which is stopped and forgotten), and the table shows
    // its rows at once.
    void setSource(std::shared_ptr<ListSource> source);

    // The rows.
    void setCell(Cell cell) { cell_ = std::move(cell); }
    void setCellShows(CellShows shows) { cellShows_ = std::move(shows); }
    // Without it the table's own row height.
    void setRowHeight(RowHeight height) { rowHeight_ = std::move(height); }
    void setTap(Tap tap) { tap_ = std::move(tap); }
    // With a tap, a tapped row is deselected with an animation (the default) or at once.
    void setDeselectAnimated(bool animated) { deselectAnimated_ = animated; }
    // Rows shown after the source's (a blank row under the footer, a "more" row).
    void setExtraRows(std::function<long()> extraRows) { extraRows_ = std::move(extraRows); }
    // The table's rows when they are not the source's (a grid of several items a row): cells, heights
    // and shows then get a null row and the index, and a tap gives the table's row.
    void setRowCount(std::function<long()> count) { rowCount_ = std::move(count); }
    // Rows offer deletion while the table is in editing mode (without indenting, confirmed by
    // confirmTitle); remove hears the confirmed row's index. willEdit may move a shown cell's parts to
    // make room for its delete control.
    void setDeletion(std::function<void(long index)> remove, std::string confirmTitle,
                     std::function<void(platform::TableViewCell& cell, long index)> willEdit = {}) {
        remove_ = std::move(remove);
        confirmTitle_ = std::move(confirmTitle);
        willEdit_ = std::move(willEdit);
    }
    // The end of a scrolling animation counts as the end of a drag for the header and the footer.
    void setAnimationEndsDrag(bool ends) { animationEndsDrag_ = ends; }

    // The parts a list has.
    // A pull-down header above the table's rows: a pull asks for page 0 again (refresh()). With
    // firstPageOnly the header waits only for page 0's load (a next page leaves the rows where they are).
    void pullDown(bool firstPageOnly = false);
    // A load-more footer, at frame until the first page came, then under the rows (frame's height):
    // pulling it up asks for the next page (more()) while the source offers one. keepOnFailure keeps it
    // after a failed page, so that pulling up again asks for that page again.
    void loadMore(const platform::Rect& frame, bool keepOnFailure = true);
    // Paging of the screen's own (a search that asks for its next page or starts afresh): offers says
    // whether rows remain beyond those held, ask is what the footer's pull sends instead of more().
    // While offers says so the footer shows after each page and follows the drags even while a failure
    // hides it, so that pulling up again asks again.
    void setPaging(std::function<bool()> offers, std::function<void()> ask) {
        offers_ = std::move(offers);
        ask_ = std::move(ask);
    }
    // Words in the middle of the view while an answer left the list without rows.
    void emptyText(const std::string& text);
    // A spinner near the view's top while a load asked for by load() runs.
    void spinner();
    // The end text of a failure: what text gives for the source's failure (without it the failure
    // itself); nothing shows for an empty text.
    void failureText(std::function<std::string(const std::string& failure)> text) { failureText_ = std::move(text); }
    // The failure words where the rows would be while a failed load left the list without rows
    // (followLoadFailure); top is where the rows start when it is not the table's top.
    void failureNotice(float top = -1) {
        failureNotice_ = true;
        noticeTop_ = top;
    }

    // Hooks.
    // After each load that ended with the service's page or today's copy.
    void setPageArrived(std::function<void()> arrived) { pageArrived_ = std::move(arrived); }
    // After each change of the source, once the binding drew it.
    void setChanged(std::function<void(ListSource::Change)> changed) { changed_ = std::move(changed); }
    // Before a pull-down's or the footer's request.
    void setWillRefresh(std::function<void()> hook) { willRefresh_ = std::move(hook); }
    void setWillLoadMore(std::function<void()> hook) { willLoadMore_ = std::move(hook); }
    // What a pull does instead of refresh().
    void setPulled(std::function<void()> pulled) { pulled_ = std::move(pulled); }
    // The time the header shows as last updated (without it, the source's last reply).
    void setLastUpdated(std::function<std::optional<double>()> updated) { lastUpdated_ = std::move(updated); }
    // After the binding's own handling of the table's scrolling.
    void setScrolled(ScrollHook hook) { scrolled_ = std::move(hook); }
    void setEndedDragging(ScrollHook hook) { endedDragging_ = std::move(hook); }
    void setEndedDragging(std::function<void(platform::ScrollView&, bool willDecelerate)> hook) {
        endedDraggingDecelerating_ = std::move(hook);
    }
    void setWillBeginDragging(ScrollHook hook) { willBeginDragging_ = std::move(hook); }
    // Whether a change of the rows reloads the table (the default); without, the screen reloads it
    // itself once a load ended.
    void setReloadsOnRows(bool reloads) { reloadsOnRows_ = reloads; }

    // Actions.
    // The source's first load (ListSource::start).
    void start();
    // Page 0 again, with the spinner, replacing a running request.
    void load();
    // Page 0 again unless a request runs (a pull).
    void refresh();
    // The next page while the source offers one and no request runs (the footer).
    void more();
    // Stops a running request; the header, the footer and the spinner stop waiting.
    void stop();
    // While a load runs, the header spins as if the user had pulled.
    void showRefreshing();

    // State.
    const std::shared_ptr<ListSource>& source() const { return source_; }
    const platform::Json& rows() const;
    // The row at index, or null.
    const platform::Json* row(long index) const;
    const std::shared_ptr<platform::TableView>& table() const { return table_; }
    const std::shared_ptr<PullRefreshTableHeaderView>& header() const { return header_; }
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const { return footer_; }
    // Whether the footer offers a next page.
    bool footerShown() const { return footer_ && !footer_->isHidden(); }
    bool isLoading() const { return source_ && source_->isLoading(); }

    // A grid: the list drawn as tiles by a scroll view of the screen's own instead of a table. The binding
    // keeps the pull-down header (pullDown()), the end text and the failure words (failureNotice()) on the
    // grid and reloads no table: the screen lays its tiles out from setChanged(). The grid tells its
    // scrolling from its own layout passes (gridScrolled(), gridEndedDragging()), which reach the header
    // only while no load runs; the header starts (showRefreshingSoon()) and stops waiting after a load on
    // the main loop's next turn. A grid has no load-more footer, and table() is null.
    static std::shared_ptr<ListBinding> createGrid(const std::shared_ptr<ScreenBase>& screen,
                                                   std::shared_ptr<platform::ScrollView> grid);
    void gridScrolled(platform::ScrollView& grid);
    void gridEndedDragging(platform::ScrollView& grid);
    // On the main loop's next turn the header spins as if the user had pulled, if the load it waits for
    // still runs then (a load that ended meanwhile, such as an offline one, leaves it back in place).
    void showRefreshingSoon();
    const std::shared_ptr<platform::ScrollView>& grid() const { return grid_; }

    // Lists that end their loads on their own turn of the loop (two lists under one strip).
    // The header and the footer go back once the main loop is free (a reply may come while they still
    // move in), and after a failure the header goes back whichever page failed.
    void setEndsLater(bool later) { endsLater_ = later; }
    // The footer moves under the rows at every change of them (not only once a load ended), and is
    // height() tall there.
    void setFooterUnderRows(std::function<float()> height) { footerUnderRows_ = std::move(height); }
    // The footer hears no drags while its load runs.
    void setFooterQuietWhileLoading(bool quiet) { footerQuietWhileLoading_ = quiet; }
    // Before the binding draws each change of the source (what the screen adds to the table goes first).
    void setWillChange(std::function<void(ListSource::Change)> hook) { willChange_ = std::move(hook); }
    // Stops a running request and remembers it (ListSource::interrupt: resume() asks again); the header,
    // the footer and the spinner stop waiting. False when none ran.
    bool interrupt();

    // ---- Sections, and sources beside the main one.
    // A table of several sections: count gives their number, rowsIn the rows of a section. Cells, heights
    // and taps then come by the row's IndexPath (setPathCell, setPathRowHeight, setPathTap), not by row.
    using PathCell = std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView& table,
                                                                            const platform::IndexPath& path)>;
    void setSections(std::function<long()> count, std::function<long(long section)> rowsIn) {
        sectionCount_ = std::move(count);
        sectionRows_ = std::move(rowsIn);
    }
    void setPathCell(PathCell cell) { pathCell_ = std::move(cell); }
    void setPathRowHeight(std::function<float(const platform::IndexPath& path)> height) {
        pathRowHeight_ = std::move(height);
    }
    // A tap on any row, once the row is deselected (setDeselectAnimated).
    void setPathTap(std::function<void(const platform::IndexPath& path)> tap) { pathTap_ = std::move(tap); }
    // A source drawn in the same table beside the main one (another section's rows); the main one alone
    // drives the footer. Its rows reload the table, and so does its failure, which shows as the main
    // one's (failureText); a pull asks it for page 0 again; the main source's failure words
    // (failureNotice) show only while no source beside it has rows. changed hears its changes after
    // the binding.
    void addSource(std::shared_ptr<ListSource> source, std::function<void(ListSource::Change)> changed = {});
    // Whether the header waits (and counts as loading): a source beside the main one loads, or the main
    // one does (only its page 0 after pullDown(true)). With sources beside the main one, the header stops at the next
    // turn of the main loop once a load ended and none waits (a spin the screen started in this turn goes first), and
    // stopped hears each such end at once (even before the header exists).
    bool headerWaits() const;
    void setHeaderStopped(std::function<void()> stopped) { headerStopped_ = std::move(stopped); }
    // Whether the footer follows the drags and answers a pull (without it, while it shows or setPaging
    // offers a page).
    void setFooterFollows(std::function<bool()> follows) { footerFollows_ = std::move(follows); }

private:
    ListBinding(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<platform::TableView> table);
    void changed(ListSource::Change change);
    void loadEnded(bool failed);
    bool offersMore() const;
    // Whether the footer follows the drags and answers a pull.
    bool footerFollows() const;
    void stopSpinner();

    // TableViewDataSource, TableViewDelegate.
    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewWillDisplayCell(platform::TableView& table, const std::shared_ptr<platform::TableViewCell>& cell,
                                  const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewCommitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                     const platform::IndexPath& path) override;
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView& table,
                                                                           const platform::IndexPath& path) override;
    bool tableViewShouldIndentWhileEditingRowAtIndexPath(platform::TableView& table,
                                                         const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
    // PullRefreshTableHeaderDelegate, LoadMoreTableFooterDelegate.
    void pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) override;
    bool pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) override;
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView& view) override;
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

    std::weak_ptr<ScreenBase> screen_;
    std::shared_ptr<ListSource> source_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<PullRefreshTableHeaderView> header_;
    std::shared_ptr<LoadMoreTableFooterView> footer_;
    float footerHeight_ = 0;
    bool keepFooterOnFailure_ = true;
    bool headerFirstPageOnly_ = false;
    std::shared_ptr<platform::Label> empty_;
    std::shared_ptr<platform::ActivityIndicator> spinner_;
    bool failureNotice_ = false;
    float noticeTop_ = -1;
    bool deselectAnimated_ = true;
    bool animationEndsDrag_ = false;
    bool reloadsOnRows_ = true;

    Cell cell_;
    CellShows cellShows_;
    RowHeight rowHeight_;
    Tap tap_;
    std::function<long()> extraRows_;
    std::function<long()> rowCount_;
    std::function<void(long)> remove_;
    std::string confirmTitle_;
    std::function<void(platform::TableViewCell&, long)> willEdit_;
    std::function<std::string(const std::string&)> failureText_;
    std::function<void()> pageArrived_;
    std::function<bool()> offers_;
    std::function<void()> ask_;
    std::function<void(ListSource::Change)> changed_;
    std::function<void()> willRefresh_;
    std::function<void()> willLoadMore_;
    std::function<void()> pulled_;
    std::function<std::optional<double>()> lastUpdated_;
    ScrollHook scrolled_;
    ScrollHook endedDragging_;
    std::function<void(platform::ScrollView&, bool)> endedDraggingDecelerating_;
    ScrollHook willBeginDragging_;

    // The grid form.
    ListBinding(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<platform::ScrollView> grid);
    // The table, or the grid.
    platform::ScrollView& listView() const;
    std::shared_ptr<platform::ScrollView> grid_;

    // Lists that end their loads on their own turn of the loop (a grid's header always does).
    void headerEnds();
    void headerEndsSoon();
    void footerEnds();
    void placeFooter();
    bool endsLater_ = false;
    std::function<float()> footerUnderRows_;
    bool footerQuietWhileLoading_ = false;
    std::function<void(ListSource::Change)> willChange_;

    // Sections, and sources beside the main one.
    struct OtherSource {
        std::shared_ptr<ListSource> source;
        std::function<void(ListSource::Change)> changed;
    };
    long numberOfSectionsInTableView(platform::TableView& table) override;
    void otherChanged(std::size_t index, ListSource::Change change);
    // The header stops once a load it waited for ended and none waits.
    void headerLoadEnded();
    bool othersHaveRows() const;
    void followFailure(ListSource::Change change);
    std::function<long()> sectionCount_;
    std::function<long(long)> sectionRows_;
    PathCell pathCell_;
    std::function<float(const platform::IndexPath&)> pathRowHeight_;
    std::function<void(const platform::IndexPath&)> pathTap_;
    std::vector<OtherSource> others_;
    std::function<void()> headerStopped_;
    std::function<bool()> footerFollows_;
};

}  // namespace paperlark
