// What the user-centre screens share: the web page with its dialogs and its one kind of link, the
// padded field with the keyboard bar, and the bar restyle for the host that asks for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "UserCentreScreenTest.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "stand-in/servlets/UserCentrePages.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/QDVTextField.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UDocRegisterViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UStuRegisterViewController.h"
#include "usercenter/WebMessageViewController.h"

using namespace platform;

namespace paperlark::screentest {
namespace {

// The base fixture leaves its HostPage at the root of nav. The tests push their screens on top of
// it and can start over with popToRootViewController.
class SharedParts : public UserCentreScreenTest {
protected:
    // Makes the page through ScreenTable, as the app's own navigation would, and pushes it without
    // animation, so the caller gets it with its load just begun. The cast is checked with EXPECT
    // because gtest's ASSERT macros need a function that returns void; the nullptr return stands
    // in for the early exit.
    std::shared_ptr<WebMessageViewController> openPage(const std::string& url, const std::string& title = "服务条款") {
        auto screen = std::dynamic_pointer_cast<WebMessageViewController>(
            ScreenTable::of(*context).make(ScreenKind::kWebMessage, {{"url", url}, {"title", title}}));
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::string terms() const { return baseUrl() + standin::UserCentrePages::kTerms + "?vPage="; }
    std::string staticAuthority() const {
        return Settings::shared().staticPageHost().substr(std::string("http://").size());
    }
};

TEST_F(SharedParts, TheWebPageLoadsUnderTheWaitingOverlay) {
    auto screen = openPage(terms());
    EXPECT_EQ(screen->title(), "服务条款");
    EXPECT_TRUE(isShowing("正在请求..."));
    // The overlay had to be looked for above this line, while the page was still loading. From
    // here the load may finish and take it away.
    ASSERT_TRUE(runUntil([&] { return !findLabelIn<platform::WebView>(screen, "网页")->isLoading(); }, 20));
    advance(1);
    EXPECT_FALSE(isShowing("正在请求..."));
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_TRUE(findTextContaining("妥善保管账号与密码"));
    ASSERT_FALSE(screen->navigationItem()->leftBarButtonItems().empty());
}

// A link to another page of the site (the terms' 联系客服) heads the screen with that page's title, and
// back on the terms it is 服务条款 again.
TEST_F(SharedParts, ALinkedPageTakesItsOwnTitle) {
    auto screen = openPage(terms());
    auto web = findLabelIn<platform::WebView>(screen, "网页");
    // A finished load is not enough: rectOfText is empty until the text has a place, and a tap
    // aimed at an empty rectangle would miss the link.
    ASSERT_TRUE(runUntil([&] { return !web->isLoading() && !web->rectOfText("联系客服").isEmpty(); }, 20));
    advance(1);
    EXPECT_EQ(screen->title(), "服务条款");
    const platform::Rect link = web->rectOfText("联系客服");
    // The link's rectangle is in the web view's own coordinates; converting its middle to nullptr
    // gives the window coordinates that tapAt takes.
    tapAt(web->convertPointToView({link.midX(), link.midY()}, nullptr));
    // The new page's text is awaited as well as the end of loading, because right after the tap
    // isLoading() may still be false from the first page and the wait would end too early.
    ASSERT_TRUE(runUntil([&] { return findTextContaining("客服电话") != nullptr && !web->isLoading(); }, 20));
    advance(1);
    EXPECT_EQ(screen->title(), "联系客服");
    EXPECT_FALSE(findTextContaining("妥善保管账号与密码"));
}

// Each case sets up a failure, opens the terms and expects one dialog with a title and an empty
// message, with the waiting overlay gone.
TEST_F(SharedParts, LoadFailuresShowTheirDialogs) {
    struct Case {
        const char* name;
        std::function<void(standin::Server&)> arrange;
        const char* dialog;
    };
    const Case cases[] = {
        {"offline", [](standin::Server&) { setOnline(false); }, "亲，好像未连接网络哦"},
        {"dropped",
         [](standin::Server& s) { s.setFailure(standin::UserCentrePages::kTerms, "", standin::Failure::drop()); },
         "网络连接不畅"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure has to be in place before the page opens, since pushing the page starts the
        // load.
        c.arrange(*services.server);
        auto screen = openPage(terms());
        ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }, 20));
        EXPECT_EQ(alertTitle(), c.dialog);
        EXPECT_EQ(topAlert()->message(), "");
        EXPECT_FALSE(isShowing("正在请求..."));
        ASSERT_TRUE(tapAlertButton("确定"));
        // Both kinds of failure are undone whichever case ran. The reachability status is shared
        // by the whole process, so the next case would otherwise start offline and show the first
        // dialog again.
        setOnline(true);
        services.server->clearFailures();
        nav->popToRootViewController(false);
        settle();
    }
    // An address the view cannot show fails quietly; one that is not a web address is not loaded.
    auto screen = openPage("objc://qdv");
    // Time has to pass before the check, or a dialog that comes up a little late would go
    // unnoticed.
    advance(1);
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_FALSE(findLabelIn<platform::WebView>(screen, "网页")->isLoading());
}

// First checks linkAddress by itself on a table of links, then follows one accepted link from a
// tap on a real page to the browser.
TEST_F(SharedParts, OnlyQdvLinksToTheStaticSiteGoToTheBrowser) {
    const std::string contact = staticAuthority() + standin::UserCentrePages::kContact;
    struct Case {
        std::string link;
        bool opens;
    };
    // One link passes: the qdv action, a comma, then an address that begins with the static site's
    // authority. The others each break one part of that: another action, no comma, another host,
    // text before an @ ahead of the right authority, and a plain http link without the objc
    // scheme.
    const Case cases[] = {
        {"objc://qdv," + contact, true},
        {"objc://web," + contact, false},
        {"objc://qdv" + contact, false},
        {"objc://qdv,evil.example.com/x.html", false},
        {"objc://qdv,evil.example.com@" + contact, false},
        {"http://" + contact, false},
    };
    for (const auto& c : cases) {
        const auto address = WebMessageViewController::linkAddress(c.link);
        EXPECT_EQ(address.has_value(), c.opens) << c.link;
        if (address) {
            EXPECT_EQ(*address, "http://" + contact);
        }
    }

    // A page's qdv link, tapped: the browser gets the address and no dialog shows.
    const std::string html = "<html><body><p><a href=\"objc://qdv," + contact + "\">网站</a></p></body></html>";
    // The handler keeps its own copy of html, as it runs when the page is requested and not here.
    services.server->handle("/pages/site-link.html", "", [html](const standin::Request&) {
        return standin::Reply::text(html, 200, "text/html;charset=UTF-8");
    });
    auto screen = openPage(Settings::shared().staticPageHost() + "/pages/site-link.html");
    auto web = findLabelIn<platform::WebView>(screen, "网页");
    ASSERT_TRUE(runUntil([&] { return !web->isLoading() && !web->rectOfText("网站").isEmpty(); }, 20));
    const platform::Rect link = web->rectOfText("网站");
    tapAt(web->convertPointToView({link.midX(), link.midY()}, nullptr));
    advance(1);
    // Has to stop the test when it fails, because back() on an empty vector is undefined.
    ASSERT_FALSE(openedURLs().empty());
    EXPECT_EQ(openedURLs().back(), "http://" + contact);
    EXPECT_EQ(topAlert(), nullptr);

    // Leaving stops the page and lets go of it.
    ASSERT_EQ(top(), screen);
    // tapBack acts on whatever screen is on top, which is why the page is first confirmed to be
    // there.
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(nav->topViewController(), page);
    // The local screen pointer keeps the popped page alive, so its web view can still be examined
    // after it has left the stack.
    EXPECT_EQ(findLabelIn<platform::WebView>(screen, "网页")->delegate(), nullptr);
}

TEST_F(SharedParts, TheFieldHasAMarginAndAKeyboardBarThatPutsTheKeyboardAway) {
    auto field = QDVTextField::initWithFrame({10, 100, 300, 40});
    page->view()->addSubview(field);
    ASSERT_NE(field->leftView(), nullptr);
    EXPECT_FLOAT_EQ(field->leftView()->frame().width(), 5);
    EXPECT_EQ(field->leftViewMode(), ViewMode::Always);
    auto bar = field->inputAccessoryView();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->frame().height(), 40);
    ASSERT_EQ(bar->subviews().size(), 1u);
    auto button = std::dynamic_pointer_cast<Button>(bar->subviews().front());
    ASSERT_NE(button, nullptr);
    // The button is 50 wide and starts 55 from the right edge, which leaves 5 points beside it: in
    // a window 320 wide it runs from 265 to 315.
    EXPECT_EQ(button->frame(), (Rect{window()->bounds().width() - 55, 0, 50, 40}));
    EXPECT_NE(button->imageForState(StateNormal), nullptr);

