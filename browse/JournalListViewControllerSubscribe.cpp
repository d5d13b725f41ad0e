// The journal article list's subscribe control: its button, request and replies, and the log-in
// panel that only the button shows. The page builds them but never places the button.

#include "browse/JournalListViewController.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/LoginImageView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"

namespace paperlark {

using namespace platform;

// Cancels a subscription still under way, so the request ends with the page that waits for it.
JournalListViewController::~JournalListViewController() {
    if (setSer_) setSer_->cancel();
}

// Has to run before a request can succeed, because subscribeFinished puts the new picture on
// rightButton_.
void JournalListViewController::buildSubscribeControl() {
    rightButton_ = Button::buttonWithType(ButtonType::Custom);
    rightButton_->setFrame({0, 12, 60, 44});
    auto weak = weakSelf<JournalListViewController>();
    rightButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->isSubscibeAction();
        },
        TouchUpInside);

    const float H = ViewEnvironment::screenSize().height;
    loginView_ = LoginImageView::init()->addLoginImageView(self<Responder>(), {0, 0, 320, H});
    // With H = 568 the centre lies at y = 284 - 64 = 220, so a panel of the full height starts 64
    // points above the view's top.
    loginView_->setCenter({160, H / 2 - 64});
    loginView_->setHidden(true);
    view()->addSubview(loginView_);
    // The panel's buttons: close, log in, register.
    setActionHandler("doOther", [weak](const std::shared_ptr<Responder>&) {
        if (auto self = weak.lock()) self->loginView_->setHidden(true);
    });
    // The panel is hidden before the next screen opens, so it no longer covers the list when the
    // reader comes back.
    setActionHandler("loginAutor", [weak](const std::shared_ptr<Responder>&) {
        if (auto self = weak.lock()) {
            self->loginView_->setHidden(true);
            self->navigator()->openLogin(self->self<ViewController>());
        }
    });
    setActionHandler("registerAutor", [weak](const std::shared_ptr<Responder>&) {
        if (auto self = weak.lock()) {
            self->loginView_->setHidden(true);
            LoginFlows::present(self->self<ViewController>(), LoginFlows::Flow::Register, {});
        }
    });
}

void JournalListViewController::isSubscibeAction() {
    auto keep = self();
    if (!session().isLoggedIn()) {
        if (loginView_) loginView_->setHidden(false);
        return;
    }
    // True means the account still needs a step and the flow has taken over, so this tap sends
    // nothing.
    if (LoginFlows::completeAccount(self<ViewController>(), session().getUserStatus())) return;
    // Fixes the direction when the request is sent; the request, the messages and the new state
    // all follow this value.
    wasSubscribed_ = isSubscibe_ != 0;
    AnalyticsClient::shared().event("journalList", wasSubscribed_ ? "退订" : "订阅");
    showWaitViewWith(wasSubscribed_ ? "取消订阅中..." : "订阅中...");
    // Drops an earlier request first, so that subscribeFinished hears only about the latest one.
    if (setSer_) setSer_->cancel();
    setSer_.reset();
    // The same call serves both directions: a subscribed journal sends doWhat "cancel", any other
    // "add".
    const Json params{{"sessionKey", session().ensureSessionKey()},
                      {"m", "subscibeJournal"},
                      {"doWhat", wasSubscribed_ ? "cancel" : "add"},
                      {"idArr", index_}};
    setSer_ = SetService::initWithParams(params, weakSelf<JournalListViewController>());
}

void JournalListViewController::urlConnectionDidFinishLoadingSetSuccessWithData(const std::shared_ptr<SyncConnection>&,
                                                                                const Json& reply) {
    // An answer from the service is not yet a success; its result must be 1.
    subscribeFinished(jsonInt(jsonObject(reply, "resultObj"), "result") == 1);
}

void JournalListViewController::urlConnectionDidFinishLoadingSetFailWithErrro(const std::shared_ptr<SyncConnection>&,
                                                                              const NetError&) {
    // A failed connection ends like a refusal, with the same words, and the error itself is not
    // told apart.
    subscribeFinished(false);
}

void JournalListViewController::subscribeFinished(bool success) {
    auto keep = self();
    setSer_.reset();
    hideWaitView();
    if (!success) {
        showEndText(wasSubscribed_ ? "取消订阅失败" : "订阅失败");
        return;
    }
    showEndText(wasSubscribed_ ? "取消订阅成功" : "订阅成功");
    // Set before the notification goes out, so an observer that asks this page already finds the
    // new state.
    isSubscibe_ = wasSubscribed_ ? 0 : 1;
    NotificationCenter::defaultCenter()->post(notifications::kReloadTable);
    const bool subscribed = isSubscibe_ != 0;
    // The picture offers the opposite step: once subscribed, the button shows the one for
    // quitting.
    rightButton_->setImage(ViewEnvironment::imageNamed(subscribed ? "subscribe01_quit.png" : "subscribe01_to.png"),
                           StateNormal);
}

}  // namespace paperlark
