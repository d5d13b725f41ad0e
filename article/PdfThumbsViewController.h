/*
 * Declares the page grid screen together with its cell, its top bar and the two delegate
 * interfaces that join them. Control runs upwards: the bar tells the screen about its back button,
 * and the screen tells its own delegate which page was chosen and when to close. Ownership runs
 * the other way, with shared pointers to the parts and weak ones to the delegates, so no cycle
 * arises.
 */
#pragma once

#include <memory>

#include "article/PdfToolbarView.h"
#include "core/screens/ScreenBase.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfThumbsView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace paperlark {

// Named ahead because the delegate interfaces below take these classes by reference.
class PdfThumbsViewController;
class PdfThumbsMainToolbar;

// Implemented by whoever presents the screen. Choosing a page calls both methods, the page first;
// the back button calls only the second.
class PdfThumbsViewControllerDelegate {
public:
    virtual ~PdfThumbsViewControllerDelegate() = default;
    // The page counts from 1: the thumb at index 0 arrives as page 1.
    virtual void thumbsViewControllerGotoPage(PdfThumbsViewController& viewController, int page) = 0;
    virtual void dismissPdfThumbsViewController(PdfThumbsViewController& viewController) = 0;
};

class PdfThumbsMainToolbarDelegate {
public:
    virtual ~PdfThumbsMainToolbarDelegate() = default;
    virtual void tappedInToolbarDoneButton(PdfThumbsMainToolbar& toolbar, platform::Button& button) = 0;
};

// The thumbnails screen's top bar: a back button, and the title on tablets.
class PdfThumbsMainToolbar : public PdfToolbarView {
public:
    // The title is dropped on devices that are not tablets.
    static std::shared_ptr<PdfThumbsMainToolbar> initWithFrame(const platform::Rect& frame, const std::string& title);
    std::string className() const override { return "PdfThumbsMainToolbar"; }
    void setDelegate(std::weak_ptr<PdfThumbsMainToolbarDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    using PdfToolbarView::PdfToolbarView;
    std::weak_ptr<PdfThumbsMainToolbarDelegate> delegate_;
    std::shared_ptr<platform::Button> doneButton_;
};

// One cell of the grid: the page number on a white card until the thumbnail covers it, a bookmark
// mark, and a shade while touched.
class PdfThumbsPageThumb : public platform::PdfThumbView {
public:
    static std::shared_ptr<PdfThumbsPageThumb> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "PdfThumbsPageThumb"; }
    // Gives "[bookmark]" while the mark is visible and an empty string otherwise.
    std::string dumpText() const override;

    // Resizes the card and its label to the image as well, so a later reuse() has to restore them.
    void showImage(const std::shared_ptr<const platform::Image>& image) override;
    void reuse() override;
    void showText(const std::string& text);
    void showBookmark(bool show);
    void showTouched(bool touched) override;
    // The cell's size less 8 points on each side, fixed when the cell is built: 160 by 160 gives
    // 144 by 144.
    platform::Size maximumContentSize() const { return maximumSize_; }
    // In the image view's coordinates, and dependent on its current width, so it has to be asked
    // again after each change of that view's frame.
    platform::Rect markRectInImageView() const;

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    platform::Rect defaultRect() const { return defaultRect_; }

private:
    using PdfThumbView::PdfThumbView;
    void build();

    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::View> backView_;
    std::shared_ptr<platform::View> tintView_;
    std::shared_ptr<platform::ImageView> bookMark_;
    // The frame of the card, the label and the image view while no image is shown.
    platform::Rect defaultRect_;
    platform::Size maximumSize_;
};

// A full-screen grid of the document's pages: a tap shows that page in the viewer and closes the
// screen; a press and hold bookmarks the page or removes its bookmark.
class PdfThumbsViewController : public ScreenBase,
                                public platform::PdfThumbsViewDelegate,
                                public PdfThumbsMainToolbarDelegate {
public:
    // Returns null when there is no document; a screen made here has one for life.
    static std::shared_ptr<PdfThumbsViewController> initWithPdfDocument(
        AppContext& context, const std::shared_ptr<platform::PdfDocument>& document);
    PAPERLARK_SCREEN(PdfThumbsViewController)

    void setDelegate(std::weak_ptr<PdfThumbsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    // Full screen: no status bar while it is on top, dark text when it shows.
    bool prefersStatusBarHidden() const override { return true; }
    std::optional<platform::StatusBarStyle> preferredStatusBarStyle() const override {
        return platform::StatusBarStyle::Default;
    }
    void viewWillAppear(bool animated) override;

    int numberOfThumbsInThumbsView(platform::PdfThumbsView& view) override;
    std::shared_ptr<platform::PdfThumbView> thumbCellWithFrame(platform::PdfThumbsView& view,
                                                               const platform::Rect& frame) override;
    // Fills a cell completely for its index: number, bookmark and, if at hand, the image.
    void updateThumbCell(platform::PdfThumbsView& view, const std::shared_ptr<platform::PdfThumbView>& cell,
                         int index) override;
    // Touches the bookmark alone.
    void refreshThumbCell(platform::PdfThumbsView& view, const std::shared_ptr<platform::PdfThumbView>& cell,
                          int index) override;
    void didSelectThumbWithIndex(platform::PdfThumbsView& view, int index) override;
    void didPressThumbWithIndex(platform::PdfThumbsView& view, int index) override;
    void tappedInToolbarDoneButton(PdfThumbsMainToolbar& toolbar, platform::Button& button) override;

protected:
    explicit PdfThumbsViewController(AppContext& context) : ScreenBase(context) {}

private:
    // Weak, as the presenter may own this screen.
    std::weak_ptr<PdfThumbsViewControllerDelegate> delegate_;
    std::shared_ptr<platform::PdfDocument> document_;
    // The bar and the grid are made in viewDidLoad and are null before it.
    std::shared_ptr<PdfThumbsMainToolbar> mainToolbar_;
    std::shared_ptr<platform::PdfThumbsView> theThumbsView_;
};

}  // namespace paperlark
