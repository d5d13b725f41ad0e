/*
 * Keeps a strip of titles and a row of paged tables in step by tag: title i and table i both carry
 * kFirstTag + i. A tap runs selectPage, which slides the highlight and jumps to the page. A swipe
 * runs scrollViewDidScroll for each movement, shifting the highlight and blending title colours,
 * then scrollViewDidSettle, which restores the colours and picks the page. Both ways store the
 * selection first and then call the owner's callback.
 */
#include "browse/selectView.h"

#include <cmath>

#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

// The frame should be as wide as the screen, because tables are placed by the frame's width while
// page offsets are counted in screenWidth_. selectIndex is only stored: no title is selected and
// no callback runs until selectTheOne, a tap or a settled swipe.
std::shared_ptr<selectView> selectView::initWithTheFrame(const Rect& frame, std::vector<std::string> viewArray,
                                                         long selectIndex, const ViewDisplay& display,
                                                         std::function<void(const std::string&)> changeSecectView) {
    struct Made : selectView {
        explicit Made(const Rect& f) : selectView(f) {}
    };
    auto view = std::make_shared<Made>(frame);
    view->setBackgroundColor(Color::clear());
    view->viewArray_ = std::move(viewArray);
    view->changeSecectView_ = std::move(changeSecectView);
    view->selectIndex_ = selectIndex;
    // Needed before createView, which sizes the paged area with it. createView in turn needs the
    // finished shared pointer for its weak references, so it cannot run in the constructor.
    view->screenWidth_ = display.screenSize().width;
    view->createView(display.screenModePixels());
    // The coloured band along the top edge appears only when there is a choice between titles. It
    // is added last so that it lies over the strip.
    if (view->viewArray_.size() >= 2) {
        auto line = View::create({0, 0, frame.width(), 2});
        line->setBackgroundColor(colorWithHexString(kHighlightColor));
        view->addSubview(line);
    }
    return view;
}

// Modes are matched exactly; an unknown mode and any other size get the 37-point strip with
// 14-point text.
selectView::StripMetrics selectView::stripMetricsFor(std::optional<Size> mode) {
    if (mode && *mode == Size{750, 1334}) return {40, 15};
    if (mode && *mode == Size{1242, 2208}) return {42, 16};
    return {37, 14};
}

// Each step includes its upper bound. At 0.1 the title being left is still white; at 0.5 both
// titles share #C9CFC9; at 0.7 the one being reached is the lighter, #E4E7E4 against #AEB7AE. A
// fraction of 0, a page exactly in place, yields nothing, so the caller leaves the colours alone.
std::optional<selectView::Fade> selectView::fadeAt(double f) {
    if (f <= 0) return std::nullopt;
    if (f <= 0.2) return Fade{"#FFFFFF", "#94A094", true};
    if (f <= 0.4) return Fade{"#E4E7E4", "#AEB7AE", true};
    if (f <= 0.6) return Fade{"#C9CFC9", "#C9CFC9", true};
    if (f <= 0.8) return Fade{"#AEB7AE", "#E4E7E4", false};
    return Fade{"#94A094", "#FFFFFF", false};
}