    ASSERT_TRUE(tap(field));
    ASSERT_TRUE(field->isFirstResponder());
    // The bar comes into a window only with the keyboard, so the field has to be editing before
    // its button can be tapped.
    ASSERT_TRUE(button->window());
    // Comparing the result with the button itself asks more than a non-null result, which is all
    // that tapButton looks at.
    ASSERT_EQ(tap(button), button);
    EXPECT_FALSE(field->isFirstResponder());

    // The log-in screen's fields are of the same kind.
    auto login = ScreenTable::of(*context).make(ScreenKind::kLogin, {{"isNeedBack", true}});
    nav->pushViewController(login, false);
    settle();
    auto form = std::dynamic_pointer_cast<ULoginViewController>(login);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->fieldView("account")->inputAccessoryView(), nullptr);
    EXPECT_NE(form->fieldView("password")->leftView(), nullptr);
    // While the account is typed, the bar's button covers none of the form's buttons (登录).
    ASSERT_TRUE(tap(form->fieldView("account")));
    auto shown = form->fieldView("account")->inputAccessoryView();
    ASSERT_TRUE(shown && shown->window());
    // Both this rectangle and those of the form's buttons are taken in window coordinates, since
    // their own frames belong to different parents and could not be compared.
    const Rect hide = shown->subviews().front()->convertRectToView(shown->subviews().front()->bounds(), nullptr);
    // Walks the view tree from the window down. It is a std::function because the body calls
    // itself by name, which a lambda held in auto could not do.
    std::function<void(const std::shared_ptr<View>&)> check = [&](const std::shared_ptr<View>& v) {
        // Leaves out the keyboard bar with everything in it, so the hide button is never compared
        // with itself.
        if (v == shown) return;
        if (auto b = std::dynamic_pointer_cast<Button>(v);
            b && !b->isHidden() && !b->titleForState(StateNormal).empty()) {
            EXPECT_FALSE(b->convertRectToView(b->bounds(), nullptr).intersects(hide)) << b->titleForState(StateNormal);
        }
        for (const auto& sub : v->subviews()) check(sub);
    };
    check(window());
}

