/*
 * Lays out a strip of title buttons above a sideways paging area with one table per title, and
 * reports the page that comes to rest. initWithTheFrame stores all it is given and then runs
 * build, which picks the titled or the untitled layout; initWithFrame stops at the bare view. The
 * layouts need the fields filled and the view already owned by a shared pointer. When paging
 * settles, scrollViewDidSettle turns the offset into a page number, marks that page's title and
 * passes selectType_ to the owner. The owner is held weakly, so it may go before the view does.
 */
#include "core/views/scrollTableView.h"

#include <algorithm>

#include "core/views/UNewTableView.h"
#include "core/views/ViewColors.h"
#include "core/views/ViewDisplay.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

struct StripMetrics {
    float height;
    float fontSize;
};

// The strip's height and title size follow the screen's display mode.
StripMetrics stripMetrics(const std::optional<Size>& mode) {
    // Modes are compared exactly: a missing mode or another size, such as 640 x 1136, ends at 37
    // points with 14-point text.
    if (mode && *mode == Size{750, 1334}) return {40, 15};
    if (mode && *mode == Size{1242, 2208}) return {42, 16};
    return {37, 14};
}

constexpr double kHighlightMoveDuration = 0.25;

}  // namespace

std::shared_ptr<scrollTableView> scrollTableView::initWithTheFrame(
    const Rect& frame, std::vector<std::string> viewArray, float rowHeight,
    const std::shared_ptr<scrollTableViewDelegate>& delegate, const ViewDisplay& display) {
    // The shared pointer must exist before build runs, because both layouts call sharedView to
    // make the view the scroll area's delegate.
    auto view = std::shared_ptr<scrollTableView>(new scrollTableView(frame));
    view->titles_ = std::move(viewArray);
    view->selectIndex_ = 0;
    view->delegate_ = delegate;
    view->rowHight_ = rowHeight;
    // Width and mode are copied, so the display is not needed after this call and a later change
    // of screen does not reach the view.
    view->screenWidth_ = display.screenSize().width;
    view->modePixels_ = display.screenModePixels();
    view->build();
    return view;
}

// Without build both scroll views stay null, which leftTable and rightTable check for.
std::shared_ptr<scrollTableView> scrollTableView::initWithFrame(const Rect& frame) {
    return std::shared_ptr<scrollTableView>(new scrollTableView(frame));
}

scrollTableView::scrollTableView(const Rect& frame) : TitledPagesView(frame) {}

void scrollTableView::build() {
    // The empty case is split off here, so buildWithTitles can divide by the number of titles.
    if (titles_.empty())
        buildWithoutTitles();
    else
        buildWithTitles();
}

void scrollTableView::buildWithTitles() {
    float W = frame().width(), H = frame().height();
    auto n = float(titles_.size());
    auto [E, fontSize] = stripMetrics(modePixels_);
    Font font = Font::systemFontOfSize(fontSize);
    auto owner = delegate();
    std::weak_ptr<scrollTableView> weakSelf = std::static_pointer_cast<scrollTableView>(sharedView());

    titleScrollView_ = ScrollView::create({0, 0, W, E});
    titleScrollView_->setBackgroundColor(viewcolors::stripBackground());
    titleScrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(titleScrollView_);

    selectBtton_ = Button::buttonWithType(ButtonType::Custom);
    // The highlight goes in before the titles, since later subviews are drawn on top.
    selectBtton_->setFrame({0, 0, W / n, E});
    selectBtton_->setBackgroundColor(viewcolors::box());
    selectBtton_->layer()->setBorderWidth(0.5f);
    selectBtton_->layer()->setBorderColor(viewcolors::listBackground());
    selectBtton_->layer()->setCornerRadius(0);
    selectBtton_->setClipsToBounds(true);
    titleScrollView_->addSubview(selectBtton_);

    // The tables get what the strip leaves: with a height of 480 and a strip of 37 they start at
    // 37 and are 443 high.
    tableScrollView_ = ScrollView::create({0, E, W, H - E});
    tableScrollView_->setBackgroundColor(Color::clear());
    tableScrollView_->setPagingEnabled(true);
    tableScrollView_->setShowsHorizontalScrollIndicator(false);
    tableScrollView_->setShowsVerticalScrollIndicator(false);
    tableScrollView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(weakSelf.lock()));
    addSubview(tableScrollView_);
    Size page = tableScrollView_->frame().size;

    currentX_ = 0;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const std::string& text = titles_[i];
        // The text is measured as one line of practically unlimited width. A title gets at least
        // an equal share: with 320 points and four titles, a 60-point text gets 80 and a 110-point
        // text 110, which pushes the later titles right.
        float textWidth = TextMetrics::sizeWithFont(text, font, {1e6f, 30}, LineBreakMode::CharacterWrap).width;
        float width = std::max(W / n, textWidth);
        auto button = addTitleButton(i, {currentX_, 0, width, E});
        button->titleLabel()->setLineBreakMode(LineBreakMode::Clip);
        button->setTitleColor(viewcolors::title(), StateNormal);
        button->setTitleColor(viewcolors::selectedTitle(), StateSelected);
        button->setTitleFont(font);
        currentX_ += width;

        auto separator = Layer::create({0, E - 0.5f, W, 0.5f});
        separator->setBackgroundColor(viewcolors::listBackground());
        titleScrollView_->layer()->addSublayer(separator);

        // Tables are spaced by the frame's width, while the content size and the page number use
        // the screen's, so the frame must be as wide as the screen.
        auto table = UNewTableView::initWithFrame({page.width * float(i), 0, page.width, page.height});
        // A row height of 0 or less leaves the table's own height in force.
        if (rowHight_ > 0) table->setRowHeight(rowHight_);
        table->setDelegate(owner);
        table->setDataSource(owner);
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        table->setBackgroundColor(viewcolors::listBackground());
        table->setTag(kFirstTableTag + long(i));
        tableScrollView_->addSubview(table);
    }
    // currentX_ is now the sum of all title widths, so the strip scrolls only if some title
    // outgrew its share.
    titleScrollView_->setContentSize({currentX_, 0});
    tableScrollView_->setContentSize({screenWidth_ * n, 0});
    titleScrollView_->setUserInteractionEnabled(true);
    tableScrollView_->setUserInteractionEnabled(true);
}

