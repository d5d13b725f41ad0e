#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/DownloadDelegate.h"
#include "platform/ui/Button.h"

namespace paperlark {

// A button of the full-text choice sheet that follows the download of its own attachment.
class NTDownButton : public platform::Button, public platform::DownloadDelegate {
public:
    static std::shared_ptr<NTDownButton> create(const platform::Rect& frame);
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
    explicit NTDownButton(const platform::Rect& frame);
    std::string theID_;
};

}  // namespace paperlark
