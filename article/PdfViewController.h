#pragma once

#include <map>
#include <memory>
#include <string>

#include "article/PdfMainPagebar.h"
#include "article/PdfMainToolbar.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

class PdfViewController;

class PdfViewControllerDelegate {
public:
    virtual ~PdfViewControllerDelegate() = default;
    virtual void dismissPdfViewController(PdfViewController& viewController) = 0;
};

// The full-screen reader of a downloaded full text: pages side by side in a paged scroller (the
// shown page and its neighbours only), the top bar with back and mail, the page bar at the bottom;
// taps at the edges turn the page, a tap in the middle follows a link or brings the bars back, a
// double tap zooms.
class PdfViewController : public ScreenBase,
                          public platform::ScrollViewDelegate,
                          public platform::GestureRecognizerDelegate,
                          public platform::PdfContentViewDelegate,
                          public PdfMainToolbarDelegate,
                          public PdfMainPagebarDelegate,
                          public platform::MailComposeDelegate {
public:
    static constexpr float kTapAreaSize = 48;
    static constexpr double kShowBarsAfter = 0.75;
    static constexpr const char* kMailSubject = "『Paperlark PDF 全文』 %@";

    // Null without a document.
    static std::shared_ptr<PdfViewController> initWithPdfDocument(
        AppContext& context, const std::shared_ptr<platform::PdfDocument>& document);
    ~PdfViewController() override;
    PAPERLARK_SCREEN(PdfViewController)

    void setDelegate(std::weak_ptr<PdfViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& cycTitle() const { return cycTitle_; }
    void setCycTitle(const std::string& title) { cycTitle_ = title; }

    const std::shared_ptr<platform::PdfDocument>& document() const { return document_; }
    int currentPage() const { return currentPage_; }
    bool isVisible() const { return isVisible_; }

    void showDocumentPage(int page);
    void incrementPageNumber();
    void decrementPageNumber();
    // A tap at a point of the view, as the recognisers report it.
    void handleSingleTap(platform::Point point);
    void handleDoubleTap(platform::Point point, int fingers);
    // The view changed size (rotation): every page view takes the new width, the page stays in view.
    void updateScrollViewContentViews();
    // The whole mail body; its last line is the download-page address.
    static std::string mailBody();

    // Delegates.
    void tappedInToolbarDoneButton(PdfMainToolbar& toolbar, platform::Button& button) override;
    void tappedInToolbarEmailButton(PdfMainToolbar& toolbar, platform::Button& button) override;
    void pagebarGotoPage(PdfMainPagebar& pagebar, int page) override;
    void contentViewTouchesBegan(platform::PdfContentView& view, const platform::TouchSet& touches) override;
    void scrollViewDidSettle(platform::ScrollView& scrollView) override;
    bool scrollViewShowsEndPage(platform::ScrollView& scrollView, bool last) override;
    bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result) override;

    void viewDidLoad() override;
    // Full screen: no status bar while it is on top, dark text when it shows.
    bool prefersStatusBarHidden() const override { return true; }
    // The window's Escape leaves through the top bar's back button (the reading state is saved).
    bool accessibilityPerformEscape() override;
    std::optional<platform::StatusBarStyle> preferredStatusBarStyle() const override {
        return platform::StatusBarStyle::Default;
    }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    explicit PdfViewController(AppContext& context) : ScreenBase(context) {}

private:
    void showDocument();
    void updateScrollViewContentSize();
    void hideBars();
    void showBars();
    void applicationWill();
    platform::Rect innerArea(bool allSides) const;

    std::weak_ptr<PdfViewControllerDelegate> delegate_;
    std::shared_ptr<platform::PdfDocument> document_;
    std::shared_ptr<platform::ScrollView> theScrollView_;
    std::map<int, std::shared_ptr<platform::PdfContentView>> contentViews_;
    std::shared_ptr<PdfMainToolbar> mainToolbar_;
    std::shared_ptr<PdfMainPagebar> mainPagebar_;
    std::shared_ptr<platform::MailComposeViewController> mailer_;
    std::string cycTitle_;
    int currentPage_ = 0;
    platform::Size lastAppearSize_;
    platform::Size laidOutSize_;
    double lastHideTime_ = 0;
    bool isVisible_ = false;
};

}  // namespace paperlark
