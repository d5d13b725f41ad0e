/*
 * Builds and runs a sheet that offers one button per PDF entry of an article. The delegate and
 * entries are stored before the subviews are built, because building reads both. Each button
 * carries its attachment id, and a press passes the button itself to the controller, if that still
 * exists. Its look depends on whether the given user already has the file, and NTDownLoadService
 * is asked to tie running downloads to it. The buttons are kept, so a change of user re-marks them
 * instead of rebuilding the sheet.
 */
#include "article/NTPDFDowwnloadView.h"

#include "article/FullTextController.h"
#include "article/FullTextFiles.h"
#include "article/NTDownLoadService.h"
#include "core/data/AppContext.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using platform::Rect;

std::shared_ptr<NTPDFDowwnloadView> NTPDFDowwnloadView::initOnTheWindowWithDelegate(
    AppContext& context, std::weak_ptr<FullTextController> delegate, const platform::Json& entries, const Rect& frame) {
    // A shared_ptr must own the view before build() runs, since build() calls sharedView() to get
    // a weak handle to it.
    auto view = std::shared_ptr<NTPDFDowwnloadView>(new NTPDFDowwnloadView(frame));
    view->delegate_ = std::move(delegate);
    // Anything that is not an array counts as no entries, which leaves num_ at 0 and a panel
    // without buttons.
    view->ary_ = entries.is_array() ? entries : platform::Json::array();
    view->num_ = static_cast<int>(view->ary_.size());
    view->build(context);
    return view;
}

NTPDFDowwnloadView::NTPDFDowwnloadView(const Rect& frame) : View(frame) {
    setBackgroundColor(platform::Color::clear());
}

void NTPDFDowwnloadView::build(AppContext& context) {
    const float height = bounds().height();
    auto dim = View::create(bounds());
    dim->setBackgroundColor(platform::Color::white(0.2f, 0.4f));
    // The view holds dim, which holds the recognizer and its handler; a strong capture here would
    // close that ring and keep the view alive.
    std::weak_ptr<NTPDFDowwnloadView> weak = std::static_pointer_cast<NTPDFDowwnloadView>(sharedView());
    auto tap = platform::TapGestureRecognizer::create(dim, [weak](platform::GestureRecognizer& recognizer) {
        if (recognizer.state() != platform::GestureState::Ended) return;
        if (auto self = weak.lock()) self->closeTheDownLoadView();
    });
    dim->addGestureRecognizer(tap);
    addSubview(dim);

    // Each row takes 50, a 40-high button and a gap of 10, with 10 more for the first gap: three
    // entries give 160.
    const float panelHeight = 50.f * static_cast<float>(num_) + 10;
    panel_ = View::create({0, 0, 260, panelHeight});
    panel_->setCenter({160, height / 2 - 20});
    panel_->setBackgroundColor(platform::Color::white());
    addSubview(panel_);

    auto controller = delegate_.lock();
    const auto userID = controller ? controller->userID() : std::nullopt;
    for (int i = 0; i < num_; ++i) {
        const std::string id = FullTextFiles::attachmentId(ary_[static_cast<std::size_t>(i)]);
        auto button = NTDownButton::create(context, {10, 10 + 50.f * static_cast<float>(i), 240, 40});
        FullTextFiles::applyLook(*button, FullTextFiles::isHaveDownPDFWithID(userID, id)
                                              ? FullTextFiles::Look::Open
                                              : FullTextFiles::Look::Download);
        button->setTheID(id);
        button->setTag(kFirstButtonTag + i);
        std::weak_ptr<NTDownButton> weakButton = button;
        // Both handles are weak: the button would otherwise own itself through its own handler,
        // and the sheet would prolong the controller's life.
        std::weak_ptr<FullTextController> weakController = delegate_;
        button->addHandler(
            weakButton,
            [weakController, weakButton](platform::Control&) {
                auto target = weakController.lock();
                auto pressed = weakButton.lock();
                if (target && pressed) target->PDFDownLoadActionWith(pressed);
            },
            platform::TouchUpInside);
        panel_->addSubview(button);
        buttons_.push_back(button);
        CheckUPHaveDownloadingwithID(userID, id, button);
    }
}

void NTPDFDowwnloadView::showTheDownLoadView(const std::shared_ptr<platform::View>& window) {
    setHidden(false);
    // A sheet already in this window is only unhidden, not added a second time; with a null window
    // it stays wherever it is.
    if (window && superview() != window) window->addSubview(sharedView());
}

void NTPDFDowwnloadView::showFilesOf(const std::optional<std::string>& userID) {
    for (const auto& button : buttons_) {
        // Every button first returns to the enabled download state, so nothing of the former state
        // stays if neither branch below changes it.
        button->setEnabled(true);
        FullTextFiles::applyLook(*button, FullTextFiles::Look::Download);
        if (FullTextFiles::isHaveDownPDFWithID(userID, button->theID()))
            FullTextFiles::applyLook(*button, FullTextFiles::Look::Open);
        else
            CheckUPHaveDownloadingwithID(userID, button->theID(), button);
    }
}

void NTPDFDowwnloadView::CheckUPHaveDownloadingwithID(const std::optional<std::string>& userID,
                                                      const std::string& attachId,
                                                      const std::shared_ptr<NTDownButton>& button) {
    NTDownLoadService::attach(userID, attachId, button);
}

}  // namespace paperlark
