/*
 * Builds the viewer's top bar from a document and reports taps on its buttons to a weakly held
 * delegate. initWithFrame is the way in: it makes the bar, lets setUp add the shadow strip, and
 * then has build add the controls the device and the document call for. The mail button and the
 * title may therefore stay null for the bar's whole life. hideToolbar and showToolbar work on the
 * hidden flag and the alpha together, so the two must stay in step.
 */
#include "article/PdfMainToolbar.h"

#include <filesystem>

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/Animation.h"

namespace paperlark {

using namespace platform;

// The shift drops the fraction of a MiB: 15,728,639 bytes give 14 and pass, 15,728,640 give 15 and
// fail. PdfViewController reads the attachment with the same border, written as 15 << 20, so the
// two have to change together.
bool PdfMainToolbar::canMail(const PdfDocument& document) {
    return (document.fileSize() >> 20) <= 14;
}

std::shared_ptr<PdfMainToolbar> PdfMainToolbar::initWithFrame(const Rect& frame,
                                                              const std::shared_ptr<PdfDocument>& document) {
    if (!document) return nullptr;
    auto bar = std::shared_ptr<PdfMainToolbar>(new PdfMainToolbar(frame));
    // Both steps run once a shared pointer owns the bar, because build asks sharedView() for one.
    bar->setUp();
    bar->build(*document);
    return bar;
}

void PdfMainToolbar::build(const PdfDocument& document) {
    const float w = bounds().width();
    addHairline();
    // The bar owns its buttons and they own their handlers, so a strong capture would keep the bar
    // alive for good.
    std::weak_ptr<PdfMainToolbar> weak = std::static_pointer_cast<PdfMainToolbar>(sharedView());

    doneButton_ = Button::buttonWithType(ButtonType::Custom);
    doneButton_->setFrame({5, barTop(20, 0), 44, 44});
    doneButton_->setAccessibilityLabel("返回");
    doneButton_->setImage(ViewEnvironment::imageNamed("icon_header_back_n_2.png"), StateNormal);
    doneButton_->setImage(ViewEnvironment::imageNamed("icon_header_back_p.png"), StateHighlighted);
    doneButton_->addHandler(
        weak,
        [weak](Control& sender) {
            auto self = weak.lock();
            if (auto d = self ? self->delegate_.lock() : nullptr)
                d->tappedInToolbarDoneButton(*self, static_cast<Button&>(sender));
        },
        TouchUpInside);
    addSubview(doneButton_);

    const bool mail = MailComposeViewController::canSendMail() && canMail(document);
    if (mail) {
        emailButton_ = Button::buttonWithType(ButtonType::Custom);
        emailButton_->setFrame({w - 38, barTop(27, 7), 30, 30});
        emailButton_->setAccessibilityLabel("发送邮件");
        emailButton_->setImage(ViewEnvironment::imageNamed("icon_header_email_n.png"), StateNormal);
        emailButton_->setImage(ViewEnvironment::imageNamed("icon_header_email_p.png"), StateHighlighted);
        emailButton_->setAutoresizingMask(FlexibleLeftMargin);
        emailButton_->setExclusiveTouch(true);
        emailButton_->addHandler(
            weak,
            [weak](Control& sender) {
                auto self = weak.lock();
                if (auto d = self ? self->delegate_.lock() : nullptr)
                    d->tappedInToolbarEmailButton(*self, static_cast<Button&>(sender));
            },
            TouchUpInside);
        addSubview(emailButton_);
    }

    if (isPad()) {
        // The title starts at 45. With the mail button it ends at w - 45, 7 points before the
        // button at w - 38; without it, it runs on to w - 7.
        const float titleWidth = mail ? w - 90 : w - 52;
        titleLabel_ = Label::create({45, barTop(27, 7), titleWidth, 28});
        // stem() drops only the last extension: "a.b.pdf" becomes "a.b".
        titleLabel_->setText(std::filesystem::path(document.fileName()).stem().string());
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setFont(Font::systemFontOfSize(19));
        titleLabel_->setTextColor(Color::black());
        titleLabel_->setShadowColor(Color::white(0.65f, 1));
        titleLabel_->setShadowOffset({0, 1});
        titleLabel_->setBackgroundColor(Color::clear());
        titleLabel_->setAdjustsFontSizeToFitWidth(true);
        titleLabel_->setMinimumFontSize(19 * 0.75f);
        titleLabel_->setAutoresizingMask(FlexibleWidth);
        addSubview(titleLabel_);
    }
    setBackgroundColor(colorWithHexString("#F3F3F3"));
}

void PdfMainToolbar::hideToolbar() {
    if (isHidden()) return;
    std::weak_ptr<View> weak = sharedView();
    Animation::animate(
        kFade, 0, AnimationCurve::Linear, [&] { setAlpha(0); },
        [weak](bool) {
            if (auto self = weak.lock()) self->setHidden(true);
        });
}

void PdfMainToolbar::showToolbar() {
    if (!isHidden()) return;
    Animation::animate(kFade, 0, AnimationCurve::Linear, [&] {
        // hideToolbar leaves alpha at 0 and the bar hidden; the flag is cleared first so that the
        // rise to 1 can be seen.
        setHidden(false);
        setAlpha(1);
    });
}

}  // namespace paperlark
