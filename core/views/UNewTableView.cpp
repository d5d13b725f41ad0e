/*
 * Shows and removes the panel that stands in for the rows of an empty list. The panel is the
 * table's background view, built when first needed and reused while it stays in place. showPanel
 * sets its parts anew at every call from the log-in state, and haveconnect undoes it once there
 * are rows to show.
 */
#include "core/views/UNewTableView.h"

#include "core/views/MainButton.h"
#include "core/views/ViewColors.h"
#include "core/views/ViewEnvironment.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<UNewTableView> UNewTableView::initWithFrame(const Rect& frame, TableViewStyle style) {
    // The constructor is protected, out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<UNewTableView>(new UNewTableView(frame, style));
}

UNewTableView::UNewTableView(const Rect& frame, TableViewStyle style) : TableView(frame, style) {
    // A list is pulled down to refresh even when its rows do not fill it.
    setAlwaysBounceVertical(true);
}

// Differs from haveNothingSetting only in the logged-in text; logged out, both show kLoginHint.
void UNewTableView::haveNothingFav(bool loggedIn) {
    showPanel(kNothingFavText, loggedIn);
}

void UNewTableView::haveNothingSetting(bool loggedIn) {
    showPanel(kNothingSettingText, loggedIn);
}

void UNewTableView::setAllSubviewsHidden(bool hidden) {
    auto subviews = this->subviews();  // a copy: nothing may change the list while we walk it
    for (auto& view : subviews) view->setHidden(hidden);
}

void UNewTableView::buildPanel() {
    // The panel fills the table; its parts sit centred across it.
    const float sw = frame().width();
    auto panel = View::create(frame());
    panel->setBackgroundColor(viewcolors::listBackground());

    loginButton_ = Button::buttonWithType(ButtonType::Custom);
    // In a table 320 wide the button starts at x 85 and the picture below at x 125. Their heights
    // overlap (110 to 140 within 85 to 155), which works because showPanel never shows both.
    loginButton_->setFrame({(sw - 150) / 2, 110, 150, 30});
    loginButton_->setAccessibilityLabel("登录");
    loginButton_->setTitle("登 录", StateNormal);
    loginButton_->setTitleFont(Font::systemFontOfSize(16));
    loginButton_->setTitleColor(Color::white(), StateHighlighted);
    applyMainButtonLook(*loginButton_, MainButtonPressed::Highlighted);
    std::weak_ptr<UNewTableView> weakSelf = std::static_pointer_cast<UNewTableView>(sharedView());
    loginButton_->addHandler(
        weakSelf,
        [weakSelf](Control&) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Target and delegate are looked up at the tap, so one set after the panel was built
            // still counts. With neither, the tap does nothing.
            auto target = self->loginTarget_.lock();
            if (!target) target = std::dynamic_pointer_cast<UNewTableViewLoginTarget>(self->delegate());
            if (target) target->LoginAction();
        },
        TouchUpInside);
    loginButton_->setHidden(true);
    panel->addSubview(loginButton_);

    bgImageView_ = ImageView::create({(sw - 70) / 2, 85, 70, 70});
    bgImageView_->setAccessibilityLabel("空列表图片");
    bgImageView_->setImage(ViewEnvironment::imageNamed("pic_bg_collect.png"));
    panel->addSubview(bgImageView_);

    Favlabel_ = Label::create({15, 160, sw - 30, 60});
    Favlabel_->setAccessibilityLabel("空列表说明");
    Favlabel_->setFont(Font::systemFontOfSize(15));
    Favlabel_->setBackgroundColor(Color::clear());
    Favlabel_->setOpaque(false);
    Favlabel_->setTextAlignment(TextAlignment::Center);
    Favlabel_->setLineBreakMode(LineBreakMode::WordWrap);
    Favlabel_->setNumberOfLines(0);
    panel->addSubview(Favlabel_);

    // The log-in button sits inside the panel and needs touches to reach it.
    panel->setUserInteractionEnabled(true);
    setBackgroundView(panel);
}

void UNewTableView::showPanel(const char* loggedInText, bool loggedIn) {
    auto keep = sharedView();
    // A table whose background view was taken away gets a fresh panel rather than a null one.
    if (!loginButton_ || !backgroundView()) buildPanel();
    bool v7 = ViewEnvironment::isSystemVersion7OrLater();
    // Hiding everything has to come before the panel is shown again below, since the panel may be
    // among the subviews.
    if (v7) setAllSubviewsHidden(true);
    hideFailureNotice();  // the panel speaks instead
    backgroundView()->setHidden(false);
    // Logged out: button and hint, no picture. Logged in: picture and the list's own text, no
    // button.
    loginButton_->setHidden(loggedIn);
    bgImageView_->setHidden(!loggedIn);
    Favlabel_->setText(loggedIn ? loggedInText : kLoginHint);
}

void UNewTableView::haveconnect() {
    // The reverse of showPanel, in the same order: all subviews return first, then the panel alone
    // is hidden. Swapped, the panel could reappear over the list.
    if (ViewEnvironment::isSystemVersion7OrLater()) setAllSubviewsHidden(false);
    if (auto panel = backgroundView()) panel->setHidden(true);
}

}  // namespace paperlark
