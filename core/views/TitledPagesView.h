#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace paperlark {

// What the strips of titles over a horizontally paged area share: the title buttons (tag 1024 + i)
// over a marker that follows the selected one, a tap on a title jumping to its page, the marker
// following swipes, and the owner told the selected title. A view derived from it builds the strip
// and the pages, and says what a settled swipe selects.
class TitledPagesView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr long kFirstTitleTag = 1024;

    void selectTheOne(long index);
    void selectPage(const std::shared_ptr<platform::Button>& button);
    // The marker moves along the strip as the pages scroll.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    const std::shared_ptr<platform::ScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<platform::ScrollView>& tableScrollView() const { return tableScrollView_; }
    const std::shared_ptr<platform::Button>& selectBtton() const { return selectBtton_; }
    long selectIndex() const { return selectIndex_; }
    const std::optional<std::string>& selectType() const { return selectType_; }
    float currentX() const { return currentX_; }

protected:
    explicit TitledPagesView(const platform::Rect& frame) : View(frame) {}

    // Tells the owner the selected title (none when the view has no titles).
    virtual void tellOwner() = 0;
    // How far apart the pages stand.
    virtual float pageWidth() const = 0;
    virtual double markerSeconds() const = 0;

    // The title button of page index (clamped to the titles: a bounce past the last page keeps the
    // last one), or null.
    std::shared_ptr<platform::Button> titleButtonAt(long index) const;
    void markSelected(const std::shared_ptr<platform::Button>& button);
    // Page i's title button at frame, added to the strip: clear, titled, tagged, a tap selecting the page.
    std::shared_ptr<platform::Button> addTitleButton(std::size_t i, const platform::Rect& frame);

    std::vector<std::string> titles_;
    std::shared_ptr<platform::ScrollView> titleScrollView_;
    std::shared_ptr<platform::ScrollView> tableScrollView_;
    std::shared_ptr<platform::Button> selectBtton_;
    long selectIndex_ = 0;
    std::optional<std::string> selectType_;
    float currentX_ = 0;
};

}  // namespace paperlark
