#include "article/CycleContentViewController.h"
#include "article/UserContentViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebView.h"
#include "tour/TourSteps.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UEmailActivateUserViewController.h"

namespace paperlark {

namespace account_states_tour {

constexpr const char* kSkippableAccount = "doctor06@example.com";  // complete, its phone not verified
constexpr const char* kInactiveMail = "mail05@example.com";        // registered by mail, not activated
constexpr const char* kReader = "13800000001";                     // complete, logs in at once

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
    // The translation page's 注册新账号: the form the page asks a new account's number and password in.
    tour.add("translation-register", [](TourDriver& d) {
        auto article = openPlainHomeArticle(d);
        if (!article || !selectInAbstract(d, article)) return;
        if (!d.tapText("翻译")) return d.missing("翻译 in the edit menu");
        d.advance(1);
        auto page = d.shownOnTab<UserContentViewController>();
        auto web = page ? labelledView<platform::WebView>(page, "网页") : nullptr;
        if (!web) return d.missing("the translation page");
        d.waitUntil([&] { return !web->isLoading() && web->document(); }, 20);
        d.advance(1);
        if (!d.tapLink(web, "注册新账号")) return;
        d.waitUntil([&] { return !web->isLoading() && web->fieldViews().size() == 2; }, 20);
        d.advance(1);
        if (web->fieldViews().size() != 2) return d.missing("the register form's fields");
        d.tap(web->fieldViews()[0]);
        d.typeText("13912345678");
        d.tap(web->fieldViews()[1]);
        d.typeText(TourDriver::kPassword);
        d.advance(0.5);
        d.snap("translation-register", "翻译页：注册新账号（手机号和密码）");
        d.tapBack();
        d.advance(1);
        d.backToTabs();
    });
    // The mail activation's mail sent again: its button then reads 重新发送.
    tour.add("email-sent-again", [](TourDriver& d) {
        if (!logInFromMe(d, kInactiveMail)) return;
        if (!d.waitUntil([&] { return d.visibleAs<UEmailActivateUserViewController>() != nullptr; }, 20))
            return d.missing("the mail activation");
        d.waitUntil([&] { return d.dialogShown(); }, 10);
        d.advance(0.5);
        if (d.dialogShown()) d.tapDialog();
        auto screen = d.visibleAs<UEmailActivateUserViewController>();
        auto send = screen ? labelledView<platform::Button>(screen, "发送邮件") : nullptr;
        if (!send) return d.missing("the activation's send-again button");
        d.tap(send);
        d.waitUntil([&] { return d.dialogShown(); }, 20);
        d.advance(0.5);
        d.snap("uc-email-sent-again", "邮箱激活：激活邮件已再次发送");
        d.tapDialog();
        d.advance(0.5);
        d.snap("uc-email-resend", "邮箱激活：按钮变为“重新发送”");
        d.closeFlows();
        d.backToTabs();
    });
    // A log-in on a full disk: the service lets the reader in, the phone has no room to keep it and says so.
    tour.add("login-full-disk", [](TourDriver& d) {
        logOutOnMe(d);
        // The disk holds what it holds now and not a byte more.
        platform::Sandbox::setCapacityForTesting(platform::Sandbox::bytesInUseForTesting());
        const bool tapped = logInFromMe(d, kReader);
        // The refusal is heard on the disk writer's thread and told on the main loop.
        const bool said = tapped && d.waitForState(platform::Sandbox::kNoSpaceText, [] {
            return platform::ViewQuery::findTextContaining(platform::Sandbox::kNoSpaceText) != nullptr;
        });
        if (said) {
            d.advance(0.3);
            d.snap("login-full-disk", "登录：手机存储已满，存储空间不足，无法保存");
        }
        platform::Sandbox::setCapacityForTesting(std::nullopt);
        d.advance(3);
        logOutOnMe(d);
    });
}

}  // namespace paperlark
