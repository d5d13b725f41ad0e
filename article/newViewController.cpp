#include "article/newViewController.h"

#include "article/CommentViewController.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<newViewController> newViewController::initWithNibName(const std::string&, const std::string&) {
    auto screen = std::shared_ptr<newViewController>(new newViewController());
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

void newViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    button_ = Button::buttonWithType(ButtonType::RoundedRect);
    button_->setFrame({50, 100, 200, 150});
    button_->setBackgroundColor(Color::yellow());
    std::weak_ptr<newViewController> weak = std::static_pointer_cast<newViewController>(shared_from_this());
    button_->addAction(weak, &newViewController::push);
    view()->addSubview(button_);
}

void newViewController::push() {
    if (auto navigation = navigationController()) navigation->pushViewController(CommentViewController::init(), true);
}

}  // namespace paperlark
