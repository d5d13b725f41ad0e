/*
 * Shows a document in a paging scroller that holds at most three page views, however long the
 * document is. Every change of page ends in showDocumentPage, which moves this window of views,
 * the scroll offset, the document's page number and the page bar together. An edge tap only starts
 * an animated scroll; scrollViewDidSettle then finds the page that came to rest and passes it on.
 * Taps are sorted by place into links, bars, zoom and page turns. The reading state is saved on
 * leaving and when the application resigns or ends.
 */
#include "article/PdfViewController.h"

#include <algorithm>

#include "core/screens/WebAddress.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <chrono>
#include <fstream>

namespace paperlark {

using namespace platform;

namespace {

double nowSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The file's bytes, read only when it is below the mail limit (and no larger than it said it was).
std::optional<std::string> readForMail(const std::string& path, std::uint64_t limit) {
    auto size = Sandbox::fileSize(path);
    // The limit itself is already too large, which agrees with canMail: 15,728,640 bytes are
    // refused by both.
    if (!size || *size >= limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(*size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that turned out shorter than reported is refused; otherwise the attachment would end
    // in the zero bytes the buffer was filled with. Bytes added since the size was taken are not
    // read.
    if (static_cast<std::uint64_t>(in.gcount()) != *size) return std::nullopt;
    return bytes;
}

}  // namespace

std::shared_ptr<PdfViewController> PdfViewController::initWithPdfDocument(
    AppContext& context, const std::shared_ptr<PdfDocument>& document) {
    // The rest of the class uses document_ without checking it.
    if (!document) return nullptr;
    auto viewer = make<PdfViewController>(context);
    std::weak_ptr<PdfViewController> weak = viewer;
    auto center = NotificationCenter::defaultCenter();
    for (const char* name : {Application::kWillTerminateNotification, Application::kWillResignActiveNotification}) {
        // The observer is registered with a weak owner and captures the same weak pointer, so the
        // notification centre does not keep a closed viewer alive.
        center->addObserver(weak, name, [weak](const Notification&) {
            if (auto self = weak.lock()) self->applicationWill();
        });
    }
    document->updateProperties();
    viewer->document_ = document;
    PdfThumbCache::touchThumbCacheWithGUID(document->guid());
    return viewer;
}

PdfViewController::~PdfViewController() {
    // Observers are held by owner; a dead owner is skipped and forgotten.
}

void PdfViewController::applicationWill() {
    document_->saveReaderDocument();
}

void PdfViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#BBBBBB"));
    if (Screen::main().systemVersion() >= 7) Application::shared().setStatusBarStyle(StatusBarStyle::Default);

    theScrollView_ = ScrollView::create(root->bounds());
    theScrollView_->setPagingEnabled(true);
    theScrollView_->setAccessibilityLabel("文档页面");
    theScrollView_->setShowsHorizontalScrollIndicator(false);
    theScrollView_->setShowsVerticalScrollIndicator(false);
    theScrollView_->setScrollsToTop(false);
    theScrollView_->setBackgroundColor(Color::clear());
    theScrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The page views are laid out by hand in slots one screen wide, so the scroller must not
    // stretch them itself; updateScrollViewContentViews does it after a change of size.
    theScrollView_->setAutoresizesSubviews(false);
    theScrollView_->setDelegate(self<PdfViewController>());
    // Added before the two bars so that they lie above the pages.
    root->addSubview(theScrollView_);

    const float w = root->bounds().width(), h = root->bounds().height();
    const float barHeight = Screen::main().systemVersion() >= 7 ? 64 : 44;
    mainToolbar_ = PdfMainToolbar::initWithFrame({0, 0, w, barHeight}, document_);
    mainToolbar_->setDelegate(self<PdfViewController>());
    mainToolbar_->setAccessibilityLabel("工具栏");
    root->addSubview(mainToolbar_);
    mainPagebar_ = PdfMainPagebar::initWithFrame({0, h - 48, w, 48}, document_);
    mainPagebar_->setDelegate(self<PdfViewController>());
    mainPagebar_->setAccessibilityLabel("页码栏");
    root->addSubview(mainPagebar_);

    std::weak_ptr<PdfViewController> weak = self<PdfViewController>();
    auto delegate = self<PdfViewController>();
    // Gives the tap in the coordinates of the root view, which innerArea and the edge tests use.
    // The origin returned for a dead viewer is never acted on, since the handlers lock the pointer
    // again.
    auto tapPoint = [weak](GestureRecognizer& r) {
        auto self = weak.lock();
        return self ? r.locationInView(self->view()) : Point{};
    };
    auto doubleOne = TapGestureRecognizer::create(weak, [weak, tapPoint](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        if (auto self = weak.lock()) self->handleDoubleTap(tapPoint(r), 1);
    });
    doubleOne->setNumberOfTapsRequired(2);
    doubleOne->setDelegate(delegate);
    auto doubleTwo = TapGestureRecognizer::create(weak, [weak, tapPoint](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        if (auto self = weak.lock()) self->handleDoubleTap(tapPoint(r), 2);
    });
    doubleTwo->setNumberOfTapsRequired(2);
    // Two taps with two fingers; this recognizer zooms out where doubleOne zooms in.
    doubleTwo->setNumberOfTouchesRequired(2);
    doubleTwo->setDelegate(delegate);
    auto single = TapGestureRecognizer::create(weak, [weak, tapPoint](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        if (auto self = weak.lock()) self->handleSingleTap(tapPoint(r));
    });
    // A single tap has to wait until a double tap is ruled out; otherwise the first half of a
    // double tap would already follow a link, show the bars or turn the page.
    single->requireGestureRecognizerToFail(doubleOne);
    single->setDelegate(delegate);
    root->addGestureRecognizer(single);
    root->addGestureRecognizer(doubleOne);
    root->addGestureRecognizer(doubleTwo);

    // Gives handleSingleTap a time to measure from before the bars have been hidden for the first
    // time.
    lastHideTime_ = RunLoop::main().now();
}

// Climbs from the touched view towards the root. A page view, or anything in it, has the scroller
// among its ancestors and passes; a touch whose view has gone is refused.
bool PdfViewController::shouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
    // Only touches on the page area; the bars keep theirs.
    for (auto v = touch.view.lock(); v; v = v->superview())
        if (dynamic_cast<ScrollView*>(v.get())) return true;
    return false;
}

void PdfViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    const Size size = view()->bounds().size;
    // If the screen was turned while another one covered it, the slots still have the old width.
    // The size noted in viewDidDisappear shows this: left at 320 by 480 and found at 480 by 320,
    // the pages are laid out again.
    if (lastAppearSize_ != Size{} && lastAppearSize_ != size) {
        updateScrollViewContentViews();
        lastAppearSize_ = {};
    }
}

