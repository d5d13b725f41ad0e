#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/views/UNewTableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

class ViewDisplay;

// Two strips: a title strip with one button per title over a red highlight block, and below it a
// horizontally paged area holding one paged table per title (its owner gives each table its rows and
// its load-more footer). A tap on a title or a settled swipe selects a page and tells the owner
// (changeSecectView, with the page's title); while the tables are dragged the highlight follows and
// the two titles being swiped between cross-fade their colours in five steps.
class selectView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr long kFirstTag = 1024;
    static constexpr const char* kNormalTitleColor = "#94A094";
    static constexpr const char* kSelectedTitleColor = "#FFFFFF";
    static constexpr const char* kHighlightColor = "#AE2C27";
    static constexpr double kHighlightSeconds = 0.25;

    // The selector with its subviews built for display's screen (its mode sets the strip, its width a
    // page); call selectTheOne: to show the first page.
    static std::shared_ptr<selectView> initWithTheFrame(const platform::Rect& frame, std::vector<std::string> viewArray,
                                                        long selectIndex, const ViewDisplay& display,
                                                        std::function<void(const std::string& title)> changeSecectView);
    std::string className() const override { return "selectView"; }

    // Title strip height and title font size for a screen mode in pixels (nullopt: the screen does not tell).
    struct StripMetrics {
        float height;
        float fontSize;
    };
    static StripMetrics stripMetricsFor(std::optional<platform::Size> modePixels);
    // The colours of the title being left (current) and the one being reached (next) at a fraction f of
    // the way between two pages; both states or only the button's own state. Nothing for f <= 0.
    struct Fade {
        const char* current;
        const char* next;
        bool bothStates;
    };
    static std::optional<Fade> fadeAt(double f);

    void selectTheOne(long index);
    void selectPage(platform::Button& button);

    const std::vector<std::string>& viewArray() const { return viewArray_; }
    const std::shared_ptr<platform::ScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<platform::ScrollView>& tableScrollView() const { return tableScrollView_; }
    const std::shared_ptr<platform::Button>& selectBtton() const { return selectBtton_; }
    long selectIndex() const { return selectIndex_; }
    const std::string& selectType() const { return selectType_; }
    float selectXValue() const { return selectXValue_; }
    // The title button of page index (looked up in the title strip only), or null.
    std::shared_ptr<platform::Button> titleButton(long index) const;
    // The table of page index, or null.
    std::shared_ptr<UNewTableView> table(long index) const;

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidSettle(platform::ScrollView& scrollView) override;

protected:
    explicit selectView(const platform::Rect& frame) : View(frame) {}

private:
    void createView(const std::optional<platform::Size>& modePixels);
    std::vector<std::shared_ptr<platform::Button>> stripButtons() const;

    std::function<void(const std::string&)> changeSecectView_;
    std::vector<std::string> viewArray_;
    std::shared_ptr<platform::ScrollView> titleScrollView_;
    std::shared_ptr<platform::ScrollView> tableScrollView_;
    std::shared_ptr<platform::Button> selectBtton_;
    long selectIndex_ = 0;
    std::string selectType_;
    float selectXValue_ = 0;
    float currentX_ = 0;
    float screenWidth_ = 0;  // a page's width
};

}  // namespace paperlark
