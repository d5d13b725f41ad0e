#pragma once

#include <functional>
#include <memory>
#include <string>

#include "article/NTDownButton.h"
#include "article/NTPDFDowwnloadView.h"
#include "core/data/AppContext.h"
#include "platform/foundation/Json.h"
#include "platform/net/DownloadDelegate.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/ui/Button.h"

namespace paperlark {

// What the article page does for its full-text button.
class FullTextHost {
public:
    virtual ~FullTextHost() = default;
    // The writing gate: go runs once the user may download (at once, or when the account's status has
    // come while the page still shows); otherwise the page shows the log-in prompt or pushes the identity
    // or activation screen.
    virtual void whenMayWrite(std::function<void()> go) = 0;
    // The page's short text overlay.
    virtual void showText(const std::string& text) = 0;
    virtual void recordPageEvent(const std::string& name) {}
    virtual void recordArticleEvent(const std::string& name) {}
    // Opens the PDF viewer on the document (full screen, cross-dissolve, animated).
    virtual void presentPdfViewer(const std::shared_ptr<platform::PdfDocument>& document) = 0;
    // The window the choice sheet covers.
    virtual std::shared_ptr<platform::View> firstWindow() = 0;
};

// The article page's full-text button and everything behind it: the choice sheet of several PDFs,
// the address request, the per-user resumable download through the application's queue, the
// progress in the button's title, the check of the finished file and opening it in the viewer.
// The page owns it and calls downLoadSetNull() on going back and when it goes away.
class FullTextController : public platform::DownloadDelegate, public std::enable_shared_from_this<FullTextController> {
public:
    static constexpr long kSingleTag = 1024;
    static constexpr long kSeveralTag = 2046;

    // context: the one the page was made in; attachList: the article's attachments (entries of type
    // "pdf" are the full texts).
    static std::shared_ptr<FullTextController> create(AppContext& context, std::weak_ptr<FullTextHost> host,
                                                      const platform::Json& attachList);
    ~FullTextController() override;

    // The page's button with its look and tag; null when the article has no full text.
    std::shared_ptr<platform::Button> makeButton(const platform::Rect& frame);
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const platform::Json& PDFAttachNameArray() const { return pdfs_; }

    void PDFAction();
    void PDFDownLoadActionWith(const std::shared_ptr<NTDownButton>& sender);
    // Asks for the file's address without holding the main thread; the answer starts the download with
    // receiver, or gives the button back. The request goes on when the page is left.
    void checkPDFWith(const std::string& attachId, const std::weak_ptr<platform::DownloadDelegate>& receiver);
    void LookPDFWithPath(const std::string& path, const std::string& attachId);
    void CheckUPHaveDownloadingwithID(const std::string& attachId);
    // Detaches this page's receivers (the button and the sheet's buttons) from the queue's downloads.
    void downLoadSetNull();
    // After every change of who is reading: the open look when the reader now has the file, else the
    // download look (following a download of the reader's under way).
    void refreshAfterLogin();
    // The logged-in user's id in the page's session, whose folder holds the full texts.
    std::optional<std::string> userID() const;

    void setProgress(const std::shared_ptr<platform::DownloadRequest>& request, double fraction) override;
    void requestFinished(const std::shared_ptr<platform::DownloadRequest>& request) override;
    void requestFailed(const std::shared_ptr<platform::DownloadRequest>& request,
                       const platform::NetError& error) override;

private:
    FullTextController() = default;
    bool single() const { return button_ && button_->tag() == kSingleTag; }
    // The button's action once the writing gate let it through.
    void openOrDownload();
    // sheetButton: the sheet's button the check was asked from, given back when no download comes.
    void checkPDFWith(const std::string& attachId, const std::weak_ptr<platform::DownloadDelegate>& receiver,
                      const std::weak_ptr<platform::Button>& sheetButton);
    // The address request's end heard by this page: without a download the button that asked (the page's,
    // or sheetButton) offers it again, with the words of the failure.
    void checkEnded(const std::string& attachId, const std::weak_ptr<platform::Button>& sheetButton, bool started,
                    const std::string& message);
    // What the page hears of the address request for attachId asked from sheetButton (none: the page's).
    std::function<void(bool, const std::string&)> listener(const std::string& attachId,
                                                           const std::weak_ptr<platform::Button>& sheetButton);
    void enableButton();
    std::string firstId() const;

    std::weak_ptr<AppContext> context_;
    std::weak_ptr<FullTextHost> host_;
    platform::Json pdfs_ = platform::Json::array();
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<NTPDFDowwnloadView> sheet_;
};

}  // namespace paperlark
