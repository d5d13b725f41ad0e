/*
 * Adapts the phone-binding form to the log-in flow: the base class builds it, then this class
 * locks a known number and adds or withholds the ways out. Back, skip and a completed binding all
 * end in backAction.
 */
#include "usercenter/UBingTelForAcViewController.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UBingTelForAcViewController::viewDidLoad() {
    UserCentreViews views(*this);
    UBingTelViewController::viewDidLoad();
    if (!telNum().empty()) fieldView("mobile")->setUserInteractionEnabled(false);
    // The footer comes from the base viewDidLoad, which must therefore run first.
    if (auto box = table()->tableFooterView()) {
        skipButton_ = views.addTextButton(*box, {box->bounds().width() - 95, 104, 80, 26}, "跳过",
                                          &UBingTelForAcViewController::backAction);
        skipButton_->setAccessibilityLabel("跳过");
        skipButton_->setHidden(!isNeedBack());
    }
    if (!isNeedBack()) {
        // No way back: only a binding leads on.
        navigationItem()->setLeftBarButtonItems({});
        navigationItem()->setHidesBackButton(true);
    }
}

void UBingTelForAcViewController::backAction() {
    cancelRequests();
    password_.clear();
    closeFlow(false);
}

}  // namespace paperlark
