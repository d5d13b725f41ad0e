#include "article/FullTextController.h"

#include "core/data/Session.h"

#include "article/FullTextAddress.h"
#include "article/FullTextFiles.h"
#include "article/NTDownLoadService.h"
#include "core/data/Services.h"
#include "core/net/ServletAddress.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadRequest.h"
#include "platform/ui/Font.h"

#include <utility>

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kOffline = "亲，好像未连接网络哦";

}  // namespace

std::shared_ptr<FullTextController> FullTextController::create(AppContext& context, std::weak_ptr<FullTextHost> host,
                                                               const Json& attachList) {
    auto controller = std::shared_ptr<FullTextController>(new FullTextController());
    controller->context_ = context.weak_from_this();
    controller->host_ = std::move(host);
    if (attachList.is_array()) {
        for (const auto& entry : attachList)
            if (entry.is_object() && entry.value("attachtype", Json()).is_string() && entry["attachtype"] == "pdf")
                controller->pdfs_.push_back(entry);
    }
    return controller;
}

FullTextController::~FullTextController() {
    if (sheet_) sheet_->dropTheDownLoadView();
}

std::optional<std::string> FullTextController::userID() const {
    const auto context = context_.lock();
    // A user record left behind by a log-out is nobody's reader: no folder of full texts.
    if (!context || !context->session().isLoggedIn()) return std::nullopt;
    return context->session().getUserID();
}

std::string FullTextController::firstId() const {
    return pdfs_.empty() ? std::string() : FullTextFiles::attachmentId(pdfs_[0]);
}

std::shared_ptr<platform::Button> FullTextController::makeButton(const platform::Rect& frame) {
    if (pdfs_.empty()) return nullptr;
    button_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button_->setFrame(frame);
    button_->setTitleFont(platform::Font::systemFontOfSize(12));
    std::weak_ptr<FullTextController> weak = weak_from_this();
    button_->addAction(weak, &FullTextController::PDFAction);
    if (pdfs_.size() == 1) {
        button_->setTag(kSingleTag);
        if (FullTextFiles::isHaveDownPDFWithID(userID(), firstId())) {
            FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);
            FullTextFiles::applyLook(*button_, FullTextFiles::Look::Open);
        } else {
            FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);
            CheckUPHaveDownloadingwithID(firstId());
        }
    } else {
        button_->setTag(kSeveralTag);
        FullTextFiles::applyLook(*button_, FullTextFiles::Look::Several, 0, static_cast<int>(pdfs_.size()));
    }
    return button_;
}

void FullTextController::refreshAfterLogin() {
    auto keep = shared_from_this();
    // The former reader's downloads and address request are no longer this page's to show: the buttons
    // let go of them first, then speak of the reader's own files.
    downLoadSetNull();
    if (sheet_) sheet_->showFilesOf(userID());
    if (!single() || !button_) return;
    button_->setEnabled(true);
    FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);
    if (FullTextFiles::isHaveDownPDFWithID(userID(), firstId()))
        FullTextFiles::applyLook(*button_, FullTextFiles::Look::Open);
    else
        CheckUPHaveDownloadingwithID(firstId());
}

void FullTextController::PDFAction() {
    auto keep = shared_from_this();
    auto host = host_.lock();
    if (!host || !button_) return;
    std::weak_ptr<FullTextController> weak = weak_from_this();
    host->whenMayWrite([weak] {
        if (auto self = weak.lock()) self->openOrDownload();
    });
}

void FullTextController::openOrDownload() {
    auto keep = shared_from_this();
    auto host = host_.lock();
    if (!host || !button_) return;
    if (single()) {
        const std::string id = firstId();
        if (const auto path = FullTextFiles::TheUsetPDFPath(userID(), id);
            path && FullTextFiles::isHaveDownPDFWithID(userID(), id)) {
            host->recordPageEvent("PDF查看");
            LookPDFWithPath(*path, id);
            return;
        }
        // A download of this file (or its address request) already under way only needs following.
        if (NTDownLoadService::isDownloading(userID(), id) || FullTextAddress::isAsking(userID(), id)) {
            CheckUPHaveDownloadingwithID(id);
            return;
        }
        // The address request already under way for this button is not asked again.
        if (!button_->isEnabled()) return;
        host->recordPageEvent("PDF下载");
        host->recordArticleEvent("PDF下载");
        // While the address request waits, the button says that the download is on its way, and counts
        // when the file comes.
        button_->setEnabled(false);
        FullTextFiles::applyLook(*button_, FullTextFiles::Look::Preparing);
        checkPDFWith(id, weak_from_this());
        return;
    }
    if (button_->tag() == kSeveralTag && pdfs_.size() > 1) {
        if (!sheet_) {
            auto window = host->firstWindow();
            auto context = context_.lock();
            if (!window || !context) return;
            sheet_ =
                NTPDFDowwnloadView::initOnTheWindowWithDelegate(*context, weak_from_this(), pdfs_, window->bounds());
            sheet_->setAccessibilityLabel("选择全文");
            sheet_->showTheDownLoadView(window);
        } else {
            sheet_->showTheDownLoadView(host->firstWindow());
        }
    }
}

