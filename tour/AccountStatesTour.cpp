#include "article/CycleContentViewController.h"
#include "article/UserContentViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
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

template <typename T>
std::shared_ptr<T> shownOnTab(TourDriver& d) {
    auto nav = d.tabNavigation();
    return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
}

// The first article of the home list without pictures: its page lays out its abstract at once.
std::string plainHomeArticle() {
    for (const auto& item : homeListArticles()) {
        bool picture = false;
        for (const auto& a : platform::jsonArray(item, "attachList"))
            picture = picture || platform::jsonText(a, "attachtype") == "image";
        if (!picture) return platform::jsonText(item, "itemName").value_or("");
    }
    return "";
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
    // The translation page's 注册新账号: the form the page asks a new account's number and password in.
    tour.add("translation-register", [](TourDriver& d) {
        d.closeFlows();
        d.backToTabs();
        if (!d.tapTab("首页")) return;
        d.settle();
        const std::string title = plainHomeArticle();
        if (title.empty() || !d.tapRowTitled(title)) return d.missing("an article on the home list");
        d.advance(1);
        auto article = shownOnTab<CycleContentViewController>(d);
        if (!article) return d.missing("the article page");
        d.waitForReplies();
        d.advance(1);
        ApplicationConfig::update([](platform::Json&) {}, true);
        auto text = labelledView<platform::TextView>(article, "摘要");
        auto scroll = labelledView<platform::ScrollView>(article, "文献内容");
        if (!text || !scroll) return d.missing("the abstract");
        d.dragView(scroll, text->frame().origin.y - 80 - scroll->contentOffset().y);
        d.longPressAt(text->convertPointToView({40, 12}, nullptr));
        if (!d.tapText("翻译")) return d.missing("翻译 in the edit menu");
        d.advance(1);
        auto page = shownOnTab<UserContentViewController>(d);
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
