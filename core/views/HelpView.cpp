/*
 * Lays three help pages side by side in a paging scroll view: two pictures, then a button that
 * closes the overlay. build() makes the scroll view and the page control, and resetView() fills
 * them and can run again on what is there. Scrolling and the page control update each other
 * through the scroll delegate and pageChanged(). A tap on the button and a drag past the last page
 * both lead to fadeOut(), whose completion takes the overlay off its parent.
 */
#include "core/views/HelpView.h"

#include "core/views/ViewColors.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<HelpView> HelpView::initWithFrame(const Rect& frame) {
    auto view = std::shared_ptr<HelpView>(new HelpView(frame));
    // build() hands out shared and weak pointers to the view, so it runs once a shared_ptr owns
    // the object and not from the constructor.
    view->build();
    return view;
}

void HelpView::build() {
    Rect b = bounds();
    scrollView_ = ScrollView::create(b);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(std::static_pointer_cast<HelpView>(sharedView()));
    pageControl_ = PageControl::create({141, b.height() - 30, 38, 36});
    pageControl_->setAccessibilityLabel("帮助页码");
    std::weak_ptr<HelpView> weakSelf = std::static_pointer_cast<HelpView>(sharedView());
    pageControl_->addAction(weakSelf, &HelpView::pageChanged);
    // Needs both scrollView_ and pageControl_, so it comes after they are made.
    resetView();
    addSubview(scrollView_);
    addSubview(pageControl_);
    setBackgroundColor(viewcolors::listBackground());
}

void HelpView::resetView() {
    Size page = scrollView_->bounds().size;
    std::vector<std::shared_ptr<ImageView>> pictures;
    std::shared_ptr<Button> button;
    std::vector<std::shared_ptr<View>> extra;
    // Sorts what the scroll view holds: the first button and the first two pictures are kept for
    // reuse, the rest is set aside. Removal waits until the loop is over, so the list does not
    // change while it is walked.
    for (auto& view : scrollView_->subviews()) {
        if (auto b = std::dynamic_pointer_cast<Button>(view); b && !button)
            button = b;
        else if (auto p = std::dynamic_pointer_cast<ImageView>(view); p && pictures.size() < 2)
            pictures.push_back(p);
        else
            extra.push_back(view);
    }
    for (auto& view : extra) view->removeFromSuperview();
    auto frameOf = [&](int index) {
        // One page width per index, centred in height. On a 320 by 480 page the button (index 2)
        // gets x = 640 and y = (480 - 415) / 2 = 32.5; a page lower than kPageHeight gives a
        // negative y.
        return Rect{page.width * float(index), (page.height - kPageHeight) / 2, page.width, kPageHeight};
    };
    const char* names[] = {"help-a-1.png", "help-a-2.png"};
    for (int i = 0; i < 2; ++i) {
        if (std::size_t(i) >= pictures.size()) {
            pictures.push_back(ImageView::create());
            scrollView_->addSubview(pictures.back());
        }
        pictures[std::size_t(i)]->setFrame(frameOf(i));
        pictures[std::size_t(i)]->setImage(ViewEnvironment::imageNamed(names[i]));
    }
    if (!button) {
        button = Button::buttonWithType(ButtonType::Custom);
        // The overlay owns the scroll view, which owns the button, which owns this handler. Strong
        // pointers here would close that ring and keep them all alive.
        std::weak_ptr<HelpView> weakSelf = std::static_pointer_cast<HelpView>(sharedView());
        std::weak_ptr<Button> weakButton = button;
        button->addHandler(
            weakSelf,
            [weakSelf, weakButton](Control&) {
                if (auto self = weakSelf.lock()) self->overAction(weakButton.lock());
            },
            TouchUpInside);
        scrollView_->addSubview(button);
    }
    button->setFrame(frameOf(2));
    button->setBackgroundImage(ViewEnvironment::imageNamed("help-b-3.png"), StateNormal);
    scrollView_->setContentSize({page.width * 3, page.height});
    pageControl_->setHidden(true);
    pageControl_->setBackgroundColor(Color::clear());
    pageControl_->setNumberOfPages(3);
    pageControl_->setCurrentPage(0);
}

void HelpView::show() {
    // Without a key window nothing is shown.
    if (auto window = Application::shared().keyWindow()) window->addSubview(sharedView());
}

void HelpView::scrollViewDidScroll(ScrollView& scrollView) {
    float width = scrollView.bounds().width();
    // Truncates, so the page changes when the next one has fully arrived: at width 320, an offset
    // of 480 is still page 1 and 640 is page 2. The width test avoids a division by zero before
    // layout.
    if (width > 0) pageControl_->setCurrentPage(int(scrollView.contentOffset().x / width));
}

void HelpView::pageChanged() {
    float width = scrollView_->bounds().width();
    scrollView_->setContentOffset({float(pageControl_->currentPage()) * width, 0}, true);
}

void HelpView::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    float width = scrollView.bounds().width();
    const auto& pages = scrollView.subviews();
    // Strictly more than 2: resting on the last page (640 / 320 = 2) does nothing, while letting
    // go at 650 closes the overlay. pages[2] is the button, because resetView() adds the two
    // pictures before it.
    if (width > 0 && scrollView.contentOffset().x / width > 2 && pages.size() > 2) fadeOut(pages[2]);
}

void HelpView::overAction(const std::shared_ptr<View>& sender) {
    if (sender) fadeOut(sender);
}

// Fades just the view passed in, over half a second, and then removes the whole overlay. The
// completion holds the overlay weakly, as it may be gone by then.
void HelpView::fadeOut(const std::shared_ptr<View>& view) {
    std::weak_ptr<HelpView> weakSelf = std::static_pointer_cast<HelpView>(sharedView());
    Animation::animate(
        0.5, 0, AnimationCurve::EaseInOut, [&] { view->setAlpha(0); },
        [weakSelf](bool) {
            if (auto self = weakSelf.lock()) self->stopImage();
        });
}

void HelpView::stopImage() {
    removeFromSuperview();
}

}  // namespace paperlark
