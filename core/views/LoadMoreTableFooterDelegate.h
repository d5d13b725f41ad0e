#pragma once

namespace paperlark {

class LoadMoreTableFooterView;

// The list page behind a load-more footer.
class LoadMoreTableFooterDelegate {
public:
    virtual ~LoadMoreTableFooterDelegate() = default;
    // Fetch the next page now.
    virtual void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) = 0;
};

}  // namespace paperlark
