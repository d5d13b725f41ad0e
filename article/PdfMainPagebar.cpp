/*
 * Draws a strip of page thumbnails and turns touches on it into page requests to a delegate.
 * Layout decides how many places fit and which page each one shows; the large thumbnail is then
 * put in the place nearest the current page. During a touch the strip's tag holds the page under
 * the finger, with 0 meaning no touch, and the label and large thumbnail follow it before the
 * document does. A short timer or the lifting of the finger then asks the delegate for that page.
 * Layout must have run before the thumbnails can be updated.
 */
#include "article/PdfMainPagebar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"

namespace paperlark {

using namespace platform;

namespace {

// A small thumbnail and the gap after it; the large one takes its place and kLargeWidth - kSmallWidth
// more.
constexpr float kSmallWidth = 22, kSmallHeight = 28, kSmallStep = 24;
constexpr float kLargeWidth = 32, kLargeHeight = 42;

// The localised form of the page number; the key serves where no translation is supplied. The two
// "%i" are filled in order (the text is never used as a printf format).
std::string pageNumberText(int page, int count) {
    // With page 3 of 12 the untranslated key gives "3 of 12". A lone '%' or a third "%i" is copied
    // as it stands.
    std::string format = ViewEnvironment::localizedString("%i of %i");
    std::string out;
    int filled = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'i' && filled < 2) {
            out += std::to_string(filled++ == 0 ? page : count);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

// --- PdfTrackControl

std::shared_ptr<PdfTrackControl> PdfTrackControl::create(const Rect& frame) {
    return std::shared_ptr<PdfTrackControl>(new PdfTrackControl(frame));
}

PdfTrackControl::PdfTrackControl(const Rect& frame) : Control(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAutoresizesSubviews(false);
    setAutoresizingMask(AutoresizingNone);
    setExclusiveTouch(true);
    setContentMode(ContentMode::Redraw);
}

float PdfTrackControl::limitValue(float x) const {
    // A strip 296 wide whose bounds start at 0 gives values from 0 to 295. The outer max is
    // applied last, so even a strip narrower than 1 never yields less than low.
    const float low = bounds().x(), high = bounds().width() - 1;
    return std::max(low, std::min(x, high));
}

bool PdfTrackControl::beginTracking(Point location) {
    // No ValueChanged is sent for the first contact; the bar handles it through TouchDown and
    // reads value() there.
    value_ = limitValue(location.x);
    return true;
}

bool PdfTrackControl::continueTracking(Point location) {
    // A finger outside the strip changes nothing, but tracking goes on, so the drag resumes when
    // it comes back.
    if (bounds().contains(location)) {
        const float x = limitValue(location.x);
        if (x != value_) {
            value_ = x;
            sendActionsForControlEvents(ValueChanged);
        }
    }
    return true;
}

void PdfTrackControl::endTracking(Point location, bool) {
    // The value is updated even when the finger is lifted outside, and without an event;
    // trackViewTouchUp reads it again for that reason.
    value_ = limitValue(location.x);
}

// --- PdfPagebarThumb

std::shared_ptr<PdfPagebarThumb> PdfPagebarThumb::initWithFrame(const Rect& frame, bool small) {
    auto thumb = std::shared_ptr<PdfPagebarThumb>(new PdfPagebarThumb(frame));
    thumb->setUp();
    const Color grey = Color::white(0.8f, small ? 0.6f : 0.7f);
    thumb->setBackgroundColor(grey);
    thumb->imageView()->setBackgroundColor(grey);
    thumb->imageView()->setContentMode(ContentMode::ScaleAspectFit);
    return thumb;
}

// --- PdfMainPagebar

std::shared_ptr<PdfMainPagebar> PdfMainPagebar::initWithFrame(const Rect& frame,
                                                              const std::shared_ptr<PdfDocument>& document) {
    // Refusing a null document here lets the rest of the class use document_ without checking it.
    if (!document) return nullptr;
    auto bar = std::shared_ptr<PdfMainPagebar>(new PdfMainPagebar(frame));
    bar->build(document);
    return bar;
}

PdfMainPagebar::PdfMainPagebar(const Rect& frame) : View(frame) {
    setAutoresizesSubviews(true);
    setUserInteractionEnabled(true);
    setContentMode(ContentMode::Redraw);
    setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    setBackgroundColor(colorWithHexString("#DDDDDD"));
}

PdfMainPagebar::~PdfMainPagebar() {
    stopTimers();
}

void PdfMainPagebar::build(const std::shared_ptr<PdfDocument>& document) {
    const float w = bounds().width();
    document_ = document;

    // The hairline just above the bar.
    auto shadow = View::create({0, -4, w, 4});
    shadow->setBackgroundColor(Color::clear());
    shadow->setOpaque(false);
    shadow->setUserInteractionEnabled(false);
    shadow->setAutoresizingMask(FlexibleWidth);
    auto hairline = Layer::create({0, 4 - 0.5f, w, 0.5f});
    hairline->setBackgroundColor(colorWithHexString("#BBBBBB"));
    shadow->layer()->addSublayer(hairline);
    addSubview(shadow);

    // The badge lies outside the bar's bounds: it spans -50 to -20, which leaves 20 free above the
    // bar's top edge.
    pageNumberView_ = View::create({(w - 96) / 2, -50, 96, 30});
    pageNumberView_->setBackgroundColor(Color::rgba(0, 0, 0, 0.4f));
    pageNumberView_->setUserInteractionEnabled(false);
    pageNumberView_->setAutoresizesSubviews(false);
    pageNumberView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    addSubview(pageNumberView_);
    pageNumberLabel_ = Label::create({4, 2, 96 - 8, 30 - 4});
    pageNumberLabel_->setTextAlignment(TextAlignment::Center);
    pageNumberLabel_->setAccessibilityLabel("页码");
    pageNumberLabel_->setBackgroundColor(Color::clear());
    pageNumberLabel_->setTextColor(Color::white());
    pageNumberLabel_->setFont(Font::systemFontOfSize(16));
    pageNumberLabel_->setShadowColor(Color::black());
    pageNumberLabel_->setShadowOffset({0, 1});
    pageNumberLabel_->setAdjustsFontSizeToFitWidth(true);
    pageNumberLabel_->setMinimumFontSize(16 * 0.75f);
    pageNumberView_->addSubview(pageNumberLabel_);

    // This full-width frame is provisional; layoutSubviews narrows the strip to the width its
    // thumbnails need.
    trackControl_ = PdfTrackControl::create(bounds());
    trackControl_->setAccessibilityLabel("翻页");
    // The bar owns the strip and the strip holds these actions, so a strong pointer would keep
    // both alive.
    std::weak_ptr<PdfMainPagebar> weak = std::static_pointer_cast<PdfMainPagebar>(sharedView());
    trackControl_->addAction(weak, &PdfMainPagebar::trackViewTouchDown, TouchDown);
    trackControl_->addAction(weak, &PdfMainPagebar::trackViewValueChanged, ValueChanged);
    trackControl_->addAction(weak, &PdfMainPagebar::trackViewTouchUp, TouchUpInside | TouchUpOutside);
    addSubview(trackControl_);

    // Only the text can be set now, as the thumbnails are not made until the first layout.
    updatePageNumberText(document_->pageNumber());
}

void PdfMainPagebar::requestThumb(const std::shared_ptr<PdfPagebarThumb>& thumb, int page, Size size, bool low) {
    // The request names the thumb it is for. An image the cache returns at once is shown here;
    // with none, the thumb is left as it is for now.
    auto request =
        PdfThumbRequest::make(thumb, document_->fileURL(), document_->password(), document_->guid(), page, size);
    if (auto image = PdfThumbCache::shared().thumbRequest(request, low)) thumb->showImage(image);
}

void PdfMainPagebar::updatePageNumberText(int page) {
    // The label's tag remembers the page it shows, which saves rebuilding the text on repeated
    // calls.
    if (pageNumberLabel_->tag() == page) return;
    pageNumberLabel_->setText(pageNumberText(page, document_->pageCount()));
    pageNumberLabel_->setTag(page);
}

void PdfMainPagebar::updatePageThumbView(int page) {
    // Before the first layout there is neither a large thumbnail nor any place to put it in.
    if (!pageThumbView_ || slotPages_.empty()) return;
    // The place whose small thumbnail shows the page nearest this one (the first of two as near).
    std::size_t nearest = 0;
    // With places showing pages 1, 6 and 11, page 8 is 7, 2 and 3 away, so the second place is
    // chosen. The strict comparison keeps the earlier place on a tie.
    for (std::size_t i = 1; i < slotPages_.size(); ++i)
        if (std::abs(slotPages_[i] - page) < std::abs(slotPages_[nearest] - page)) nearest = i;
    // Placing runs even when the page is unchanged, because a new layout may have altered the
    // places; only the image request below depends on the page.
    placeThumbs(nearest);
    if (pageThumbView_->tag() != page) {
        pageThumbView_->setTag(page);
        pageThumbView_->reuse();
        requestThumb(pageThumbView_, page, {kLargeWidth, kLargeHeight}, false);
    }
}

// The large thumbnail in place largeSlot, the small one there hidden and those after it moved right
// by the width the large one takes beyond a small one.
void PdfMainPagebar::placeThumbs(std::size_t largeSlot) {
    const float H = trackControl_->bounds().height();
    const auto setX = [](const std::shared_ptr<PdfPagebarThumb>& thumb, float x) {
        Rect frame = thumb->frame();
        if (frame.x() == x) return;
        frame.origin.x = x;
        thumb->setFrame(frame);
    };
    // With largeSlot 2 the large thumbnail spans 48 to 80, and the small one in place 3 moves from
    // 72 to 82, keeping the gap of 2.
    setX(pageThumbView_, kSmallStep * static_cast<float>(largeSlot));
    for (std::size_t i = 0; i < slotPages_.size(); ++i) {
        // at() throws for a page without a thumbnail, so slotPages_ may only hold pages that
        // layoutSubviews has entered in the map.
        const auto& thumb = miniThumbViews_.at(slotPages_[i]);
        thumb->setHidden(i == largeSlot);
        const float x = kSmallStep * static_cast<float>(i) + (i > largeSlot ? kLargeWidth - kSmallWidth : 0);
        const Rect frame{x, std::floor((H - kSmallHeight) / 2), kSmallWidth, kSmallHeight};
        if (thumb->frame() != frame) thumb->setFrame(frame);
    }
}

void PdfMainPagebar::updatePagebarViews() {
    const int page = document_->pageNumber();
    updatePageNumberText(page);
    updatePageThumbView(page);
}

void PdfMainPagebar::updatePagebar() {
    // A hidden bar is left stale, since showPagebar refreshes it before it appears.
    if (!isHidden()) updatePagebarViews();
}

void PdfMainPagebar::layoutSubviews() {
    const float W = bounds().width(), H = bounds().height();
    const float areaWidth = W - 8;
    const int pages = document_->pageCount();
    // One place holds the large thumbnail, the others small ones; at least that one, however narrow
    // the bar.
    const int n = std::max(1, std::min(pages, static_cast<int>((areaWidth - kLargeWidth) / kSmallStep) + 1));
    const float controlWidth = static_cast<float>(n - 1) * kSmallStep + kLargeWidth;
    trackControl_->setFrame({std::floor((W - controlWidth) / 2), 0, controlWidth, H});

    // The large thumbnail has to exist before the loop below, which inserts the small ones beneath
    // it.
    if (!pageThumbView_) {
        pageThumbView_ =
            PdfPagebarThumb::initWithFrame({0, std::floor((H - kLargeHeight) / 2), kLargeWidth, kLargeHeight});
        pageThumbView_->layer()->setZPosition(1);
        pageThumbView_->setAccessibilityLabel("当前页");
        trackControl_->addSubview(pageThumbView_);
    }

    // The first place shows page 1 and the last the final page. With 100 pages in 12 places the
    // stride is about 9.09, so the second place shows page 10, and the last computes 101, which
    // min() cuts to 100. A single place must not divide by n - 1, which would be 0.
    const double stride = n < 2 ? static_cast<double>(pages) : static_cast<double>(pages) / (n - 1);
    slotPages_.clear();
    for (int i = 0; i < n; ++i) {
        const int page = std::min(pages, static_cast<int>(stride * i + 1));
        slotPages_.push_back(page);
        // Thumbnails stay in the map from one layout to the next, so a page that keeps or regains
        // a place needs no new view or image request.
        if (miniThumbViews_.count(page)) continue;
        auto thumb = PdfPagebarThumb::initWithFrame(
            {kSmallStep * static_cast<float>(i), std::floor((H - kSmallHeight) / 2), kSmallWidth, kSmallHeight}, true);
        thumb->setAccessibilityLabel("第" + std::to_string(page) + "页");
        requestThumb(thumb, page, {kSmallWidth, kSmallHeight}, true);
        trackControl_->insertSubviewBelowSubview(thumb, pageThumbView_);
        miniThumbViews_[page] = thumb;
    }
    // Pages that lost their place are hidden, not removed; placeThumbs shows them again if a later
    // layout brings them back.
    for (auto& [page, thumb] : miniThumbViews_)
        if (std::find(slotPages_.begin(), slotPages_.end(), page) == slotPages_.end()) thumb->setHidden(true);
    // Places the thumbnails around the large one.
    updatePageThumbView(document_->pageNumber());
}

int PdfMainPagebar::trackViewPageNumber(float value) const {
    // The strip's values run from 0 to its width less one: that span is cut into one part a page, so
    // its two ends are the first and the last page whatever the count.
    const int pages = document_->pageCount();
    // The lower limit of 1 prevents a division by zero on a very narrow strip. With a span of 295
    // and 100 pages, value 147.5 gives page 51, while 295 computes 101 and is held to 100.
    const float span = std::max(1.f, trackControl_->bounds().width() - 1);
    const int page = static_cast<int>(value / span * static_cast<float>(pages)) + 1;
    return std::max(1, std::min(page, pages));
}

void PdfMainPagebar::trackViewTouchDown() {
    const int page = trackViewPageNumber(trackControl_->value());
    if (page != document_->pageNumber()) {
        updatePageNumberText(page);
        updatePageThumbView(page);
        restartTrackTimer();
    }
    // The page is recorded even when it is the current one, since a tag other than 0 marks a touch
    // in progress. The timer started above reads the tag only when it fires, so setting it
    // afterwards is in time.
    trackControl_->setTag(page);
}

void PdfMainPagebar::trackViewValueChanged() {
    const int page = trackViewPageNumber(trackControl_->value());
    // Movement within the same page's part of the strip does not restart the timer, so a slightly
    // unsteady finger still counts as resting.
    if (page != trackControl_->tag()) {
        updatePageNumberText(page);
        updatePageThumbView(page);
        trackControl_->setTag(page);
        restartTrackTimer();
    }
}

void PdfMainPagebar::trackViewTouchUp() {
    // The pending request is cancelled first, so that the timer cannot ask for the page again
    // after the finger has been lifted.
    if (trackTimer_) trackTimer_->invalidate();
    trackTimer_.reset();
    // A quick drag may leave the strip before its last move inside reaches the end: the finger's
    // place when lifted, held to the strip, is the page.
    if (trackControl_->tag() != 0) {
        const int lifted = trackViewPageNumber(trackControl_->value());
        if (lifted != trackControl_->tag()) {
            updatePageNumberText(lifted);
            updatePageThumbView(lifted);
            trackControl_->setTag(lifted);
        }
    }
    const int page = static_cast<int>(trackControl_->tag());
    // If the document already shows this page, for instance because the timer's request was
    // carried out during a rest, the delegate is not asked again.
    if (page != document_->pageNumber() && page != 0) {
        // The strip ignores touches until the enable timer fires, kEnableDelay after the request.
        trackControl_->setUserInteractionEnabled(false);
        if (auto d = delegate_.lock()) d->pagebarGotoPage(*this, page);
        startEnableTimer();
    }
    // Page numbers from trackViewPageNumber start at 1, which leaves 0 free to mean that no touch
    // is in progress.
    trackControl_->setTag(0);
}

void PdfMainPagebar::restartTrackTimer() {
    // Each new page replaces the pending timer, so a quick drag across many pages asks only for
    // one where the finger stays for kTrackDelay.
    if (trackTimer_) trackTimer_->invalidate();
    std::weak_ptr<PdfMainPagebar> weak = std::static_pointer_cast<PdfMainPagebar>(sharedView());
    trackTimer_ = Timer::scheduledTimer(kTrackDelay, false, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->trackTimer_.reset();
        // The page is read when the timer fires, not when it was started, and skipped if the touch
        // has ended or the document is already there.
        const int page = static_cast<int>(self->trackControl_->tag());
        if (page != 0 && page != self->document_->pageNumber())
            if (auto d = self->delegate_.lock()) d->pagebarGotoPage(*self, page);
    });
}

void PdfMainPagebar::startEnableTimer() {
    // A second request within the delay starts the wait afresh, so an older timer cannot enable
    // the strip early.
    if (enableTimer_) enableTimer_->invalidate();
    std::weak_ptr<PdfMainPagebar> weak = std::static_pointer_cast<PdfMainPagebar>(sharedView());
    enableTimer_ = Timer::scheduledTimer(kEnableDelay, false, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->enableTimer_.reset();
        self->trackControl_->setUserInteractionEnabled(true);
    });
}

// Resetting the pointers makes repeated calls harmless; both the destructor and removal from the
// superview come through here.
void PdfMainPagebar::stopTimers() {
    if (trackTimer_) trackTimer_->invalidate();
    if (enableTimer_) enableTimer_->invalidate();
    trackTimer_.reset();
    enableTimer_.reset();
}

void PdfMainPagebar::willMoveToSuperview(const std::shared_ptr<View>& newSuperview) {
    // A null superview means removal, after which a pending timer should no longer ask the
    // delegate for a page.
    if (!newSuperview) stopTimers();
}

void PdfMainPagebar::hidePagebar() {
    if (isHidden()) return;
    std::weak_ptr<View> weak = sharedView();
    Animation::animate(
        kFade, 0, AnimationCurve::Linear, [&] { setAlpha(0); },
        [weak](bool) {
            // The bar is hidden only once the fade has ended, as hiding it at the start would
            // leave no fade to see. The weak pointer lets it be destroyed meanwhile.
            if (auto self = weak.lock()) self->setHidden(true);
        });
}

void PdfMainPagebar::showPagebar() {
    if (!isHidden()) return;
    // The page may have changed while updatePagebar was skipping the hidden bar, so the views are
    // brought up to date before they fade in.
    updatePagebarViews();
    Animation::animate(kFade, 0, AnimationCurve::Linear, [&] {
        setHidden(false);
        setAlpha(1);
    });
}

}  // namespace paperlark
