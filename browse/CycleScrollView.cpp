/*
 * Runs the carousel as a loop around one resting position. build makes the scroll view and dots
 * once, and refreshScrollView fills three page slots and rests the offset on the middle one. Timer
 * steps and swipes both arrive in scrollViewDidScroll, which changes curPageIndex_ when an outer
 * slot is reached and calls refreshScrollView again, putting the offset back in the middle. Page
 * numbers count from 1 inside, while the delegate and the dots are given positions from 0.
 */
#include "browse/CycleScrollView.h"

#include "core/views/RemoteImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kDotPitch = 15.5f;
constexpr float kDotsHeight = 23;
constexpr float kPageButtonHeight = 480;

}  // namespace

std::shared_ptr<CycleScrollView> CycleScrollView::initWithFrame(const Rect& frame, float screenWidth,
                                                                int cycleDirection, std::vector<std::string> pictures,
                                                                const std::vector<std::string>& /*titles*/,
                                                                const std::weak_ptr<CycleScrollViewDelegate>& delegate,
                                                                std::weak_ptr<DeviceState> device) {
    auto carousel =
        std::shared_ptr<CycleScrollView>(new CycleScrollView(frame, screenWidth, cycleDirection, std::move(pictures)));
    carousel->delegate_ = delegate;
    carousel->device_ = std::move(device);
    // build calls sharedView() to get pointers to this object, so it can only run once a
    // shared_ptr owns the carousel, not from the constructor.
    carousel->build();
    return carousel;
}

CycleScrollView::CycleScrollView(const Rect& frame, float screenWidth, int direction, std::vector<std::string> pictures)
    : View(frame),
      scrollFrame_(frame),
      screenWidth_(screenWidth),
      scrollDirection_(direction),
      imagesArray_(std::move(pictures)) {
    // Counted from the member, because the parameter has already been moved from.
    totalPageCount_ = long(imagesArray_.size());
}

float CycleScrollView::pageSize() const {
    return scrollDirection_ == Horizontal ? scrollFrame_.width() : scrollFrame_.height();
}

float CycleScrollView::offsetAlong(const ScrollView& scrollView) const {
    return scrollDirection_ == Horizontal ? scrollView.contentOffset().x : scrollView.contentOffset().y;
}

// With 5 pictures, 0 gives 5 and 6 gives 1. With a single picture both neighbours become 1, so the
// same picture fills all three slots.
long CycleScrollView::validPageValue(long value) const {
    if (value == 0) return totalPageCount_;
    if (value == totalPageCount_ + 1) return 1;
    return value;
}

void CycleScrollView::build() {
    const float w = scrollFrame_.width(), h = scrollFrame_.height();
    scrollView_ = ScrollView::create(scrollFrame_);
    scrollView_->setBackgroundColor(Color::clear());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(std::static_pointer_cast<CycleScrollView>(sharedView()));
    // Three pages along the scroll direction and one across, so paging rests at 0, one or two page
    // sizes.
    scrollView_->setContentSize(scrollDirection_ == Horizontal ? Size{w * 3, h} : Size{w, h * 3});
    addSubview(scrollView_);

    const float n = float(totalPageCount_);
    // Centres the dots on the screen's width: 4 pictures at 320 points give a width of 62 and a
    // left edge of 129.
    page_ =
        MyPageContol::initWithFrame({(screenWidth_ - n * kDotPitch) / 2, h - kDotsHeight, n * kDotPitch, kDotsHeight});
    page_->setNumberOfPages(int(totalPageCount_));
    page_->setCurrentPage(0);
    addSubview(page_);

    refreshScrollView();

    timerCount_ = 0;
    scrollDir_ = 1;
    // Without pictures there is nothing to step through, so no timer is started.
    if (totalPageCount_ == 0) return;
    // The timer holds the carousel weakly and ends itself at its first tick without one. It is not
    // stopped from the destructor: a carousel may outlive the main loop when the program ends.
    std::weak_ptr<CycleScrollView> weak = std::static_pointer_cast<CycleScrollView>(sharedView());
    // The callback needs the timer, which exists only after scheduledTimer returns, so it shares
    // this slot, filled just below. The slot is weak because a strong pointer would make the timer
    // own itself through its callback.
    auto timer = std::make_shared<std::weak_ptr<Timer>>();
    timer_ = Timer::scheduledTimer(kTickSeconds, true, [weak, timer] {
        if (auto self = weak.lock())
            self->timerTick();
        else if (auto ended = timer->lock())
            ended->invalidate();
    });
    *timer = timer_;
}

