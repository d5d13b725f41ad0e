#pragma once

#include <optional>

namespace paperlark {

class PullRefreshTableHeaderView;

// The list page behind a pull-to-refresh header.
class PullRefreshTableHeaderDelegate {
public:
    virtual ~PullRefreshTableHeaderDelegate() = default;
    // The user let go past the threshold: start reloading the list.
    virtual void pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) = 0;
    // True while the page's load is running.
    virtual bool pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) = 0;
    // The time (seconds since 1970) to show as the last update; none leaves the line empty.
    virtual std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView& view) {
        return std::nullopt;
    }
};

}  // namespace paperlark
