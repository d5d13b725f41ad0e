#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browse/MyPageContol.h"
#include "core/data/Services.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace paperlark {

// Told which picture of the carousel was tapped (its position in the list, from 0).
class CycleScrollViewDelegate {
public:
    virtual ~CycleScrollViewDelegate() = default;
    virtual void pageViewClicked(long index) = 0;
    // Whether the page at index (from 0) opens anything when tapped; a page that does not is no button
    // (its tap is reported all the same).
    virtual bool pageViewIsTappable(long index) { return true; }
};

// An endless paged strip of remote pictures: only the previous, the current and the next picture
// exist as pages, and after every page change the strip is laid out again around the new current
// one. A timer moves it on every third tick of 3 s in the direction the reader last swiped; page
// dots show the position. The timer holds the carousel only weakly and stops at its first tick
// after the carousel is gone.
class CycleScrollView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr double kTickSeconds = 3.0;
    static constexpr int kTicksPerStep = 3;
    enum Direction { Vertical = 0, Horizontal = 1 };

    // pictures: one or more addresses; titles are accepted and not shown. The dots and the pages'
    // pictures are placed for a screen screenWidth wide; they are fetched as device (the page's) allows,
    // else only cached copies show.
    static std::shared_ptr<CycleScrollView> initWithFrame(const platform::Rect& frame, float screenWidth,
                                                          int cycleDirection, std::vector<std::string> pictures,
                                                          const std::vector<std::string>& titles,
                                                          const std::weak_ptr<CycleScrollViewDelegate>& delegate,
                                                          std::weak_ptr<DeviceState> device = {});
    std::string className() const override { return "CycleScrollView"; }

    std::shared_ptr<CycleScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CycleScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    const std::vector<std::string>& imagesArray() const { return imagesArray_; }
    long totalPageCount() const { return totalPageCount_; }
    long curPageIndex() const { return curPageIndex_; }  // from 1
    const std::vector<std::string>& curImages() const { return curImages_; }
    int scrollDir() const { return scrollDir_; }
    int timerCount() const { return timerCount_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<MyPageContol>& page() const { return page_; }

    // 0 becomes the last page, one past the last the first; anything else stays.
    long validPageValue(long value) const;

protected:
    CycleScrollView(const platform::Rect& frame, float screenWidth, int direction, std::vector<std::string> pictures);

private:
    void build();
    void refreshScrollView();
    void timerTick();
    void tapped();
    float pageSize() const;
    float offsetAlong(const platform::ScrollView& scrollView) const;

    platform::Rect scrollFrame_;
    float screenWidth_;
    int scrollDirection_;
    std::vector<std::string> imagesArray_;
    long totalPageCount_ = 0;
    long curPageIndex_ = 1;
    std::vector<std::string> curImages_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<MyPageContol> page_;
    std::shared_ptr<platform::Timer> timer_;
    int timerCount_ = 0;
    int scrollDir_ = 1;
    float lastScrollOffset_ = 0;
    // Set while the pages are rebuilt: the offset moves made then are not the reader's.
    bool relayingOut_ = false;
    std::weak_ptr<CycleScrollViewDelegate> delegate_;
    std::weak_ptr<DeviceState> device_;
};

}  // namespace paperlark
