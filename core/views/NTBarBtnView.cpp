/*
 * Builds a picture button and the list of bar items that holds it. The four-argument-style setup
 * runs the plain one first and then fills in the pictures; with a frame alone, the button stays
 * null and the item list empty until resetViewWithNorImg is called.
 */
#include "core/views/NTBarBtnView.h"

#include "core/views/ViewEnvironment.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<NTBarBtnView> NTBarBtnView::initWithFrame(const Rect& frame, const std::string& norImg,
                                                          const std::string& selImg) {
    auto view = initWithFrame(frame);
    view->resetViewWithNorImg(norImg, selImg);
    return view;
}

std::shared_ptr<NTBarBtnView> NTBarBtnView::initWithFrame(const Rect& frame) {
    return std::shared_ptr<NTBarBtnView>(new NTBarBtnView(frame));
}

void NTBarBtnView::resetViewWithNorImg(const std::string& norImg, const std::string& selImg) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 0, 44, 44});
    button->setBackgroundColor(Color::clear());
    auto selected = ViewEnvironment::imageNamed(selImg);
    button->setImage(ViewEnvironment::imageNamed(norImg), StateNormal);
    button->setImage(selected, StateSelected);
    button->setImage(selected, StateHighlighted);
    BarBtn_ = button;

    // Emptied first so that a repeated reset does not leave the earlier button in the bar beside
    // the new one. The spacer must precede the button, as it shifts what follows it.
    items_.clear();
    if (ViewEnvironment::isSystemVersion7OrLater()) items_.push_back(BarButtonItem::fixedSpace(-10));
    items_.push_back(BarButtonItem::withCustomView(button));
}

}  // namespace paperlark
