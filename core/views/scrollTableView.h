#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The owner of a scrollTableView: delegate and data source of every table, and told which page came
// into view.
class scrollTableViewDelegate : public platform::TableViewDelegate, public platform::TableViewDataSource {
public:
    // Another page is now shown; the title of that page, or nothing when the view has no titles.
    virtual void changeSelectView(const std::optional<std::string>& title) = 0;
};

// A strip of page titles over a horizontally paging area with one UNewTableView per title (tag
// 1024 + i). A highlight box behind the selected title follows swipes; a tap on a title jumps there.
class scrollTableView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr long kFirstTableTag = 1024;

    static std::shared_ptr<scrollTableView> initWithTheFrame(const platform::Rect& frame,
                                                             std::vector<std::string> viewArray, float rowHeight,
                                                             const std::shared_ptr<scrollTableViewDelegate>& delegate);
    // A bare view with no strip and no tables.
    static std::shared_ptr<scrollTableView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "scrollTableView"; }

    void selectTheOne(long index);
    void selectPage(const std::shared_ptr<platform::Button>& button);

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    std::shared_ptr<scrollTableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<scrollTableViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::ScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<platform::ScrollView>& tableScrollView() const { return tableScrollView_; }
    // Kept as given; setting it later changes nothing on screen.
    const std::vector<std::string>& viewArray() const { return viewArray_; }
    void setViewArray(std::vector<std::string> titles) { viewArray_ = std::move(titles); }
    const std::shared_ptr<platform::Button>& selectBtton() const { return selectBtton_; }
    long selectIndex() const { return selectIndex_; }
    void setSelectIndex(long index) { selectIndex_ = index; }
    const std::optional<std::string>& selectType() const { return selectType_; }
    void setSelectType(std::optional<std::string> type) { selectType_ = std::move(type); }
    float currentX() const { return currentX_; }
    float rowHight() const { return rowHight_; }

protected:
    explicit scrollTableView(const platform::Rect& frame);

private:
    void build();
    void buildWithTitles();
    void buildWithoutTitles();
    std::shared_ptr<platform::Button> titleButtonAt(long index) const;
    void markSelected(const std::shared_ptr<platform::Button>& button);
    void tellOwner();

    float currentX_ = 0;
    float rowHight_ = 0;
    std::weak_ptr<scrollTableViewDelegate> delegate_;
    std::shared_ptr<platform::ScrollView> titleScrollView_;
    std::shared_ptr<platform::ScrollView> tableScrollView_;
    std::vector<std::string> viewArray_;
    std::shared_ptr<platform::Button> selectBtton_;
    long selectIndex_ = 0;
    std::optional<std::string> selectType_;
};

}  // namespace paperlark