void PdfViewController::viewDidAppear(bool) {
    // The content size is empty only until showDocument has run, so coming back from another
    // screen neither reloads the pages nor loses the place.
    if (theScrollView_->contentSize() == Size{}) {
        std::weak_ptr<PdfViewController> weak = self<PdfViewController>();
        RunLoop::main().schedule(0.02, [weak] {
            if (auto self = weak.lock()) self->showDocument();
        });
    }
}

void PdfViewController::viewDidDisappear(bool) {
    lastAppearSize_ = view()->bounds().size;
}

void PdfViewController::viewWillLayoutSubviews() {
    // A rotation: the views follow the new width once the document is shown.
    const Size size = view()->bounds().size;
    // The first pass only records a size. Until showDocument sets isVisible_ there are no page
    // views to move.
    if (isVisible_ && laidOutSize_ != Size{} && size != laidOutSize_) {
        updateScrollViewContentViews();
        lastAppearSize_ = {};
    }
    laidOutSize_ = size;
}

void PdfViewController::showDocument() {
    // The content must have its width before showDocumentPage scrolls within it.
    updateScrollViewContentSize();
    showDocumentPage(document_->pageNumber());
    document_->setLastOpen(nowSince1970());
    isVisible_ = true;
    laidOutSize_ = view()->bounds().size;
}

void PdfViewController::updateScrollViewContentSize() {
    // A document of 10 pages on a scroller 320 wide gets a content width of 960; one of 2 pages
    // gets 640.
    const int count = std::min(document_->pageCount(), 3);
    const Size size = theScrollView_->bounds().size;
    theScrollView_->setContentSize({size.width * static_cast<float>(count), size.height});
}

