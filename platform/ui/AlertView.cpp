/*
 * Builds an alert from a titled panel of buttons plus a message label, and passes the panel's
 * present, click and dismiss steps on to a weakly held delegate. create assembles the alert; show
 * presents it unless a Hush is open. Layout stacks title, message and buttons into a box of width
 * 270 and centres it, then lets layOutMessageViews make room for a text view and centres the box
 * again if its height changed.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/foundation/Hush.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

namespace platform {

bool AlertView::show() {
    // What a dialog would say now has been told already.
    if (Hush::active()) return false;
    return showIn(nullptr);
}

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::shared_ptr<AlertView>(new AlertView(title, message));
    alert->attachBox();
    alert->delegate_ = std::move(delegate);
    // The cancel button goes in ahead of the others to get index 0, which firstOtherButtonIndex
    // and the two-button layout count on. An empty title adds no cancel button.
    if (!cancelButtonTitle.empty()) alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelButtonTitle));
    for (const auto& t : otherButtonTitles) alert->addButtonWithTitle(t);
    return alert;
}

AlertView::AlertView(const std::string& title, const std::string& message)
    : ButtonPanel(title), messageLabel_(Label::create()) {
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setFont(Font::systemFontOfSize(15));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    box()->addSubview(messageLabel_);
    setMessage(message);
}

int AlertView::firstOtherButtonIndex() const {
    // With a cancel button and two others this gives 1; with only a cancel button, 1 is not below
    // the count of 1, so the result is -1.
    int first = cancelButtonIndex() >= 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    messageLabel_->setText(message);
    messageLabel_->setHidden(message.empty());
    setNeedsLayout();
}

void AlertView::willPresent() {
    // Locking yields a strong reference that keeps the delegate alive through the call; a delegate
    // already gone is simply not told. The four hooks below work alike.
    if (auto d = delegate()) d->willPresentAlertView(*this);
}
void AlertView::didPresent() {
    if (auto d = delegate()) d->didPresentAlertView(*this);
}
void AlertView::clicked(int index) {
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
}
void AlertView::willDismiss(int index) {
    if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
}
void AlertView::didDismiss(int index) {
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

void AlertView::layoutPanel() {
    const float width = 270, buttonHeight = 44;
    float y = stackLabel(titleLabel(), 20, width);
    y = stackLabel(messageLabel_, y, width);
    y += 8;
    const auto& list = buttons();
    if (list.size() == 2) {
        // Two buttons side by side, cancel (index 0) on the left.
        list[0]->setFrame({0, y, width / 2, buttonHeight});
        list[1]->setFrame({width / 2, y, width / 2, buttonHeight});
        y += buttonHeight;
    } else {
        for (auto& b : list) {
            b->setFrame({0, y, width, buttonHeight});
            y += buttonHeight;
        }
    }
    Rect b = bounds();
    // A box 170 high in bounds of 320 by 480 lands at (25, 155); one taller than the bounds starts
    // at 0, not above the top. Setting the height back to y on each layout also keeps the growth
    // of an earlier pass from adding up.
    box()->setFrame({(b.width() - width) / 2, std::max(0.f, (b.height() - y) / 2), width, y});
    layOutMessageViews(*box());
    // A message view made the dialog taller: it stays in the middle.
    if (float height = box()->frame().height(); height != y)
        box()->setFrame({(b.width() - width) / 2, std::max(0.f, (b.height() - height) / 2), width, height});
}

void AlertView::addMessageView(const std::shared_ptr<View>& view) {
    if (!view) return;
    // Ahead of the buttons, so the layout rule moves them down under it.
    if (buttons().empty())
        box()->addSubview(view);
    else
        box()->insertSubviewBelowSubview(view, buttons().front());
    setNeedsLayout();
}

std::shared_ptr<AlertView> AlertView::AlertViewQuitTitle(const std::string& title, const std::string& message,
                                                         const std::string& cancelTitle) {
    auto alert = create(title, message, {}, cancelTitle);
    alert->show();
    return alert;
}

void AlertView::layOutMessageViews(View& dialog) {
    dialog.setBounds(dialog.bounds());
    std::vector<std::shared_ptr<View>> shown;
    // Settled in a first pass, before any view is moved: whether the buttons shift depends on a
    // text view that may come anywhere in the list.
    bool holdsTextView = false;
    for (const auto& view : dialog.subviews()) {
        if (view->isHidden()) continue;
        shown.push_back(view);
        holdsTextView = holdsTextView || dynamic_cast<TextView*>(view.get());
    }
    float y = 0;
    for (const auto& view : shown) {
        Rect frame = view->frame();
        // A picture keeps its place and leaves y alone, so a text view after it still goes right
        // under the last label.
        if (dynamic_cast<ImageView*>(view.get())) continue;
        if (dynamic_cast<Label*>(view.get())) {
            y = frame.maxY();
        } else if (dynamic_cast<TextView*>(view.get())) {
            view->setFrame({(dialog.bounds().width() - frame.width()) / 2, y, frame.width(), frame.height()});
            Rect f = dialog.frame();
            dialog.setFrame({f.x(), f.y(), f.width(), f.height() + frame.height()});
        } else if (holdsTextView) {
            view->setFrame({frame.x(), dialog.bounds().height() - 30, frame.width(), frame.height()});
        }
    }
}

}  // namespace platform
