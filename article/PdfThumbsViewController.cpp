/*
 * Shows a document's pages as a grid of thumbnails, with the controller as the grid's source of
 * counts, cells and contents. The grid counts from index 0 and the document from page 1, so each
 * crossing between them adds or subtracts 1. A cell first gets its number and bookmark, and then
 * its image if the shared cache returns one. Bookmarks live in the document's own set, which the
 * cells only mirror. Choosing a page or tapping back goes to a weakly held delegate, which is
 * asked to close the screen.
 */
#include "article/PdfThumbsViewController.h"

#include <cmath>
#include <filesystem>

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;

// --- PdfThumbsMainToolbar

std::shared_ptr<PdfThumbsMainToolbar> PdfThumbsMainToolbar::initWithFrame(const Rect& frame, const std::string& title) {
    auto bar = std::shared_ptr<PdfThumbsMainToolbar>(new PdfThumbsMainToolbar(frame));
    bar->setUp();
    bar->addHairline();
    // The handler is stored in a button the bar owns, so it holds the bar weakly to avoid a cycle.
    std::weak_ptr<PdfThumbsMainToolbar> weak = bar;
    bar->doneButton_ = Button::buttonWithType(ButtonType::Custom);
    bar->doneButton_->setFrame({5, barTop(20, 0), 44, 44});
    bar->doneButton_->setAccessibilityLabel("返回");
    bar->doneButton_->setImage(ViewEnvironment::imageNamed("icon_header_back_n_2.png"), StateNormal);
    bar->doneButton_->setImage(ViewEnvironment::imageNamed("icon_header_back_p.png"), StateHighlighted);
    bar->doneButton_->setAutoresizingMask(AutoresizingNone);
    bar->doneButton_->setExclusiveTouch(true);
    // The tap needs both the bar and its delegate; if either has gone, nothing happens.
    bar->doneButton_->addHandler(
        weak,
        [weak](Control& sender) {
            auto self = weak.lock();
            if (auto d = self ? self->delegate_.lock() : nullptr)
                d->tappedInToolbarDoneButton(*self, static_cast<Button&>(sender));
        },
        TouchUpInside);
    bar->addSubview(bar->doneButton_);
    if (isPad()) {
        auto label = Label::create({45, barTop(27, 7), frame.width() - 120, 28});
        label->setText(title);
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::systemFontOfSize(19));
        label->setTextColor(Color::black());
        label->setShadowColor(Color::white(0.65f, 1));
        label->setShadowOffset({0, 1});
        label->setBackgroundColor(Color::clear());
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(19 * 0.75f);
        label->setAutoresizingMask(FlexibleWidth);
        bar->addSubview(label);
    }
    return bar;
}

// --- PdfThumbsPageThumb

std::shared_ptr<PdfThumbsPageThumb> PdfThumbsPageThumb::initWithFrame(const Rect& frame) {
    auto cell = std::shared_ptr<PdfThumbsPageThumb>(new PdfThumbsPageThumb(frame));
    // build places imageView_, inherited from the base class, and hangs views on it, so it must
    // exist by then; setUp therefore comes first.
    cell->setUp();
    cell->build();
    return cell;
}