// Brings a page on screen by moving the window of views around it. Views that stay in the window
// are reused, missing ones are created, and those outside are removed.
void PdfViewController::showDocumentPage(int page) {
    const int pages = document_->pageCount();
    // Asking for the page already shown does nothing, so its zoom survives; numbers outside the
    // document are ignored.
    if (page == currentPage_ || page < 1 || page > pages) return;
    int first = 1, last = pages;
    // The page sits in the middle of the window except at the document's ends. Of 10 pages, page 5
    // gives 4 to 6, page 1 gives 1 to 3 and page 10 gives 8 to 10. With three pages or fewer the
    // window is the whole document.
    if (pages > 3) {
        if (page == 1)
            first = 1, last = 3;
        else if (page == pages)
            first = pages - 2, last = pages;
        else
            first = page - 1, last = page + 1;
    }
    const Size size = theScrollView_->bounds().size;
    Rect slot{0, 0, size.width, size.height};
    std::vector<int> created;
    for (int number = first; number <= last; ++number) {
        auto it = contentViews_.find(number);
        if (it != contentViews_.end()) {
            // A kept view usually changes its slot, and it loses its zoom so that the page appears
            // whole.
            it->second->setFrame(slot);
            it->second->zoomReset();
        } else if (auto content = PdfContentView::create(slot, document_->fileURL(), number, document_->password())) {
            content->setMessage(self<PdfViewController>());
            theScrollView_->addSubview(content);
            contentViews_[number] = content;
            created.push_back(number);
        }
        // The slot moves on even if no view could be created, so the later pages keep their
        // places.
        slot.origin.x += size.width;
    }
    for (auto it = contentViews_.begin(); it != contentViews_.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            // erase returns the next valid iterator; stepping the erased one would be undefined.
            it = contentViews_.erase(it);
        } else {
            ++it;
        }
    }
    // The offset follows from the page's slot: with a width of 320 the last of 10 pages lies at
    // 640, the first at 0 and any other at 320.
    float x = 0;
    if (pages < 3)
        x = page == 2 ? size.width : 0;
    else
        x = page == pages ? size.width * 2 : page == 1 ? 0 : size.width;
    // Must not be animated. After a swipe from page 5 to page 6 the window moves from 4 to 6 to 5
    // to 7, so page 6 changes from the third slot to the second and the offset from 640 to 320;
    // done at once, the page seems to stand still.
    if (theScrollView_->contentOffset() != Point{x, 0}) theScrollView_->setContentOffset({x, 0}, false);
    if (document_->pageNumber() != page) document_->setPageNumber(page);

    // The shown page's preview first, then the neighbours'.
    auto preview = [&](int number) {
        contentViews_[number]->showPageThumb(document_->fileURL(), number, document_->password(), document_->guid());
    };
    // Only views made in this call need a preview. With 4, 5 and 6 new and page 5 shown, the order
    // is 5, 6, 4.
    if (std::find(created.begin(), created.end(), page) != created.end()) preview(page);
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (*it != page) preview(*it);

    mainPagebar_->updatePagebar();
    currentPage_ = page;
}

// Fits the existing views to a new scroller size without changing the page or its zoom. With pages
// 4 to 6 loaded and page 5 shown, a new width of 480 puts them at 0, 480 and 960 and the offset at
// 480. Slots are handed out in the map's order, which has to be ascending by page.
void PdfViewController::updateScrollViewContentViews() {
    updateScrollViewContentSize();
    const Size size = theScrollView_->bounds().size;
    Rect slot{0, 0, size.width, size.height};
    Point offset{};
    for (auto& [number, content] : contentViews_) {
        content->setFrame(slot);
        if (number == document_->pageNumber()) offset = slot.origin;
        slot.origin.x += size.width;
    }
    if (theScrollView_->contentOffset() != offset) theScrollView_->setContentOffset(offset, false);
}

void PdfViewController::scrollViewDidSettle(ScrollView& scrollView) {
    // However the pages were moved (a finger, a fling, the wheel, the keys, an edge tap's animated
    // turn), the page view where they came to rest names the page.
    scrollView.setTag(0);
    const float x = scrollView.contentOffset().x;
    for (auto& [number, content] : contentViews_) {
        // An exact match is wanted: a rest between two slots names no page and changes nothing.
        if (content->frame().x() == x) {
            // showDocumentPage may add and erase entries of the map this loop runs over, so the
            // loop has to end right after it.
            if (number != 0) showDocumentPage(number);
            return;
        }
    }
}

bool PdfViewController::scrollViewShowsEndPage(ScrollView&, bool last) {
    // The scroller holds three pages at most: the document's ends lie beyond its own.
    showDocumentPage(last ? document_->pageCount() : 1);
    return true;
}

