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
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UserCentreScreens.h"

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

void UMyViewController::closeFlow(bool popOne) {
    auto me = std::static_pointer_cast<ViewController>(shared_from_this());
    if (isPresent_) {
        auto nav = navigationController();
        navigator()->dismiss(nav ? std::static_pointer_cast<ViewController>(nav) : me, true);
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    if (popOne)
        nav->popViewController(true);
    else
        nav->popToRootViewController(true);
}

void UMyViewController::push(const std::shared_ptr<ViewController>& screen) {
    navigator()->push(std::static_pointer_cast<ViewController>(shared_from_this()), screen, true);
}

void UMyViewController::routeByStatus(double messageSeconds, bool popOneWhenDone) {
    showMessage(kWelcome, messageSeconds);
    // The status may need the user centre: the form waits for it without holding the window, and a form
    // left meanwhile drops the answer.
    std::weak_ptr<UMyViewController> weak = std::static_pointer_cast<UMyViewController>(shared_from_this());
    LoginFlows::whenUserStatusKnown(std::static_pointer_cast<ScreenBase>(shared_from_this()), [weak, popOneWhenDone](
                                                                                                  long long status) {
        auto self = weak.lock();
        if (!self) return;
        if (status == -1) {
            self->push(UserCentreScreens::selectIdentity(*self->context(), self->delegate_, true, self->isPresent_));
        } else if (status == 1) {
            self->closeFlow(popOneWhenDone);
        }
    });
}

}  // namespace paperlark
