#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/views/PullRefreshTableHeaderDelegate.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

class ListBinding;

// A ListBinding's pull-down header above its rows (ListBinding::pullDown()): a pull asks for page 0
// again (ListBinding::refresh()), and the header waits while the binding's sources load
// (ListBinding::headerWaits()).
class PullDownHeader : public std::enable_shared_from_this<PullDownHeader>, private PullRefreshTableHeaderDelegate {
public:
    ~PullDownHeader() override;
    PullDownHeader(const PullDownHeader&) = delete;
    PullDownHeader& operator=(const PullDownHeader&) = delete;

    // What a pull does instead of ListBinding::refresh().
    void setPulled(std::function<void()> pulled) { pulled_ = std::move(pulled); }
    // The time the header shows as last updated (without it, the source's last reply).
    void setLastUpdated(std::function<std::optional<double>()> updated) { lastUpdated_ = std::move(updated); }

    const std::shared_ptr<PullRefreshTableHeaderView>& view() const { return view_; }
    // Whether the header waits for page 0's load only (a next page leaves the rows where they are).
    bool firstPageOnly() const { return firstPageOnly_; }

    // While a load runs, the header spins as if the user had pulled.
    void showRefreshing();
    // On the main loop's next turn the header spins as if the user had pulled, if the load it waits for
    // still runs then (a load that ended meanwhile, such as an offline one, leaves it back in place).
    void showRefreshingSoon();

private:
    friend class ListBinding;
    PullDownHeader(std::weak_ptr<ListBinding> binding, bool firstPageOnly)
        : binding_(std::move(binding)), firstPageOnly_(firstPageOnly) {}
    static std::shared_ptr<PullDownHeader> create(const std::shared_ptr<ListBinding>& binding, bool firstPageOnly);

    // The drags of the list.
    void scrolled(platform::ScrollView& list);
    void endedDragging(platform::ScrollView& list);
    // The header goes back now, or on the main loop's next turn.
    void finished();
    void finishedSoon();

    void pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) override;
    bool pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) override;
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView& view) override;

    std::weak_ptr<ListBinding> binding_;
    bool firstPageOnly_ = false;
    std::shared_ptr<PullRefreshTableHeaderView> view_;
    std::function<void()> pulled_;
    std::function<std::optional<double>()> lastUpdated_;
};

}  // namespace paperlark