// The forms' typed fields have the margin and the bar: tapped, the field edits with the bar over the
// keyboard, the text starts 5 points in, and a tap on the bar's button puts the keyboard away. The
// profiles' bound number and address, which are not typed here, start 5 points in as well.
TEST_F(SharedParts, EveryTypedFieldIsPaddedAndItsBarPutsTheKeyboardAway) {
    struct Case {
        const char* name;
        // A factory and not a finished screen: it is called inside the loop, after logInAs, so
        // that each form is built for the logged-in account and only when its turn comes.
        std::function<std::shared_ptr<platform::ViewController>()> make;
        std::vector<const char*> keys;
        // Fields that are checked for text and margin but never tapped. The default lets the forms
        // without such fields leave it out.
        std::vector<const char*> shownOnly{};
    };
    const std::vector<Case> cases = {
        {"log-in",
         [this] {
             return ScreenTable::of(*context).make(ScreenKind::kLogin, {{"isNeedBack", true}});
         },
         {"account", "password"}},
        {"registration by SMS",
         [this] { return RegistrationScreens::smsRegister(*context, page, "13900000001", "ZC", false); },
         {"password", "invite"}},
        {"password change",
         [this] { return RegistrationScreens::changePassword(*context, false); },
         {"oldPassword", "NewPassword"}},
        {"e-mail binding", [this] { return UBingEmailViewController::init(*context); }, {"email", "password"}},
        {"doctor identity", [this] { return UDocRegisterViewController::init(*context); }, {"name"}},
        {"student identity", [this] { return UStuRegisterViewController::init(*context); }, {"name"}},
        {"doctor profile",
         [this] { return ProfileScreens::doctorProfile(*context, page, false); },
         {"name"},
         {"mobile", "email"}},
        {"student profile",
         [this] { return ProfileScreens::studentProfile(*context, page, false); },
         {"name"},
         {"mobile", "email"}},
    };
    logInAs("13800000001");
    // Returns void so that ASSERT can be used inside; a failed one leaves only this lambda, and
    // the caller goes on. The text may start further in than the margin but not before it.
    auto padded = [](const std::shared_ptr<platform::TextField>& field) {
        ASSERT_TRUE(field->leftView());
        EXPECT_FLOAT_EQ(field->leftView()->frame().width(), QDVTextField::kMargin);
        EXPECT_EQ(field->leftViewMode(), ViewMode::Always);
        EXPECT_GE(field->textRect().x(), QDVTextField::kMargin);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        nav->pushViewController(screen, false);
        advance(1);
        // The profiles fill their fields from the server's answer. Without this wait the number
        // and address below could still be empty.
        ASSERT_TRUE(waitIdle());
        auto form = std::dynamic_pointer_cast<FormScreen>(top());
        ASSERT_TRUE(form);
        for (const char* key : c.keys) {
            SCOPED_TRACE(key);
            auto field = form->fieldView(key);
            ASSERT_TRUE(field);
            ASSERT_TRUE(tap(field));
            ASSERT_TRUE(field->isFirstResponder());
            padded(field);
            auto bar = field->inputAccessoryView();
            ASSERT_TRUE(bar && bar->window());
            ASSERT_EQ(bar->subviews().size(), 1u);
            auto hide = std::dynamic_pointer_cast<Button>(bar->subviews().front());
            ASSERT_TRUE(hide);
            // Also clears the way for the next key, which then starts with no field editing and no
            // keyboard up.
            ASSERT_EQ(tap(hide), hide);
            EXPECT_FALSE(field->isFirstResponder());
        }
        for (const char* key : c.shownOnly) {
            SCOPED_TRACE(key);
            auto field = form->fieldView(key);
            ASSERT_TRUE(field);
            EXPECT_FALSE(field->text().empty());
            padded(field);
        }
        nav->popToRootViewController(false);
        advance(1);
    }
}

