/*
 * Builds a strip of titles over a sideways paged area and reports to its owner which page came to
 * rest. The factory stores its inputs and then builds either the titled layout, where each class
 * name picks a table, a grid or an empty position, or a single table when there are no titles.
 * Title buttons and pages are matched by position: when scrolling settles, the offset gives a page
 * number, that number gives the button to mark, and the owner is then told. The owner is held
 * weakly and also serves the pages, as far as it implements their interfaces.
 */
#include "browse/NTScrollAnyView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "browse/allOfJournal.h"
#include "core/views/ColorUtils.h"
#include "core/views/UNewTableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

// One registry shared by all strips. Being local to the function, it is created on first use, so a
// registration made during another file's static initialisation finds it ready.
std::map<std::string, NTScrollAnyView::PageKind>& derivedClasses() {
    static std::map<std::string, NTScrollAnyView::PageKind> classes;
    return classes;
}

}  // namespace

// The two built-in names are tested before the registry, so registering either of them under
// another kind has no effect. An unknown name gives None, which leaves its page empty.
NTScrollAnyView::PageKind NTScrollAnyView::kindOfClass(const std::string& className) {
    if (className == "UNewTableView") return PageKind::Table;
    if (className == "allOfJournal") return PageKind::Grid;
    auto it = derivedClasses().find(className);
    return it == derivedClasses().end() ? PageKind::None : it->second;
}

// A second registration of the same name replaces the first. Pages are made while the strip is
// being built, so a name must be registered before initWithTheFrame is called.
void NTScrollAnyView::registerDerivedClass(const std::string& className, PageKind kind) {
    derivedClasses()[className] = kind;
}

std::shared_ptr<NTScrollAnyView> NTScrollAnyView::initWithTheFrame(
    const Rect& frame, std::vector<std::string> viewTitleArray, std::vector<std::string> viewClassArray,
    float rowHeight, const std::shared_ptr<NTScrollAnyViewDelegate>& delegate) {
    // The constructor is protected, which make_shared cannot reach; this local subclass opens it.
    struct Made : NTScrollAnyView {
        explicit Made(const Rect& f) : NTScrollAnyView(f) {}
    };
    auto view = std::make_shared<Made>(frame);
    view->titles_ = std::move(viewTitleArray);
    view->viewClassArray_ = std::move(viewClassArray);
    view->rowHight_ = rowHeight;
    view->delegate_ = delegate;
    view->selectIndex_ = 0;
    // Must come last: building reads the fields set above, and it needs the shared pointer that
    // exists only after make_shared returns, which rules out doing it in the constructor.
    view->resetView();
    return view;
}

void NTScrollAnyView::resetView() {
    if (titles_.empty())
        buildWithoutTitles();
    else
        buildWithTitles();
}

// Makes a page by kind, so a registered name yields a plain UNewTableView or allOfJournal, not an
// object of the named class. The casts give null for an interface the owner does not implement. A
// row height of 0 or less leaves the table's own.
std::shared_ptr<View> NTScrollAnyView::makePage(const std::string& className, const Rect& frame, long tag) {
    auto owner = delegate();
    switch (kindOfClass(className)) {
        case PageKind::Table: {
            auto table = UNewTableView::initWithFrame(frame);
            if (rowHight_ > 0) table->setRowHeight(rowHight_);
            table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(owner));
            table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(owner));
            table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
            table->setBackgroundColor(colorWithHexString("#DDDDDD"));
            table->setTag(tag);
            return table;
        }
        case PageKind::Grid: {
            auto grid = allOfJournal::initWithFrame(frame);
            grid->setBackgroundColor(colorWithHexString("#DDDDDD"));
            grid->setAllOfJournalDelegate(std::dynamic_pointer_cast<allOfJournalDelegate>(owner));
            grid->initwithXIB(frame.width());
            grid->setTag(tag);
            return grid;
        }
        case PageKind::None:
            break;
    }
    return nullptr;
}

