#pragma once

#include <memory>

#include "article/PdfToolbarView.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace paperlark {

class PdfMainToolbar;

class PdfMainToolbarDelegate {
public:
    virtual ~PdfMainToolbarDelegate() = default;
    virtual void tappedInToolbarDoneButton(PdfMainToolbar& toolbar, platform::Button& button) = 0;
    virtual void tappedInToolbarEmailButton(PdfMainToolbar& toolbar, platform::Button& button) = 0;
};

// The PDF viewer's top bar: back at the left, mail at the right when this file can be mailed, the
// file's name on tablets. It fades out and in when the viewer asks.
class PdfMainToolbar : public PdfToolbarView {
public:
    static constexpr double kFade = 0.25;
    // Files of 15 MiB and more are not mailed.
    static bool canMail(const platform::PdfDocument& document);

    static std::shared_ptr<PdfMainToolbar> initWithFrame(const platform::Rect& frame,
                                                         const std::shared_ptr<platform::PdfDocument>& document);
    std::string className() const override { return "PdfMainToolbar"; }

    void setDelegate(std::weak_ptr<PdfMainToolbarDelegate> delegate) { delegate_ = std::move(delegate); }
    void hideToolbar();
    void showToolbar();

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }  // tablets only
    const std::shared_ptr<platform::Button>& doneButton() const { return doneButton_; }

private:
    using PdfToolbarView::PdfToolbarView;
    void build(const platform::PdfDocument& document);

    std::weak_ptr<PdfMainToolbarDelegate> delegate_;
    std::shared_ptr<platform::Button> doneButton_;
    std::shared_ptr<platform::Button> emailButton_;
    std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace paperlark
