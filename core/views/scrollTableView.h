#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/views/TitledPagesView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

class UNewTableView;
class ViewDisplay;

// The owner of a scrollTableView: delegate and data source of every table, and told which page came
// into view.
class scrollTableViewDelegate : public platform::TableViewDelegate, public platform::TableViewDataSource {
public:
    // Another page is now shown; the title of that page, or nothing when the view has no titles.
    virtual void changeSelectView(const std::optional<std::string>& title) = 0;
};

// A strip of page titles over a horizontally paging area with one UNewTableView per title (tag
// 1024 + i). A highlight box behind the selected title follows swipes; a tap on a title jumps there.
class scrollTableView : public TitledPagesView {
public:
    static constexpr long kFirstTableTag = kFirstTitleTag;

    // display: the owner's; its screen sets the page width and its display mode the strip's size.
    static std::shared_ptr<scrollTableView> initWithTheFrame(const platform::Rect& frame,
                                                             std::vector<std::string> viewArray, float rowHeight,
                                                             const std::shared_ptr<scrollTableViewDelegate>& delegate,
                                                             const ViewDisplay& display);
    // A bare view with no strip and no tables.
    static std::shared_ptr<scrollTableView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "scrollTableView"; }

    void scrollViewDidSettle(platform::ScrollView& scrollView) override;

    std::shared_ptr<scrollTableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<scrollTableViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Kept as given; setting it later changes nothing on screen.
    const std::vector<std::string>& viewArray() const { return titles_; }
    void setViewArray(std::vector<std::string> titles) { titles_ = std::move(titles); }
    void setSelectIndex(long index) { selectIndex_ = index; }
    void setSelectType(std::optional<std::string> type) { selectType_ = std::move(type); }
    float rowHight() const { return rowHight_; }
    // The first page's table (tag 1024), and the first other table.
    std::shared_ptr<UNewTableView> leftTable() const;
    std::shared_ptr<UNewTableView> rightTable() const;

protected:
    explicit scrollTableView(const platform::Rect& frame);
    void tellOwner() override;
    float pageWidth() const override;
    double markerSeconds() const override;

private:
    void build();
    void buildWithTitles();
    void buildWithoutTitles();

    float rowHight_ = 0;
    float screenWidth_ = 0;
    std::optional<platform::Size> modePixels_;
    std::weak_ptr<scrollTableViewDelegate> delegate_;
};

}  // namespace paperlark
