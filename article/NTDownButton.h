#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/DownloadDelegate.h"
#include "platform/ui/Button.h"

namespace paperlark {

class AppContext;

// A button of the full-text choice sheet that follows the download of its own attachment.
class NTDownButton : public platform::Button, public platform::DownloadDelegate {
public:
    // context: the page's, whose display shows why a finished file cannot be opened.
    static std::shared_ptr<NTDownButton> create(AppContext& context, const platform::Rect& frame);
    std::string className() const override { return "NTDownButton"; }

    const std::string& theID() const { return theID_; }
    void setTheID(const std::string& id) { theID_ = id; }
    // The button's file in the folder of userID (empty without one).
    std::string TheUsetPDFPath(const std::optional<std::string>& userID) const;
    // Running downloads of this attachment into the folder of userID report to this button from now on.
    void changeTheStyle(const std::optional<std::string>& userID);

    void setProgress(const std::shared_ptr<platform::DownloadRequest>& request, double fraction) override;
    void requestFinished(const std::shared_ptr<platform::DownloadRequest>& request) override;
    void requestFailed(const std::shared_ptr<platform::DownloadRequest>& request,
                       const platform::NetError& error) override;

private:
    NTDownButton(AppContext& context, const platform::Rect& frame);
    std::weak_ptr<AppContext> context_;
    std::string theID_;
};

}  // namespace paperlark