// Starts an animated turn and leaves the page number alone until the scroller settles. The tag
// holds the target page meanwhile, and a tag other than 0 blocks a further turn, so quick taps
// cannot add up. On page 5 at offset 320, with a width of 320, the tag becomes 6 and the target
// offset 640.
void PdfViewController::incrementPageNumber() {
    if (theScrollView_->tag() != 0) return;
    const int pages = document_->pageCount(), page = document_->pageNumber();
    if (pages <= 1 || page >= pages) return;
    Point offset = theScrollView_->contentOffset();
    offset.x += theScrollView_->bounds().width();
    theScrollView_->setTag(page + 1);
    theScrollView_->setContentOffset(offset, true);
}

void PdfViewController::decrementPageNumber() {
    if (theScrollView_->tag() != 0) return;
    const int pages = document_->pageCount(), page = document_->pageNumber();
    // Stopping at page 1 also keeps the tag below from becoming 0, which would mean that no turn
    // is under way.
    if (pages <= 1 || page <= 1) return;
    Point offset = theScrollView_->contentOffset();
    offset.x -= theScrollView_->bounds().width();
    theScrollView_->setTag(page - 1);
    theScrollView_->setContentOffset(offset, true);
}

// The view without a strip of kTapAreaSize at the left and right, and with allSides also at the
// top and bottom. The view must be loaded, as its pointer is used unchecked.
Rect PdfViewController::innerArea(bool allSides) const {
    Rect area = viewIfLoaded()->bounds();
    area.origin.x += kTapAreaSize;
    area.size.width -= 2 * kTapAreaSize;
    if (allSides) {
        area.origin.y += kTapAreaSize;
        area.size.height -= 2 * kTapAreaSize;
    }
    return area;
}

// In the middle a link comes first and the bars second; in the side strips the tap turns the page.
// The strips run the full height, and a link under them is not followed.
void PdfViewController::handleSingleTap(Point point) {
    auto keep = self();
    const Rect bounds = view()->bounds();
    if (innerArea(false).contains(point)) {
        auto it = contentViews_.find(document_->pageNumber());
        if (it != contentViews_.end()) {
            const Point inPage = it->second->convertPointFromView(point, view());
            const PdfLinkTarget target = it->second->processSingleTap(inPage);
            if (target.kind == PdfLinkTarget::Kind::Address) {
                // A link of the file is outside text: only web addresses leave the application, as
                // everywhere else (no mail, telephone or file address opens unasked).
                WebAddress::openOutside(target.address);
                return;
            }
            if (target.kind == PdfLinkTarget::Kind::Page) {
                // A link within the document jumps straight to its page, without the animated
                // scroll of an edge tap, since the target may be outside the loaded window.
                showDocumentPage(target.page);
                return;
            }
        }
        // The touch that begins a tap may itself hide the bars in contentViewTouchesBegan. Without
        // this wait the end of the same tap would bring them straight back.
        if (RunLoop::main().now() - lastHideTime_ > kShowBarsAfter &&
            (mainToolbar_->isHidden() || mainPagebar_->isHidden()))
            showBars();
        return;
    }
    if (point.x >= bounds.maxX() - kTapAreaSize)
        incrementPageNumber();
    else if (point.x < bounds.minX() + kTapAreaSize)
        decrementPageNumber();
}

void PdfViewController::handleDoubleTap(Point point, int fingers) {
    const Rect bounds = view()->bounds();
    // Here the top and bottom strips are left out too: a double tap there does nothing unless it
    // is also in a side strip.
    if (innerArea(true).contains(point)) {
        auto it = contentViews_.find(document_->pageNumber());
        if (it == contentViews_.end()) return;
        // The page point under the finger stays under it.
        const Point inPage = it->second->convertPointFromView(point, view());
        // One finger zooms a whole page in; on a zoomed page (where no second finger is at hand, as
        // with a mouse) it goes back to the whole page rather than further into the paper.
        if (fingers == 1 && it->second->zoomScale() > it->second->minimumZoomScale() + 0.001f)
            it->second->zoomReset();
        else if (fingers == 1)
            it->second->zoomIncrementAtPoint(inPage);
        else
            it->second->zoomDecrementAtPoint(inPage);
        return;
    }
    // A double tap at the side turns one page, because the single tap recognizer has failed by
    // then.
    if (point.x >= bounds.maxX() - kTapAreaSize)
        incrementPageNumber();
    else if (point.x < bounds.minX() + kTapAreaSize)
        decrementPageNumber();
}

