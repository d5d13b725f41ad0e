/*
 * Puts up one button whose press pushes a freshly made comment page through the navigator.
 */
#include "article/newViewController.h"

#include "article/CommentViewController.h"
#include "core/screens/Navigator.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<newViewController> newViewController::initWithNibName(AppContext& context, const std::string&,
                                                                      const std::string&) {
    auto screen = make<newViewController>(context);
    // Set here so that it already holds when the caller pushes the screen.
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

void newViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    // The member keeps the button for button(), which gives null until the view has loaded.
    button_ = Button::buttonWithType(ButtonType::RoundedRect);
    button_->setFrame({50, 100, 200, 150});
    button_->setBackgroundColor(Color::yellow());
    addAction(*button_, &newViewController::push);
    view()->addSubview(button_);
}

void newViewController::push() {
    navigator()->push(self(), CommentViewController::init(*context()), true);
}

}  // namespace paperlark