void NTScrollAnyView::buildWithTitles() {
    const float W = frame().width(), H = frame().height();
    const auto n = static_cast<float>(titles_.size());
    std::weak_ptr<NTScrollAnyView> weakSelf = std::static_pointer_cast<NTScrollAnyView>(sharedView());

    titleScrollView_ = ScrollView::create({0, 0, W, kStripHeight});
    titleScrollView_->setBackgroundColor(colorWithHexString("#F3F3F3"));
    titleScrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(titleScrollView_);

    // The marker is added before the title buttons, so it lies beneath them and does not cover
    // their text.
    selectBtton_ = Button::buttonWithType(ButtonType::Custom);
    selectBtton_->setFrame({0, 0, W / n, kStripHeight});
    selectBtton_->setBackgroundColor(Color::white());
    selectBtton_->layer()->setBorderWidth(0.5f);
    selectBtton_->layer()->setBorderColor(colorWithHexString("#DDDDDD"));
    selectBtton_->layer()->setCornerRadius(0);
    titleScrollView_->addSubview(selectBtton_);

    tableScrollView_ = ScrollView::create({0, kStripHeight, W, H - kStripHeight});
    tableScrollView_->setBackgroundColor(Color::clear());
    tableScrollView_->setShowsHorizontalScrollIndicator(false);
    tableScrollView_->setShowsVerticalScrollIndicator(false);
    tableScrollView_->setPagingEnabled(true);
    tableScrollView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(weakSelf.lock()));
    addSubview(tableScrollView_);

    const Font measureFont = Font::systemFontOfSize(15);
    currentX_ = 0;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const std::string& text = titles_[i];
        // The huge width keeps a title on one line. Each button is at least an equal share of the
        // strip: with 320 points and four titles that is 80, and a title measuring 96 gets 96. The
        // total is then 336, wider than the strip, so the strip scrolls.
        const float measured =
            TextMetrics::sizeWithFont(text, measureFont, {1e6f, 30}, LineBreakMode::CharacterWrap).width;
        auto button = addTitleButton(i, {currentX_, 0, std::max(W / n, measured), kStripHeight});
        button->setTitleFont(Font::systemFontOfSize(14));
        button->setTitleColor(colorWithHexString("#AAAAAA"), StateNormal);
        button->setTitleColor(colorWithHexString("#AE2C27"), StateSelected);
        button->setClipsToBounds(true);
        currentX_ += button->frame().width();
    }
    auto line = Layer::create({0, kStripHeight - 0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    titleScrollView_->layer()->addSublayer(line);

    const Size page = tableScrollView_->frame().size;
    // Page i starts at i page widths and has the tag kFirstTag + i. A position with no view keeps
    // its place, so later pages still line up with their titles. The content width below counts
    // titles, not classes.
    for (std::size_t i = 0; i < viewClassArray_.size(); ++i) {
        auto view = makePage(viewClassArray_[i], {page.width * static_cast<float>(i), 0, page.width, page.height},
                             kFirstTag + static_cast<long>(i));
        if (view) tableScrollView_->addSubview(view);
    }
    titleScrollView_->setContentSize({currentX_, kStripHeight});
    tableScrollView_->setContentSize({page.width * n, page.height});
}

// Without titles there is one full-size table and the class names play no part. The table gets no
// page tag, and scrollViewDidSettle returns early for this layout.
void NTScrollAnyView::buildWithoutTitles() {
    const float W = frame().width(), H = frame().height();
    tableScrollView_ = ScrollView::create({0, 0, W, H});
    tableScrollView_->setBackgroundColor(Color::clear());
    tableScrollView_->setPagingEnabled(true);
    tableScrollView_->setDelegate(
        std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<NTScrollAnyView>(sharedView())));
    addSubview(tableScrollView_);
    auto owner = delegate();
    auto table = UNewTableView::initWithFrame({0, 0, W, H});
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(owner));
    table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(owner));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(colorWithHexString("#DDDDDD"));
    tableScrollView_->addSubview(table);
    tableScrollView_->setContentSize({W, H});
    selectIndex_ = 0;
}

// Searches by tag rather than by place among the subviews, because empty positions add no subview:
// with position 1 empty, page 2 is the second subview.
std::shared_ptr<View> NTScrollAnyView::pageAt(long index) const {
    if (!tableScrollView_) return nullptr;
    for (const auto& view : tableScrollView_->subviews())
        if (view->tag() == kFirstTag + index) return view;
    return nullptr;
}

void NTScrollAnyView::tellOwner() {
    if (auto owner = delegate()) owner->changeSelectView(selectType_);
}

float NTScrollAnyView::pageWidth() const {
    return tableScrollView_->frame().width();
}

void NTScrollAnyView::scrollViewDidSettle(ScrollView& scrollView) {
    if (&scrollView != tableScrollView_.get() || titles_.empty()) return;
    // Keeps this view alive to the end of the call, as the owner may drop it when told of the new
    // page.
    auto keep = sharedView();
    const float width = pageWidth();
    // With pages 320 wide, an offset of 640 gives page 2 and 639 gives page 1. A width of 0 gives
    // page 0 instead of a division by zero.
    const long page = width > 0 ? static_cast<long>(std::floor(scrollView.contentOffset().x / width)) : 0;
    if (auto button = titleButtonAt(page)) {
        markSelected(button);
        tellOwner();
    }
}

}  // namespace paperlark