void PdfThumbsPageThumb::build() {
    const Rect inset = bounds().inset(8, 8);
    // This inset size is also the size updateThumbCell asks the cache for, so a thumbnail leaves 8
    // points free on each side.
    maximumSize_ = inset.size;
    // The empty card is three quarters as wide as the inset area and centred in it. A 256 by 256
    // cell has an inset of 240 by 240, so the card is 180 wide and starts at x = 8 + 30 = 38.
    const float narrow = std::floor(inset.width() * 0.75f);
    defaultRect_ = {inset.x() + (inset.width() - narrow) / 2, inset.y(), narrow, inset.height()};
    imageView_->setAutoresizingMask(AutoresizingNone);
    imageView_->setContentMode(ContentMode::Center);
    imageView_->setFrame(defaultRect_);

    textLabel_ = Label::create(defaultRect_);
    textLabel_->setTextAlignment(TextAlignment::Center);
    textLabel_->setFont(Font::systemFontOfSize(PdfToolbarView::isPad() ? 19 : 16));
    textLabel_->setTextColor(Color::white(0.24f, 1));
    textLabel_->setBackgroundColor(Color::white());
    textLabel_->setUserInteractionEnabled(false);
    // From the bottom up the order is backView_, textLabel_, imageView_. The number can be read as
    // long as the image view has nothing to draw over it.
    insertSubviewBelowSubview(textLabel_, imageView_);

    backView_ = View::create(defaultRect_);
    backView_->setBackgroundColor(Color::white());
    backView_->setAccessibilityLabel("缩略图底");
    backView_->setUserInteractionEnabled(false);
    insertSubviewBelowSubview(backView_, textLabel_);

    // The tint is a child of the image view, so it takes that view's bounds and not its frame; it
    // shades the picture and leaves the cell's margin alone.
    tintView_ = View::create(imageView_->bounds());
    tintView_->setBackgroundColor(Color::rgba(0, 0, 0, 0.25f));
    tintView_->setHidden(true);
    tintView_->setUserInteractionEnabled(false);
    imageView_->addSubview(tintView_);

    bookMark_ = ImageView::createWithImage(ViewEnvironment::imageNamed("icon_header_sign_3"));
    bookMark_->setHidden(true);
    bookMark_->setAccessibilityLabel("书签");
    imageView_->addSubview(bookMark_);
    // Placed only now because markRectInImageView reads the mark's own size, which comes from its
    // image.
    bookMark_->setFrame(markRectInImageView());
}

std::string PdfThumbsPageThumb::dumpText() const {
    return bookMark_ && !bookMark_->isHidden() ? "[bookmark]" : std::string();
}

// The mark sits 8 points in from the right edge and sticks out 2 points above the top. With an
// image view 180 wide and a mark 20 wide, x is 152.
Rect PdfThumbsPageThumb::markRectInImageView() const {
    const Size mark = bookMark_ ? bookMark_->frame().size : Size{};
    return {imageView_->bounds().width() - mark.width - 8, -2, mark.width, mark.height};
}

// Fits the three stacked views to the image's own size around the middle of the cell. An image of
// 170 by 240 in a 256 by 256 cell gets the frame 43, 8, 170, 240. A null image leaves the cell as
// it was, with its number showing.
void PdfThumbsPageThumb::showImage(const std::shared_ptr<const Image>& image) {
    if (!image) return;
    const Size size = image->size();
    const Point centre{std::floor(bounds().width() / 2), std::floor(bounds().height() / 2)};
    const Rect frame{centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
    textLabel_->setFrame(frame);
    imageView_->setFrame(frame);
    backView_->setFrame(frame);
    PdfThumbView::showImage(image);
    // The mark and the tint are measured from the image view, so they follow after its frame has
    // changed.
    if (bookMark_) bookMark_->setFrame(markRectInImageView());
    tintView_->setFrame(imageView_->bounds());
}

// Puts the cell back to the state build left it in, so that nothing of the former page shows under
// a new number. The image view's frame is restored before the mark and the tint, which are
// measured from it.
void PdfThumbsPageThumb::reuse() {
    PdfThumbView::reuse();
    textLabel_->setText("");
    textLabel_->setFrame(defaultRect_);
    imageView_->setFrame(defaultRect_);
    backView_->setFrame(defaultRect_);
    bookMark_->setHidden(true);
    bookMark_->setFrame(markRectInImageView());
    tintView_->setHidden(true);
    tintView_->setFrame(imageView_->bounds());
}

void PdfThumbsPageThumb::showText(const std::string& text) {
    textLabel_->setText(text);
}
void PdfThumbsPageThumb::showBookmark(bool show) {
    bookMark_->setHidden(!show);
}
void PdfThumbsPageThumb::showTouched(bool touched) {
    tintView_->setHidden(!touched);
}

// --- PdfThumbsViewController

std::shared_ptr<PdfThumbsViewController> PdfThumbsViewController::initWithPdfDocument(
    AppContext& context, const std::shared_ptr<PdfDocument>& document) {
    // The other methods use document_ without a check, so a screen is not made without one.
    if (!document) return nullptr;
    auto screen = make<PdfThumbsViewController>(context);
    screen->document_ = document;
    return screen;
}

void PdfThumbsViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#BBBBBB"));
    const float w = root->bounds().width(), h = root->bounds().height();
    // From system version 7 on the bar is 20 points taller, matching barTop, which moves the 44
    // point back button down to 20 and so ends it at 64.
    const float barHeight = Screen::main().systemVersion() >= 7 ? 64 : 44;
    const std::string title = std::filesystem::path(document_->fileName()).stem().string();
    auto self = this->self<PdfThumbsViewController>();
    mainToolbar_ = PdfThumbsMainToolbar::initWithFrame({0, 0, w, barHeight}, title);
    mainToolbar_->setDelegate(self);
    mainToolbar_->setAccessibilityLabel("工具栏");

    const bool pad = PdfToolbarView::isPad();
    // On tablets the grid starts below the bar. Elsewhere it fills the screen and the insets push
    // its first row down by the bar's height, so the thumbs can scroll beneath the bar.
    theThumbsView_ = PdfThumbsView::create(pad ? Rect{0, barHeight, w, h - barHeight} : Rect{0, 0, w, h});
    if (!pad) {
        theThumbsView_->setContentInset({barHeight, 0, 0, 0});
        theThumbsView_->setScrollIndicatorInsets({barHeight, 0, 0, 0});
    }
    theThumbsView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    theThumbsView_->setAccessibilityLabel("页面缩略图");
    theThumbsView_->setDelegate(self);
    theThumbsView_->setThumbSize(pad ? Size{256, 256} : Size{160, 160});
    // The grid goes in first so that the bar lies above it.
    root->addSubview(theThumbsView_);
    root->addSubview(mainToolbar_);
}

void PdfThumbsViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    // Reloads on each appearance, so bookmarks and the current page are read afresh. Page 5
    // centres the grid on index 4.
    theThumbsView_->reloadThumbsCenterOnIndex(document_->pageNumber() - 1);
}

int PdfThumbsViewController::numberOfThumbsInThumbsView(PdfThumbsView&) {
    return document_->pageCount();
}

std::shared_ptr<PdfThumbView> PdfThumbsViewController::thumbCellWithFrame(PdfThumbsView&, const Rect& frame) {
    return PdfThumbsPageThumb::initWithFrame(frame);
}

void PdfThumbsViewController::updateThumbCell(PdfThumbsView&, const std::shared_ptr<PdfThumbView>& cell, int index) {
    auto thumb = std::dynamic_pointer_cast<PdfThumbsPageThumb>(cell);
    if (!thumb) return;
    const int page = index + 1;
    thumb->showText(std::to_string(page));
    thumb->showBookmark(document_->bookmarks().count(page) != 0);
    // The request carries the cell itself along with the page, and limits the image to the cell's
    // inset size.
    auto request = PdfThumbRequest::make(thumb, document_->fileURL(), document_->password(), document_->guid(), page,
                                         thumb->maximumContentSize());
    if (auto image = PdfThumbCache::shared().thumbRequest(request, false)) thumb->showImage(image);
}

// Only the bookmark is brought up to date; the number and the image stay, so toggling a mark asks
// for no new thumbnail.
void PdfThumbsViewController::refreshThumbCell(PdfThumbsView&, const std::shared_ptr<PdfThumbView>& cell, int index) {
    if (auto thumb = std::dynamic_pointer_cast<PdfThumbsPageThumb>(cell))
        thumb->showBookmark(document_->bookmarks().count(index + 1) != 0);
}

void PdfThumbsViewController::didSelectThumbWithIndex(PdfThumbsView&, int index) {
    // The delegate may drop its last reference to this screen while closing it; keep holds the
    // screen until the method returns. The page is sent before the request to close.
    auto keep = self();
    if (auto delegate = delegate_.lock()) {
        delegate->thumbsViewControllerGotoPage(*this, index + 1);
        delegate->dismissPdfThumbsViewController(*this);
    }
}

void PdfThumbsViewController::didPressThumbWithIndex(PdfThumbsView& view, int index) {
    const int page = index + 1;
    // A reference to the document's own set, so the change lands in the document. It is made
    // before the cell is refreshed, since refreshThumbCell reads the set again.
    auto& marks = document_->bookmarks();
    if (marks.count(page))
        marks.erase(page);
    else
        marks.insert(page);
    view.refreshThumbWithIndex(index);
}

void PdfThumbsViewController::tappedInToolbarDoneButton(PdfThumbsMainToolbar&, Button&) {
    // Holds the screen while the delegate closes it, as in didSelectThumbWithIndex.
    auto keep = self();
    if (auto delegate = delegate_.lock()) delegate->dismissPdfThumbsViewController(*this);
}

}  // namespace paperlark
