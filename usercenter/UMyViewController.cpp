#include "usercenter/UMyViewController.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserRequests.h"

namespace paperlark {

using namespace platform;

void UMyViewController::viewDidLoad() {
    setSendingText(kWaiting);
    FormScreen::viewDidLoad();
    restyleBar();
    view()->setBackgroundColor(colorWithHexString("#DDDDDD"));
    table()->setBackgroundColor(Color::clear());
    AccountFields::centreTexts(*this);
    setHidesBottomBarWhenPushed(true);
    addBackButton();
}

void UMyViewController::restyleBar() {
    // Only the host application of that name wants its bar in the user centre's colours.
    if (Bundle::main().displayName() != kRestyledHost) return;
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setBarStyle(BarStyle::Black);
    const bool seven = Screen::main().systemVersion() >= 7;
    bar->setBackgroundImage(ViewEnvironment::imageNamed(seven ? "HeaderBg_7.png" : "HeaderBg.png"),
                            BarMetrics::Default);
}

bool UMyViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return false;
}

void UMyViewController::backAction() {
    closePanels();
    cancelRequests();
    FormScreen::backAction();
}

void UMyViewController::leave() {
    closePanels();
    if (isPresent_) {
        cancelRequests();
        closeFlow(true);
    } else {
        UMyViewController::backAction();
    }
}

void UMyViewController::leaveFlow() {
    closePanels();
    cancelRequests();
    if (isPresent_) {
        closeFlow(true);
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    // The screen below the first of the user centre's screens on top of the stack.
    const auto stack = nav->viewControllers();
    std::size_t first = stack.size();
    while (first > 0 && std::dynamic_pointer_cast<UMyViewController>(stack[first - 1])) --first;
    if (first == 0 || first == stack.size()) return;
    nav->popToViewController(stack[first - 1], true);
}

void UMyViewController::showFailure(const OptionalText& message, double seconds) {
    if (message && !message->empty())
        showDialog(*message);
    else
        showMessage(kTransportFailure, seconds);
}

void UMyViewController::showReason(const OptionalText& message) {
    if (message && !message->empty()) showDialog(*message);
}

bool UMyViewController::isOnline(double seconds) {
    if (context()->device().isConnect()) return true;
    showMessage(kOffline, seconds);
    return false;
}

std::shared_ptr<ViewController> UMyViewController::closeFlow(bool popOne) {
    auto me = std::static_pointer_cast<ViewController>(shared_from_this());
    if (isPresent_) {
        auto nav = navigationController();
        auto flow = nav ? std::static_pointer_cast<ViewController>(nav) : me;
        auto below = flow->presentingViewController();
        navigator()->dismiss(flow, true);
        return below;
    }
    auto nav = navigationController();
    if (!nav) return nullptr;
    const auto& stack = nav->viewControllers();
    std::shared_ptr<ViewController> below;
    if (stack.size() > 1) below = popOne ? stack[stack.size() - 2] : stack.front();
    if (popOne)
        nav->popViewController(true);
    else
        nav->popToRootViewController(true);
    return below;
}

void UMyViewController::closeFlowSaying(const std::string& text, double seconds, bool popOne) {
    sayOn(closeFlow(popOne), text, seconds);
}

void UMyViewController::sayOn(std::shared_ptr<ViewController> screen, const std::string& text, double seconds) {
    // The screen the reader sees there: a tab's or a navigation's top screen.
    for (int depth = 0; screen && depth < 4; ++depth) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(screen))
            screen = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<NavigationController>(screen))
            screen = nav->topViewController();
        else
            break;
    }
    // Its own overlay: the screen's own wait (a search asked again for the reader) neither takes its place
    // nor hides it.
    if (auto page = std::dynamic_pointer_cast<ScreenBase>(screen)) page->showMessageApart(text, seconds);
}

void UMyViewController::push(const std::shared_ptr<ViewController>& screen) {
    navigator()->push(std::static_pointer_cast<ViewController>(shared_from_this()), screen, true);
}

void UMyViewController::routeByStatus(double messageSeconds, bool popOneWhenDone) {
    // The status may need the user centre: the form waits for it without holding the window. The way in
    // has happened whatever the form does: a form left meanwhile leaves the greeting and the account's
    // completion to the reader's screen now. The welcome is said where the reader lands once it is known (never
    // on a screen closing in the same turn, nor under the wait's own words).
    std::weak_ptr<UMyViewController> weak = std::static_pointer_cast<UMyViewController>(shared_from_this());
    LoginFlows::whenUserStatusKnown(
        std::static_pointer_cast<ScreenBase>(shared_from_this()),
        [weak, popOneWhenDone, messageSeconds](long long status) {
            auto self = weak.lock();
            if (!self) return;
            if (status == -1) {
                auto choice =
                    UserCentreScreens::selectIdentity(*self->context(), self->delegate_, true, self->isPresent_);
                self->push(choice);
                sayOn(choice, kWelcome, messageSeconds);
            } else if (status == 1) {
                self->closeFlowSaying(kWelcome, messageSeconds, popOneWhenDone);
            } else {
                self->showMessage(kWelcome, messageSeconds);
            }
        },
        &UserRequests::finishWayIn);
}

}  // namespace paperlark
