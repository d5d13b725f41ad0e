/*
 * Builds a panel of choices at the bottom of its host and reports what happens to it to a
 * delegate. create() adds the buttons in display order, and layoutPanel() stacks them in that
 * order and sizes the box to fit. The hooks overridden from ButtonPanel each lock the weak
 * delegate first, so an event is dropped quietly once the delegate is gone.
 */
#include "platform/ui/ActionSheet.h"

namespace platform {

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    auto sheet = std::shared_ptr<ActionSheet>(new ActionSheet(title));
    sheet->attachBox();
    sheet->delegate_ = std::move(delegate);
    if (!destructiveButtonTitle.empty()) {
        sheet->destructiveIndex_ = sheet->addButtonWithTitle(destructiveButtonTitle);
        // back() is the destructive button only until another one is added, so the colour is set
        // right away.
        sheet->buttons().back()->setTitleColor(Color::red(), StateNormal);
    }
    for (const auto& t : otherButtonTitles) sheet->addButtonWithTitle(t);
    // Added last to sit at the bottom; an empty title means no cancel button.
    if (!cancelButtonTitle.empty()) sheet->setCancelButtonIndex(sheet->addButtonWithTitle(cancelButtonTitle));
    return sheet;
}

bool ActionSheet::showInView(const std::shared_ptr<View>& view) {
    // A view that is not in a window is used as the host itself, and a null view is passed on as
    // null.
    std::shared_ptr<View> host = view ? view->window() : nullptr;
    return showIn(host ? host : view);
}

void ActionSheet::willPresent() {
    if (auto d = delegate()) d->willPresentActionSheet(*this);
}
void ActionSheet::didPresent() {
    if (auto d = delegate()) d->didPresentActionSheet(*this);
}
void ActionSheet::clicked(int index) {
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
}
void ActionSheet::willDismiss(int index) {
    if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
}
void ActionSheet::didDismiss(int index) {
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

void ActionSheet::layoutPanel() {
    Rect b = bounds();
    const float buttonHeight = 44, margin = 8;
    // Without a title the first choice is the sheet's first row, as far from the top as from the sides.
    const float top = 12;
    float y = stackLabel(titleLabel(), top, b.width());
    if (y == top) y = margin;
    for (auto& button : buttons()) {
        button->setFrame({margin, y, b.width() - 2 * margin, buttonHeight});
        y += buttonHeight + 4;
    }
    // By now y is the full height of the content. Three buttons without a title give 8 + 3 * 48 =
    // 152, and the box takes the lowest 152 points.
    box()->setFrame({0, b.height() - y, b.width(), y});
}

}  // namespace platform
