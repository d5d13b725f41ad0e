#include "core/screens/LoginFlows.h"

#include <algorithm>
#include <vector>

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/HeaderBar.h"
#include "core/screens/KeyWait.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/NotificationCenter.h"

namespace paperlark {

LoginFlowTable& LoginFlowTable::of(AppContext& context) {
    return *context.attached<LoginFlowTable>([] { return std::make_shared<LoginFlowTable>(); });
}

std::shared_ptr<platform::ViewController> LoginFlows::wrapper(AppContext& context, Flow flow, Host host) {
    const auto made = LoginFlowTable::of(context).factory;
    return made ? made(context, flow, std::move(host)) : nullptr;
}

bool LoginFlows::present(const std::shared_ptr<platform::ViewController>& from, Flow flow, Host host) {
    const auto context = contextOf(from);
    if (!from || !context) return false;
    auto flowScreen = wrapper(*context, flow, std::move(host));
    return flowScreen && Navigator::of(*context)->present(from, flowScreen, true);
}

bool LoginFlows::presentLogin(const std::shared_ptr<platform::ViewController>& from, Host host) {
    const auto context = contextOf(from);
    if (!context) return false;
    const bool sso = context->session().isCanSSO();
    return present(from, sso ? Flow::SSOLogin : Flow::Login, std::move(host));
}

bool LoginFlows::pushLogin(const std::shared_ptr<platform::ViewController>& from) {
    const auto context = contextOf(from);
    if (!context) return false;
    auto screen =
        ScreenTable::of(*context).make(context->session().isCanSSO() ? ScreenKind::kSSOLogin : ScreenKind::kLogin);
    if (!screen) return false;
    screen->setTitle("登录");
    return Navigator::of(*context)->push(from, screen, true);
}

bool LoginFlows::whenMayWrite(const std::shared_ptr<ScreenBase>& screen, std::function<void()> go) {
    if (!screen) return false;
    if (!screen->context()->session().isLoggedIn()) {
        screen->navigator()->showLoginPrompt(screen);
        return false;
    }
    whenAccountComplete(screen, std::move(go));
    return true;
}

bool LoginFlows::completeAccount(const std::shared_ptr<platform::ViewController>& from, long long status) {
    // The account screens keep the bar they find and have white titles: give them the lists' dark
    // header over a light page (search, article); that page sets its own again when it shows.
    const auto context = contextOf(from);
    if (!context) return false;
    if ((status == -1 || status == 0) && from) useDarkBar(*from);
    if (status == -1) {
        Navigator::of(*context)->push(from, ScreenTable::of(*context).make(kIdentityScreen, {{"isNeedBack", true}}),
                                      true);
        return true;
    }
    if (status == 0) {
        Navigator::of(*context)->push(from, ScreenTable::of(*context).make(kActivationScreen), true);
        return true;
    }
    return false;
}

namespace {
// The screens whose writing gate waits for the status.
WaitingScreens& checkingScreens() {
    static WaitingScreens screens;
    return screens;
}
}  // namespace

namespace {
// Asks a question of the account for screen: the answer at once when the device has it, else with the
// screen waiting (its overlay, and no second question). An answer that comes once the screen was left or
// the user logged out is dropped, or, when the question finishes something the service already did (a
// log-in), handed to left with the screen's context, for the reader wherever they are now, while the
// reader it was asked for is still the reader.
void askWithScreenWaiting(const std::shared_ptr<ScreenBase>& screen,
                          void (Session::*ask)(const std::weak_ptr<const void>&, std::function<void(long long)>),
                          std::function<void(const std::shared_ptr<ScreenBase>&, long long)> answer,
                          LoginFlows::Left left = {}) {
    if (!screen || !answer || checkingScreens().contains(screen)) return;
    std::weak_ptr<ScreenBase> weak = screen;
    std::weak_ptr<AppContext> weakContext = screen->context();
    auto answered = std::make_shared<bool>(false);
    // The answer is about the reader now: once another has come (or nobody), it is nobody's.
    const auto reader = Session::reader();
    const auto whenLeft = [weakContext, left, reader](long long value) {
        auto context = weakContext.lock();
        if (left && context && context->session().isLoggedIn() && Session::reader() == reader) left(context, value);
    };
    // A question whose answer outlives the screen is the context's: it is heard after the screen went.
    std::weak_ptr<const void> owner = left ? std::weak_ptr<const void>(weakContext) : std::weak_ptr<const void>(weak);
    (screen->context()->session().*ask)(
        owner, [weak, answer = std::move(answer), answered, whenLeft, reader](long long value) {
            *answered = true;
            auto page = weak.lock();
            if (!page) return whenLeft(value);
            if (checkingScreens().remove(page)) {
                page->hideWaitView();
                // Left meanwhile (Back, another tab) or logged out: the tap's effect is dropped.
                const auto view = page->isViewLoaded() ? page->view() : nullptr;
                if (page->isLeaving() || !view || !view->window() || !page->context()->session().isLoggedIn() ||
                    Session::reader() != reader)
                    return whenLeft(value);
            }
            answer(page, value);
        });
    if (*answered) return;
    checkingScreens().add(screen);
    screen->showWaitViewWith(LoginFlows::kCheckingAccount);
}
}  // namespace

void LoginFlows::whenAccountComplete(const std::shared_ptr<ScreenBase>& screen, std::function<void()> go) {
    if (!go) return;
    askWithScreenWaiting(screen, &Session::whenUserStatusKnown,
                         [go = std::move(go)](const std::shared_ptr<ScreenBase>& page, long long status) {
                             if (!completeAccount(page, status)) go();
                         });
}

void LoginFlows::whenUserTypeKnown(const std::shared_ptr<ScreenBase>& screen, std::function<void(long long)> go) {
    if (!go) return;
    askWithScreenWaiting(screen, &Session::whenUserTypeQueried,
                         [go = std::move(go)](const std::shared_ptr<ScreenBase>&, long long type) { go(type); });
}

void LoginFlows::whenUserStatusKnown(const std::shared_ptr<ScreenBase>& screen, std::function<void(long long)> go,
                                     Left left) {
    if (!go) return;
    askWithScreenWaiting(
        screen, &Session::whenUserStatusKnown,
        [go = std::move(go)](const std::shared_ptr<ScreenBase>&, long long status) { go(status); }, std::move(left));
}

void LoginFlows::askLogout(std::weak_ptr<platform::AlertViewDelegate> delegate) {
    auto alert = platform::AlertView::create(kLogoutQuestion, "", std::move(delegate), "取消", {"退出"});
    alert->setTag(kLogoutTag);
    alert->show();
}

LoginFlows::Host LoginFlows::hostOf(const std::shared_ptr<platform::ViewController>& page) {
    return std::dynamic_pointer_cast<NUserDataServiceOutDelegate>(page);
}

}  // namespace paperlark
