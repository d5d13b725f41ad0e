#include "article/newViewController.h"

#include "article/CommentViewController.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<newViewController> newViewController::initWithNibName(AppContext& context, const std::string&,
                                                                      const std::string&) {
    auto screen = std::shared_ptr<newViewController>(new newViewController(context));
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
    auto navigation = navigationController();
    auto context = context_.lock();
    if (navigation && context) navigation->pushViewController(CommentViewController::init(*context), true);
}

}  // namespace paperlark