void scrollTableView::buildWithoutTitles() {
    float W = frame().width(), H = frame().height();
    auto owner = delegate();
    tableScrollView_ = ScrollView::create({0, 0, W, H});
    tableScrollView_->setBackgroundColor(Color::clear());
    tableScrollView_->setPagingEnabled(true);
    tableScrollView_->setDelegate(
        std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<scrollTableView>(sharedView())));
    addSubview(tableScrollView_);
    auto table = UNewTableView::initWithFrame({0, 0, W, H});
    table->setDelegate(owner);
    table->setDataSource(owner);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(viewcolors::listBackground());
    tableScrollView_->addSubview(table);
    tableScrollView_->setContentSize({screenWidth_, 0});
    selectIndex_ = 0;
}

std::shared_ptr<UNewTableView> scrollTableView::leftTable() const {
    if (!tableScrollView_) return nullptr;
    for (const auto& view : tableScrollView_->subviews())
        if (view->tag() == kFirstTableTag) return std::dynamic_pointer_cast<UNewTableView>(view);
    return nullptr;
}

std::shared_ptr<UNewTableView> scrollTableView::rightTable() const {
    // The cast skips subviews that are not tables. With several titles this is the second page's
    // table, and with one title the result is null.
    if (!tableScrollView_) return nullptr;
    for (const auto& view : tableScrollView_->subviews())
        if (view->tag() != kFirstTableTag)
            if (auto table = std::dynamic_pointer_cast<UNewTableView>(view)) return table;
    return nullptr;
}

void scrollTableView::tellOwner() {
    // The owner is sent selectType_ as it stands, so callers update the selection first.
    if (auto owner = delegate()) owner->changeSelectView(selectType_);
}

float scrollTableView::pageWidth() const {
    return screenWidth_;
}

double scrollTableView::markerSeconds() const {
    return kHighlightMoveDuration;
}

void scrollTableView::scrollViewDidSettle(ScrollView& scrollView) {
    // Only the table area decides the page; another scroll view coming to rest is ignored.
    if (&scrollView != tableScrollView_.get()) return;
    // Holds the view until the end, as the owner may release it while being told.
    auto keep = sharedView();
    float screenWidth = screenWidth_;
    // The division truncates: at a width of 320, offset 640 is page 2 and 639 still page 1. A
    // width of 0 counts as page 0.
    long page = screenWidth > 0 ? long(scrollView.contentOffset().x / screenWidth) : 0;
    auto button = titleButtonAt(page);
    // A page without a title button, as in the untitled layout, clears the selection, and the
    // owner is told with no title.
    if (!button) {
        selectIndex_ = 0;
        selectType_.reset();
        tellOwner();
        return;
    }
    markSelected(button);
    tellOwner();
}

}  // namespace paperlark