void FullTextController::PDFDownLoadActionWith(const std::shared_ptr<NTDownButton>& sender) {
    auto keep = shared_from_this();
    if (!sender) return;
    const long index = sender->tag() - NTPDFDowwnloadView::kFirstButtonTag;
    if (index < 0 || index >= static_cast<long>(pdfs_.size())) return;
    const std::string id = FullTextFiles::attachmentId(pdfs_[static_cast<std::size_t>(index)]);
    if (const auto path = FullTextFiles::TheUsetPDFPath(userID(), id);
        path && FullTextFiles::isHaveDownPDFWithID(userID(), id)) {
        if (sheet_) sheet_->closeTheDownLoadView();
        LookPDFWithPath(*path, id);
        return;
    }
    if (NTDownLoadService::isDownloading(userID(), id)) {
        NTDownLoadService::attach(userID(), id, sender);
        return;
    }
    if (FullTextAddress::isAsking(userID(), id)) {
        sender->setEnabled(false);
        FullTextFiles::applyLook(*sender, FullTextFiles::Look::Preparing);
        FullTextAddress::follow(userID(), id, sender, listener(id, sender));
        return;
    }
    // As the page's own button: while the address request waits, the sheet's button says that its
    // download is being prepared, and takes no second tap.
    sender->setEnabled(false);
    FullTextFiles::applyLook(*sender, FullTextFiles::Look::Preparing);
    checkPDFWith(id, sender, sender);
}

void FullTextController::checkPDFWith(const std::string& attachId,
                                      const std::weak_ptr<platform::DownloadDelegate>& receiver) {
    checkPDFWith(attachId, receiver, {});
}

void FullTextController::checkPDFWith(const std::string& attachId,
                                      const std::weak_ptr<platform::DownloadDelegate>& receiver,
                                      const std::weak_ptr<platform::Button>& sheetButton) {
    auto keep = shared_from_this();
    auto context = context_.lock();
    if (!context) return;  // the application is going away
    if (!context->device().isConnect()) return checkEnded(attachId, sheetButton, false, kOffline);
    // No folder to download into without a user on record.
    if (!FullTextFiles::userFolder(userID())) return checkEnded(attachId, sheetButton, false, "");
    // The request is the downloads', not the page's: another file's request under way goes on beside it,
    // and Back lets it run to its download.
    FullTextAddress::ask(*context, *userID(), attachId, receiver, listener(attachId, sheetButton));
}

std::function<void(bool, const std::string&)> FullTextController::listener(
    const std::string& attachId, const std::weak_ptr<platform::Button>& sheetButton) {
    std::weak_ptr<FullTextController> weak = weak_from_this();
    return [weak, attachId, sheetButton](bool started, const std::string& message) {
        if (auto self = weak.lock()) self->checkEnded(attachId, sheetButton, started, message);
    };
}

void FullTextController::checkEnded(const std::string& attachId, const std::weak_ptr<platform::Button>& sheetButton,
                                    bool started, const std::string& message) {
    if (started) return;
    auto keep = shared_from_this();
    // No download came of the tap: the button that asked offers it again.
    if (auto button = sheetButton.lock()) {
        if (!NTDownLoadService::isDownloading(userID(), attachId)) {
            button->setEnabled(true);
            FullTextFiles::applyLook(*button, FullTextFiles::Look::Download);
        }
    } else if (attachId == firstId()) {
        enableButton();
    }
    if (auto host = host_.lock(); host && !message.empty()) host->showText(message);
}

void FullTextController::enableButton() {
    if (!button_) return;
    button_->setEnabled(true);
    // No download came of the tap: the button offers it again.
    if (single() && button_->titleForState(platform::StateNormal) == FullTextFiles::kPreparingTitle)
        FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);
}

void FullTextController::LookPDFWithPath(const std::string& path, const std::string& attachId) {
    auto keep = shared_from_this();
    auto host = host_.lock();
    if (auto document = platform::PdfDocument::withDocumentFilePath(path)) {
        if (host) host->presentPdfViewer(document);
        return;
    }
    platform::Sandbox::removePath(path);
    checkPDFWith(attachId, weak_from_this());
}

void FullTextController::CheckUPHaveDownloadingwithID(const std::string& attachId) {
    NTDownLoadService::attach(userID(), attachId, weak_from_this());
    // The address asked for from a page left: this page's button shows it on its way and follows it.
    if (!FullTextAddress::isAsking(userID(), attachId)) return;
    FullTextAddress::follow(userID(), attachId, weak_from_this(), listener(attachId, {}));
    if (!single() || attachId != firstId()) return;
    button_->setEnabled(false);
    FullTextFiles::applyLook(*button_, FullTextFiles::Look::Preparing);
}

void FullTextController::downLoadSetNull() {
    // The page is left: its buttons stop listening; the address requests and downloads go on.
    FullTextAddress::detach(weak_from_this());
    NTDownLoadService::detach(weak_from_this());
    if (!sheet_) return;
    for (const auto& button : sheet_->buttons()) {
        FullTextAddress::detach(button);
        NTDownLoadService::detach(button);
    }
}

void FullTextController::setProgress(const std::shared_ptr<platform::DownloadRequest>&, double fraction) {
    if (!single()) return;
    if (button_->titleForState(platform::StateNormal) == FullTextFiles::kPreparingTitle)
        FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);  // the download's colours again
    FullTextFiles::applyLook(*button_, FullTextFiles::Look::Progress, fraction);
}

void FullTextController::requestFinished(const std::shared_ptr<platform::DownloadRequest>& request) {
    if (!single()) return;
    auto keep = shared_from_this();
    enableButton();
    std::string reason;
    if (FullTextFiles::checkFinishedFile(request->destinationPath(), reason)) {
        FullTextFiles::applyLook(*button_, FullTextFiles::Look::Open);
        return;
    }
    if (auto context = context_.lock(); context && !reason.empty())
        AlertView::sayOverTheWindow(ViewDisplay::of(*context), reason);
    FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);
}

void FullTextController::requestFailed(const std::shared_ptr<platform::DownloadRequest>&, const platform::NetError&) {
    if (!single()) return;
    enableButton();
    FullTextFiles::applyLook(*button_, FullTextFiles::Look::Download);
}

}  // namespace paperlark
