#include "article/FullTextController.h"

#include "core/data/Session.h"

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
        // A download of this file already under way only needs following.
        if (NTDownLoadService::isDownloading(userID(), id)) {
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
    auto host = host_.lock();
    auto context = context_.lock();
    if (!context) return;  // the application is going away
    // A check still under way for another button ends without a download: that button offers it again.
    if (PdfCheckService_) {
        const std::string earlier = platform::jsonText(PdfCheckService_->dic(), "attachId").value_or("");
        PdfCheckService_->requestCancel();
        PdfCheckService_.reset();
        checkEnded(earlier);
    }
    if (!context->device().isConnect()) {
        if (host) host->showText(kOffline);
        checkingSheetButton_ = sheetButton;
        checkEnded(attachId);
        return;
    }
    // No folder to download into without a user on record.
    if (!FullTextFiles::userFolder(userID())) {
        checkingSheetButton_ = sheetButton;
        checkEnded(attachId);
        return;
    }
    checkingSheetButton_ = sheetButton;
    PdfCheckService_ = NTDataService::initTheService();
    // The address request does not hold the main thread: the page goes on drawing and answering, and
    // Back leaves it (downLoadSetNull drops the request).
    PdfCheckService_->DataGetServiceWithParams(Json{{"m", "DownloadPDF"}, {"attachId", attachId}},
                                               ServletAddress::literature(), weak_from_this(), std::any(receiver));
}

void FullTextController::checkAnswered(const std::shared_ptr<NTDataService>& service) {
    service->setDelegate({});
    if (PdfCheckService_ == service) PdfCheckService_.reset();
}

void FullTextController::checkEnded(const std::string& attachId) {
    enableButton();
    // No download came of the tap: the sheet's button offers it again.
    auto sheetButton = std::exchange(checkingSheetButton_, {}).lock();
    if (sheetButton && !NTDownLoadService::isDownloading(userID(), attachId)) {
        sheetButton->setEnabled(true);
        FullTextFiles::applyLook(*sheetButton, FullTextFiles::Look::Download);
    }
}

void FullTextController::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>& service) {
    auto keep = shared_from_this();
    const auto obj = reply.is_object() && reply.contains("obj") ? reply["obj"] : Json();
    const auto* receiver = std::any_cast<std::weak_ptr<platform::DownloadDelegate>>(&service->otherDel());
    const std::string attachId = platform::jsonText(service->dic(), "attachId").value_or("");
    bool started = false;
    if (obj.is_string() && !obj.get<std::string>().empty() && receiver && !attachId.empty()) {
        auto download = NTDownLoadService::initWithTheId(attachId, obj.get<std::string>(), *receiver, userID());
        started = download->DownLoadAction();
    }
    if (started)
        checkingSheetButton_.reset();
    else
        checkEnded(attachId);
    checkAnswered(service);
}

void FullTextController::DataFailWithMessage(const std::string& message,
                                             const std::shared_ptr<NTDataService>& service) {
    auto keep = shared_from_this();
    checkEnded(platform::jsonText(service->dic(), "attachId").value_or(""));
    if (auto host = host_.lock()) host->showText(message);
    checkAnswered(service);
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
}

void FullTextController::downLoadSetNull() {
    // The page is left: an address request still under way is dropped with it.
    if (PdfCheckService_) PdfCheckService_->requestCancel();
    PdfCheckService_.reset();
    checkingSheetButton_.reset();
    NTDownLoadService::detach(weak_from_this());
    if (!sheet_) return;
    for (const auto& button : sheet_->buttons()) NTDownLoadService::detach(button);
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