void PdfViewController::contentViewTouchesBegan(PdfContentView& contentView, const TouchSet& touches) {
    if (mainToolbar_->isHidden() && mainPagebar_->isHidden()) return;
    // Several fingers mean a zoom or the like, so the bars go wherever the touch is.
    if (touches.size() > 1) return hideBars();
    Rect area = contentView.bounds();
    // A single finger hides the bars only in the inner part of the page; at the edge, where a tap
    // turns the page, they stay.
    area = {area.x() + kTapAreaSize, area.y() + kTapAreaSize, area.width() - 2 * kTapAreaSize,
            area.height() - 2 * kTapAreaSize};
    if (!touches.empty() && area.contains(touches.front()->locationInView(contentView.sharedView()))) hideBars();
}

void PdfViewController::hideBars() {
    mainToolbar_->hideToolbar();
    mainPagebar_->hidePagebar();
    // Read by handleSingleTap to tell a fresh tap from the one that hid the bars.
    lastHideTime_ = RunLoop::main().now();
}

void PdfViewController::showBars() {
    mainToolbar_->showToolbar();
    mainPagebar_->showPagebar();
}

void PdfViewController::pagebarGotoPage(PdfMainPagebar&, int page) {
    showDocumentPage(page);
}

// Presses the back button in code, so this way out saves and cleans up exactly as a tap does. It
// returns false while the toolbar has not been made.
bool PdfViewController::accessibilityPerformEscape() {
    auto back = mainToolbar_ ? mainToolbar_->doneButton() : nullptr;
    if (!back) return false;
    back->sendActionsForControlEvents(TouchUpInside);
    return true;
}

void PdfViewController::tappedInToolbarDoneButton(PdfMainToolbar&, Button&) {
    // Closing may release the last reference to the viewer; keep holds it to the end of the
    // method.
    auto keep = self();
    document_->saveReaderDocument();
    // Queued thumbnail work for this document is cancelled before the cache is emptied, as it
    // could otherwise fill the cache again. The cache is shared, and all of its objects go.
    PdfThumbQueue::shared().cancelOperationsWithGUID(document_->guid());
    PdfThumbCache::shared().removeAllObjects();
    if (auto delegate = delegate_.lock()) delegate->dismissPdfViewController(*this);
}

std::string PdfViewController::mailBody() {
    const std::vector<std::string> lines = {
        "您好，",
        "PDF 全文已经添加至邮件附件中，发送该邮件至您的邮箱即可查阅。",
        "",
        "Paperlark 为医务工作者提供三款应用：",
        "Paperlark 文献：每日精选医学期刊文献，摘要中英对照，全文随时下载；",
        "Paperlark 用药：常用药品说明书与用药参考，随手可查；",
        "Paperlark 指南：各科临床诊疗指南汇编，及时更新；",
        "",
        Settings::shared().host("downloadPageHost"),
    };
    std::string body;
    // The line break goes before each line but the first, so the body does not end in one; the
    // empty entries become blank lines.
    for (std::size_t i = 0; i < lines.size(); ++i) body += (i ? "\n" : "") + lines[i];
    return body;
}

void PdfViewController::tappedInToolbarEmailButton(PdfMainToolbar&, Button&) {
    // The button exists only if both tests passed when the bar was built, but the mail account or
    // the file may have changed since, so they are made again.
    if (!MailComposeViewController::canSendMail()) return;
    if (!PdfMainToolbar::canMail(*document_)) return;
    // The size is checked once more on the file itself, and the whole file is held in memory for
    // the attachment. If it cannot be read in full, no composer opens.
    auto bytes = readForMail(document_->fileURL(), 15ull << 20);
    if (!bytes) return;
    mailer_ = MailComposeViewController::create();
    mailer_->addAttachmentData(*bytes, "application/pdf", document_->fileName());
    mailer_->setSubject(formatPlaceholders(kMailSubject, {cycTitle_}));
    mailer_->setMessageBody(mailBody(), false);
    mailer_->setMailComposeDelegate(self<PdfViewController>());
    mailer_->setModalTransitionStyle(ModalTransitionStyle::CoverVertical);
    mailer_->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presentViewController(mailer_, true);
}

void PdfViewController::mailComposeControllerDidFinish(MailComposeViewController&, MailComposeResult) {
    // The same for each result, whether the mail was sent or not: the composer is closed first and
    // then released.
    dismissViewController(true);
    mailer_.reset();
}

}  // namespace paperlark