// Gives the bundle a resource folder of the test's own, changes the display name in it, and looks
// at the bar after the log-in screen is pushed under each name.
TEST_F(SharedParts, OnlyTheQuillboxHostGetsItsBarRestyled) {
    namespace fs = std::filesystem;
    // Looked up before the resource root is moved, while the bundle still finds the image among
    // its usual resources.
    const auto header = Bundle::main().pathForImage("HeaderBg_7.png");
    ASSERT_TRUE(header);
    const fs::path root = fs::path(sandboxRoot()) / "host-resources";
    fs::create_directories(root);
    fs::copy_file(*header, root / fs::path(*header).filename());
    auto useHost = [&](const std::string& name) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when reload() reads it.
        std::ofstream(root / "Info.json") << "{\"CFBundleDisplayName\": \"" << name << "\"}";
        Bundle::setResourceRoot(root.string());
        Bundle::main().reload();
    };
    auto bar = nav->navigationBar();
    for (const std::string name : {"Paperlark", "Quillbox"}) {
        SCOPED_TRACE(name);
        useHost(name);
        // Both names share this one bar, so it is put back to plain before each push. What is
        // found afterwards then comes from the current name and not from an earlier screen.
        bar->setBarStyle(BarStyle::Default);
        bar->setBackgroundImage(nullptr, BarMetrics::Default);
        nav->pushViewController(ScreenTable::of(*context).make(ScreenKind::kLogin, {{"isNeedBack", true}}), false);
        settle();
        const bool restyled = name == "Quillbox";
        EXPECT_EQ(bar->barStyle(), restyled ? BarStyle::Black : BarStyle::Default);
        EXPECT_EQ(bar->backgroundImageForBarMetrics(BarMetrics::Default) != nullptr, restyled);
        nav->popToRootViewController(false);
        settle();
    }
    // The resource root and the main bundle are shared by the whole process; left as they are,
    // they would give later tests this folder and the last name written.
    Bundle::setResourceRoot("");
    Bundle::main().reload();
}

}  // namespace
}  // namespace paperlark::screentest
