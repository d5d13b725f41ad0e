/*
 * Turns the events of one attachment's download into the looks of a button. changeTheStyle
 * registers the button with NTDownLoadService; after that setProgress counts the download, and
 * requestFinished or requestFailed ends it, leaving the button enabled. Set the id before calling
 * changeTheStyle, since theID_ selects the requests to follow.
 */
#include "article/NTDownButton.h"

#include "article/FullTextFiles.h"
#include "article/NTDownLoadService.h"
#include "core/data/AppContext.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/net/DownloadRequest.h"

namespace paperlark {

std::shared_ptr<NTDownButton> NTDownButton::create(AppContext& context, const platform::Rect& frame) {
    return std::shared_ptr<NTDownButton>(new NTDownButton(context, frame));
}

NTDownButton::NTDownButton(AppContext& context, const platform::Rect& frame)
    : Button(frame, platform::ButtonType::Custom), context_(context.weak_from_this()) {}

std::string NTDownButton::TheUsetPDFPath(const std::optional<std::string>& userID) const {
    return FullTextFiles::TheUsetPDFPath(userID, theID_).value_or("");
}

void NTDownButton::changeTheStyle(const std::optional<std::string>& userID) {
    NTDownLoadService::attach(userID, theID_, std::static_pointer_cast<NTDownButton>(sharedView()));
}

void NTDownButton::setProgress(const std::shared_ptr<platform::DownloadRequest>&, double fraction) {
    // The title serves as the state: while it still reads as preparing, the first report switches
    // colours and enables the button, and later reports just update the fraction.
    if (titleForState(platform::StateNormal) == FullTextFiles::kPreparingTitle) {
        // The download runs: the button counts it in the download's colours and may be tapped again.
        FullTextFiles::applyLook(*this, FullTextFiles::Look::Download);
        setEnabled(true);
    }
    FullTextFiles::applyLook(*this, FullTextFiles::Look::Progress, fraction);
}

void NTDownButton::requestFinished(const std::shared_ptr<platform::DownloadRequest>& request) {
    // Holds the button alive until the end of this method, even if showing the message or changing
    // the look drops its other owners.
    auto keep = sharedView();
    setEnabled(true);
    std::string reason;
    // A finished transfer is not yet a usable file. If the check fails, the button offers the
    // download again, and the reason is shown when there is one and the context still exists.
    if (FullTextFiles::checkFinishedFile(request->destinationPath(), reason)) {
        FullTextFiles::applyLook(*this, FullTextFiles::Look::Open);
        return;
    }
    if (auto context = context_.lock(); context && !reason.empty())
        AlertView::sayOverTheWindow(ViewDisplay::of(*context), reason);
    FullTextFiles::applyLook(*this, FullTextFiles::Look::Download);
}

void NTDownButton::requestFailed(const std::shared_ptr<platform::DownloadRequest>&, const platform::NetError&) {
    setEnabled(true);
    FullTextFiles::applyLook(*this, FullTextFiles::Look::Download);
}

}  // namespace paperlark
