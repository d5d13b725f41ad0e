#include "core/data/Session.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tour/TourSteps.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UEmailActivateUserViewController.h"

namespace paperlark {

namespace account_states_tour {

constexpr const char* kSkippableAccount = "doctor06@example.com";  // complete, its phone not verified
constexpr const char* kInactiveMail = "mail05@example.com";        // registered by mail, not activated

bool dialogShown(TourDriver& d) {
    for (const auto& v : d.window()->subviews())
        if (std::dynamic_pointer_cast<platform::AlertView>(v) && !v->isHidden()) return true;
    return false;
}

// The me page's 登录, the account and the password typed in and 登录 tapped; false when the form is not there.
bool logInFromMe(TourDriver& d, const std::string& account) {
    d.closeFlows();
    d.backToTabs();
    if (session().isLoggedIn()) return false;
    openMe(d);
    if (!d.tapText("登录")) {
        d.missing("登录 on the me page");
        return false;
    }
    d.advance(1);
    auto screen = d.visibleScreen();
    auto fields =
        screen ? shownViews<platform::TextField>(screen->view()) : std::vector<std::shared_ptr<platform::TextField>>{};
    if (fields.size() < 2) {
        d.missing("the log-in fields");
        return false;
    }
    d.retypeText(fields[0], account);
    d.retypeText(fields[1], TourDriver::kPassword);
    fields[1]->resignFirstResponder();
    d.advance(0.5);
    auto submit = buttonTitled(screen->view(), "登录");
    if (!submit) {
        d.missing("the log-in button");
        return false;
    }
    d.tap(submit);
    return true;
}

// The reader logs out on the me page, as the steps after expect.
void logOutOnMe(TourDriver& d) {
    d.closeFlows();
    d.backToTabs();
    if (!session().isLoggedIn()) return;
    openMe(d);
    if (!d.tapText("退出登录")) return d.missing("退出登录 on the me page");
    d.advance(0.5);
    d.tapText("退出");
    d.waitForReplies();
    d.advance(2);
    d.backToTabs();
}

}  // namespace account_states_tour

void addSkippableBindingTour(ScreenTour& tour) {
    using namespace account_states_tour;
    // An account complete but for its phone (before its profile binds one): the binding after the log-in
    // can be skipped. The reader logs in on the me page, skips, and stays logged in, as the profile's
    // steps after expect of that account.
    tour.add("bind-skippable", [](TourDriver& d) {
        logOutOnMe(d);
        if (!logInFromMe(d, kSkippableAccount)) return;
        if (!d.waitUntil([&] { return d.visibleAs<UBingTelForAcViewController>() != nullptr; }, 20))
            return d.missing("the phone binding after the log-in");
        d.advance(1.5);
        d.snap("uc-bind-skippable", "登录后绑定手机（可跳过）");
        d.tapText("跳过");
        d.advance(1);
        d.backToTabs();
    });
}

void addAccountStatesTour(ScreenTour& tour) {
    using namespace account_states_tour;
    // The mail activation's mail sent again: its button then reads 重新发送.
    tour.add("email-sent-again", [](TourDriver& d) {
        if (!logInFromMe(d, kInactiveMail)) return;
        if (!d.waitUntil([&] { return d.visibleAs<UEmailActivateUserViewController>() != nullptr; }, 20))
            return d.missing("the mail activation");
        d.waitUntil([&] { return dialogShown(d); }, 10);
        d.advance(0.5);
        if (dialogShown(d)) d.tapDialog();
        auto screen = d.visibleAs<UEmailActivateUserViewController>();
        auto send = screen ? labelledView<platform::Button>(screen, "发送邮件") : nullptr;
        if (!send) return d.missing("the activation's send-again button");
        d.tap(send);
        d.waitUntil([&] { return dialogShown(d); }, 20);
        d.advance(0.5);
        d.snap("uc-email-sent-again", "邮箱激活：激活邮件已再次发送");
        d.tapDialog();
        d.advance(0.5);
        d.snap("uc-email-resend", "邮箱激活：按钮变为“重新发送”");
        d.closeFlows();
        d.backToTabs();
    });
}

}  // namespace paperlark