void selectView::createView(const std::optional<Size>& modePixels) {
    const float W = frame().width(), H = frame().height();
    // Counts at least one title, so an empty list does not divide by zero below.
    const float N = static_cast<float>(std::max<std::size_t>(viewArray_.size(), 1));
    const auto strip = stripMetricsFor(modePixels);
    const Font font = Font::systemFontOfSize(strip.fontSize);
    std::weak_ptr<selectView> weak = std::static_pointer_cast<selectView>(sharedView());

    titleScrollView_ = ScrollView::create({0, 0, W, strip.height});
    titleScrollView_->setBackgroundColor(colorWithHexString("#F3F3F3"));
    titleScrollView_->setShowsHorizontalScrollIndicator(false);
    titleScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(titleScrollView_);

    // Goes in before the titles so that their clear backgrounds let it show through. It is a
    // Button in the same strip, which is why titleButton has to skip it.
    selectBtton_ = Button::buttonWithType(ButtonType::Custom);
    selectBtton_->setFrame({0, 0, W / N, strip.height});
    selectBtton_->setBackgroundColor(colorWithHexString(kHighlightColor));
    titleScrollView_->addSubview(selectBtton_);

    currentX_ = 0;
    for (std::size_t i = 0; i < viewArray_.size(); ++i) {
        // A title gets an equal share of the strip or its text width, whichever is larger. With
        // four titles on 320 points each gets 80; one that measures 100 takes 100 and shifts those
        // after it by 20, and the strip then scrolls.
        const std::string& title = viewArray_[i];
        const float width =
            std::max(W / N, TextMetrics::sizeWithFont(title, font, {0, 30}, LineBreakMode::CharacterWrap).width);
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTag(kFirstTag + static_cast<long>(i));
        button->setBackgroundColor(Color::clear());
        button->setTitle(title, StateNormal);
        button->setTitleColor(colorWithHexString(kNormalTitleColor), StateNormal);
        button->setTitleColor(colorWithHexString(kSelectedTitleColor), StateSelected);
        button->setClipsToBounds(true);
        button->setTitleFont(font);
        button->setFrame({currentX_, 0, width, strip.height});
        // The view owns these buttons, so the handler holds it weakly; a strong capture would keep
        // the view alive for good.
        button->addHandler(
            weak,
            [weak](Control& sender) {
                auto self = weak.lock();
                if (auto pressed = std::dynamic_pointer_cast<Button>(sender.sharedView()); self && pressed)
                    self->selectPage(*pressed);
            },
            TouchUpInside);
        titleScrollView_->addSubview(button);
        currentX_ += width;
    }
    // Belongs to the view rather than the scroll view, so it stays put while the titles scroll.
    auto line = View::create({0, strip.height - 0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    addSubview(line);

    tableScrollView_ = ScrollView::create({0, strip.height, W, H - strip.height});
    tableScrollView_->setBackgroundColor(Color::clear());
    tableScrollView_->setShowsHorizontalScrollIndicator(false);
    tableScrollView_->setShowsVerticalScrollIndicator(false);
    tableScrollView_->setPagingEnabled(true);
    tableScrollView_->setDelegate(
        std::weak_ptr<ScrollViewDelegate>(std::static_pointer_cast<selectView>(sharedView())));
    addSubview(tableScrollView_);

    const Rect area = tableScrollView_->frame();
    for (std::size_t i = 0; i < viewArray_.size(); ++i) {
        auto table = UNewTableView::initWithFrame(
            {static_cast<float>(i) * area.width(), 0, area.width(), area.height()}, TableViewStyle::Plain);
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        table->setBackgroundColor(colorWithHexString("#DDDDDD"));
        table->setTag(kFirstTag + static_cast<long>(i));
        tableScrollView_->addSubview(table);
    }
    // currentX_ is now the sum of the title widths. A content height of 0 leaves nothing to scroll
    // vertically.
    titleScrollView_->setContentSize({currentX_, 0});
    tableScrollView_->setContentSize({screenWidth_ * static_cast<float>(viewArray_.size()), 0});
}

// Includes the highlight block, which comes first. Callers that reset colours or selection can
// ignore that, but a lookup by title cannot.
std::vector<std::shared_ptr<Button>> selectView::stripButtons() const {
    std::vector<std::shared_ptr<Button>> out;
    if (!titleScrollView_) return out;
    for (const auto& sub : titleScrollView_->subviews())
        if (auto button = std::dynamic_pointer_cast<Button>(sub)) out.push_back(button);
    return out;
}

std::shared_ptr<Button> selectView::titleButton(long index) const {
    // Only the strip's own buttons: the tables carry the same tags.
    if (index < 0) return nullptr;
    // An index past the last title ends in null. scrollViewDidScroll counts on this when it asks
    // for the page after the last one.
    for (const auto& button : stripButtons())
        if (button != selectBtton_ && button->tag() == kFirstTag + index) return button;
    return nullptr;
}

std::shared_ptr<UNewTableView> selectView::table(long index) const {
    if (!tableScrollView_ || index < 0) return nullptr;
    for (const auto& sub : tableScrollView_->subviews())
        if (auto table = std::dynamic_pointer_cast<UNewTableView>(sub); table && table->tag() == kFirstTag + index)
            return table;
    return nullptr;
}

// An index without a title does nothing: the selection stays and the owner is not called.
void selectView::selectTheOne(long index) {
    if (auto button = titleButton(index)) selectPage(*button);
}

// Expects one of the strip's title buttons, since the page is worked out from its tag: 1026 means
// index 2, which on a 320-point screen is offset 640.
void selectView::selectPage(Button& button) {
    // The owner's callback may drop the last reference to this view, so one is held until the
    // method returns.
    auto keep = sharedView();
    for (const auto& other : stripButtons()) other->setSelected(false);
    button.setSelected(true);
    const Rect target = button.frame();
    // The animation block gets a weak pointer and a copy of the frame, so it does not depend on
    // the view or the pressed button still existing.
    std::weak_ptr<Button> highlight = selectBtton_;
    Animation::animate(kHighlightSeconds, [highlight, target] {
        if (auto block = highlight.lock()) block->setFrame(target);
    });
    const long index = button.tag() - kFirstTag;
    tableScrollView_->setContentOffset({static_cast<float>(index) * screenWidth_, 0}, false);
    selectType_ = button.titleForState(StateNormal);
    selectIndex_ = index;
    // Called last, so an owner that asks for selectIndex or selectType from inside the callback
    // sees the new page.
    if (changeSecectView_) changeSecectView_(selectType_);
}

void selectView::scrollViewDidScroll(ScrollView& scrollView) {
    // The empty check also protects the division by the number of titles.
    if (&scrollView != tableScrollView_.get() || viewArray_.empty()) return;
    const float offset = scrollView.contentOffset().x;
    Rect block = selectBtton_->frame();
    // Moves the block one title share per page: with four titles, offset 480 on a 320-point page
    // gives x = 120, halfway between the second and third titles. This lines up with the buttons
    // as long as they all have the equal width.
    block.origin.x = offset / static_cast<float>(viewArray_.size());
    selectBtton_->setFrame(block);

    const float w = screenWidth_;
    if (w <= 0) return;
    const double position = offset / w;
    // Offset 400 on a 320-point page is position 1.25: page 1 is being left, page 2 reached, and
    // the fraction 0.25 picks the second step. Pulling back before the first page gives a negative
    // fraction and so no fade.
    const long p = static_cast<long>(std::trunc(position));
    const auto fade = fadeAt(position - static_cast<double>(p));
    if (!fade) return;
    auto current = titleButton(p);
    auto next = titleButton(p + 1);
    auto paint = [](const std::shared_ptr<Button>& button, const char* colour, bool bothStates) {
        if (!button) return;
        const Color c = colorWithHexString(colour);
        if (bothStates) {
            button->setTitleColor(c, StateNormal);
            button->setTitleColor(c, StateSelected);
        } else {
            // In the last two steps only the colour now showing is changed; the one for the other
            // state keeps its value.
            button->setTitleColor(c, button->isSelected() ? StateSelected : StateNormal);
        }
    };
    // Clears tints left on titles that a fast swipe has already passed. A selected title outside
    // the pair also turns to the normal colour here, until scrollViewDidSettle gives it back its
    // own.
    for (const auto& button : stripButtons())
        if (button != current && button != next) paint(button, kNormalTitleColor, false);
    paint(current, fade->current, fade->bothStates);
    paint(next, fade->next, fade->bothStates);
}

void selectView::scrollViewDidSettle(ScrollView& scrollView) {
    if (&scrollView != tableScrollView_.get()) return;
    auto keep = sharedView();
    // Scrolling has overwritten the colours of both states, so both are restored on every title
    // before one is selected.
    for (const auto& button : stripButtons()) {
        button->setTitleColor(colorWithHexString(kNormalTitleColor), StateNormal);
        button->setTitleColor(colorWithHexString(kSelectedTitleColor), StateSelected);
        button->setSelected(false);
    }
    const float w = screenWidth_;
    // Drops any fraction, so offset 640 on a 320-point page is page 2; without a known width it
    // falls back to page 0.
    const long page = w > 0 ? static_cast<long>(std::trunc(scrollView.contentOffset().x / w)) : 0;
    if (auto button = titleButton(page)) {
        button->setSelected(true);
        selectType_ = button->titleForState(StateNormal);
        selectIndex_ = page;
        // There is no comparison with the previous index, so a swipe that returns to its starting
        // page reports that title again.
        if (changeSecectView_) changeSecectView_(selectType_);
    }
    // Runs after the callback, which is one reason for the reference held in keep.
    selectXValue_ = selectBtton_->frame().x();
}

}  // namespace paperlark