void CycleScrollView::refreshScrollView() {
    relayingOut_ = true;
    // A copy of the list, since removing a view changes the scroll view's own list during the
    // loop.
    const auto pages = scrollView_->subviews();
    for (const auto& view : pages) view->removeFromSuperview();
    curImages_.clear();
    if (totalPageCount_ > 0) {
        // Previous, current, next: with 5 pictures and page 1 current these are 5, 1 and 2. List
        // positions are one lower than page numbers.
        for (long number : {validPageValue(curPageIndex_ - 1), curPageIndex_, validPageValue(curPageIndex_ + 1)})
            curImages_.push_back(imagesArray_[std::size_t(number - 1)]);
    }

    const float w = scrollFrame_.width(), h = scrollFrame_.height();
    const float screenWidth = screenWidth_;
    std::weak_ptr<CycleScrollView> weak = std::static_pointer_cast<CycleScrollView>(sharedView());
    std::vector<long> numbers;
    // The same three numbers again, kept so that slot i can be matched to its position in the
    // delegate's list.
    if (totalPageCount_ > 0)
        numbers = {validPageValue(curPageIndex_ - 1), curPageIndex_, validPageValue(curPageIndex_ + 1)};
    auto owner = delegate_.lock();
    for (std::size_t i = 0; i < curImages_.size(); ++i) {
        // A picture that opens something is a button; one that opens nothing is a plain picture whose
        // tap is still reported.
        const bool opens = !owner || owner->pageViewIsTappable(numbers[i] - 1);
        std::shared_ptr<View> page;
        if (opens) {
            auto button = Button::buttonWithType(ButtonType::Custom);
            button->addAction(weak, &CycleScrollView::tapped);
            page = button;
        } else {
            page = View::create();
            page->addGestureRecognizer(TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
                if (auto self = weak.lock()) self->tapped();
            }));
        }
        auto picture = RemoteImageView::initWithPlaceholderImage(nullptr);
        picture->setFrame({0, 0, screenWidth, h});
        // Set before the address, so the view already knows its device when it is told what to
        // show.
        picture->setDevice(device_);
        picture->setImageURL(curImages_[i]);
        page->addSubview(picture);
        // Slots are spaced by the strip's own size, but each page is as wide as the screen and
        // kPageButtonHeight tall whatever the strip's height; only the picture inside takes that
        // height.
        page->setFrame(scrollDirection_ == Horizontal ? Rect{float(i) * w, 0, screenWidth, kPageButtonHeight}
                                                      : Rect{0, float(i) * h, screenWidth, kPageButtonHeight});
        scrollView_->addSubview(page);
    }
    scrollView_->setContentOffset(scrollDirection_ == Horizontal ? Point{w, 0} : Point{0, h}, false);
    relayingOut_ = false;
    // What the offset move just made would have told the scroll handler.
    timerCount_ = 0;
    // The next move is compared with the middle position: at a page size of 320, a first offset of
    // 310 reads as backwards and 330 as forwards.
    lastScrollOffset_ = pageSize();
}

void CycleScrollView::timerTick() {
    // Two ticks only count and the third moves, so an untouched strip steps about every 9 seconds.
    if (++timerCount_ < kTicksPerStep) return;
    timerCount_ = 0;
    const float w = scrollFrame_.width(), h = scrollFrame_.height();
    const float step = float(scrollDir_);
    // From the middle this aims at an outer slot: with w at 320, direction 1 gives 640 and -1
    // gives 0. The page number is not changed here; scrollViewDidScroll does that on arrival.
    scrollView_->setContentOffset(scrollDirection_ == Horizontal ? Point{w + w * step, 0} : Point{0, h + h * step},
                                  true);
}

void CycleScrollView::scrollViewDidScroll(ScrollView& scrollView) {
    // Offset moves of a rebuild, or of a strip not yet given a size, say nothing about the reader.
    const float size = pageSize();
    if (relayingOut_ || size <= 0 || totalPageCount_ == 0) return;
    // Any movement restarts the count, so an automatic step waits for three new ticks after a
    // swipe.
    timerCount_ = 0;
    const float o = offsetAlong(scrollView);
    // Landing exactly on the middle leaves the direction alone, as does an offset equal to the
    // last one.
    if (o != size) {
        if (o < lastScrollOffset_)
            scrollDir_ = -1;
        else if (o > lastScrollOffset_)
            scrollDir_ = 1;
    }
    // Must precede the rebuild below, which sets this field to the middle position again.
    lastScrollOffset_ = o;
    // The index changes before refreshScrollView, which picks its pictures from it. At a page size
    // of 320, 640 or more means next and 0 or less means previous; offsets between change no page.
    if (o >= 2 * size) {
        curPageIndex_ = validPageValue(curPageIndex_ + 1);
        page_->setCurrentPage(int(curPageIndex_ - 1));
        refreshScrollView();
    } else if (o <= 0) {
        curPageIndex_ = validPageValue(curPageIndex_ - 1);
        page_->setCurrentPage(int(curPageIndex_ - 1));
        refreshScrollView();
    }
}

void CycleScrollView::tapped() {
    // Reports the current page rather than the view that was touched; without a delegate the tap
    // does nothing.
    if (auto delegate = delegate_.lock()) delegate->pageViewClicked(curPageIndex_ - 1);
}

}  // namespace paperlark
