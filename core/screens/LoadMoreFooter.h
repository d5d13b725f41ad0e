#pragma once

#include <functional>
#include <memory>

#include "core/views/LoadMoreTableFooterDelegate.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

class ListBinding;

// A ListBinding's load-more footer in a table (ListBinding::loadMore()): at its first frame until the
// first page came, then under the rows; pulling it up asks for the next page (ListBinding::more()) while
// the source offers one.
class LoadMoreFooter : public std::enable_shared_from_this<LoadMoreFooter>, private LoadMoreTableFooterDelegate {
public:
    ~LoadMoreFooter() override;
    LoadMoreFooter(const LoadMoreFooter&) = delete;
    LoadMoreFooter& operator=(const LoadMoreFooter&) = delete;

    // Paging of the screen's own (a search that asks for its next page or starts afresh): offers says
    // whether rows remain beyond those held, ask is what the footer's pull sends instead of
    // ListBinding::more(). While offers says so the footer shows after each page and follows the drags
    // even while a failure hides it, so that pulling up again asks again.
    void setPaging(std::function<bool()> offers, std::function<void()> ask) {
        offers_ = std::move(offers);
        ask_ = std::move(ask);
    }
    // The footer moves under the rows at every change of them (not only once a load ended), and is
    // height() tall there.
    void setUnderRows(std::function<float()> height) { underRows_ = std::move(height); }
    // The footer hears no drags while its load runs.
    void setQuietWhileLoading(bool quiet) { quietWhileLoading_ = quiet; }
    // Whether the footer follows the drags and answers a pull (without it, while it shows or setPaging
    // offers a page).
    void setFollows(std::function<bool()> follows) { follows_ = std::move(follows); }

    const std::shared_ptr<LoadMoreTableFooterView>& view() const { return view_; }
    // Whether the footer offers a next page.
    bool shown() const { return !view_->isHidden(); }

private:
    friend class ListBinding;
    LoadMoreFooter(std::weak_ptr<ListBinding> binding, std::shared_ptr<platform::TableView> table, float height,
                   bool keepOnFailure)
        : binding_(std::move(binding)), table_(std::move(table)), height_(height), keepOnFailure_(keepOnFailure) {}
    static std::shared_ptr<LoadMoreFooter> create(const std::shared_ptr<ListBinding>& binding,
                                                  std::shared_ptr<platform::TableView> table,
                                                  const platform::Rect& frame, bool keepOnFailure);

    bool offersMore() const;
    bool follows() const;
    // The drags of the table.
    void scrolled(platform::ScrollView& table);
    void endedDragging(platform::ScrollView& table);
    // After a load: shows or hides the footer; whether it shows.
    bool loadEnded(bool failed);
    // The footer stops waiting now, or on the main loop's next turn.
    void finished(bool later = false);
    // Under the rows.
    void place();
    void rowsChanged();

    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

    std::weak_ptr<ListBinding> binding_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<LoadMoreTableFooterView> view_;
    float height_ = 0;
    bool keepOnFailure_ = true;
    bool quietWhileLoading_ = false;
    std::function<bool()> offers_;
    std::function<void()> ask_;
    std::function<float()> underRows_;
    std::function<bool()> follows_;
};

}  // namespace paperlark
