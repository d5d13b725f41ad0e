#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "account/UBaseDao.h"
#include "account/UserRecord.h"
#include "app/AppDelegate.h"
#include "app/CrashHandler.h"
#include "app/tests/AppFixture.h"
#include "core/data/NTStaBaseDao.h"
#include "core/data/Session.h"
#include "core/screens/FormScreen.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebView.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/WebPagesServlet.h"
#include "usercenter/ULoginViewController.h"

namespace paperlark::testing {

// ScreenTest with the whole application: a fresh application delegate (a hand-set user centre, a fixed
// random source) as the platform application's delegate. launch() starts it as the system would;
// its window then is the key window (the driver's own window is hidden).
class AppScreenTest : public ScreenTest {
protected:
    explicit AppScreenTest(std::uint32_t randomValue = 2) : randomValue_(randomValue) {}

    void SetUp() override {
        ScreenTest::SetUp();
        Session::install(userCentre);
        AppDelegate::resetShared();
        // The application starts over the test's own context (installed by ScreenTest).
        app = AppDelegate::init(context);
        AppDelegate::setRandomSource([value = randomValue_] { return value; });
        platform::Application::shared().setDelegate(app);
    }
    void TearDown() override {
        if (app) app->cancelStartupRequests();
        platform::BackgroundThreads::waitAll();
        AppDelegate::setRandomSource({});
        AppDelegate::resetShared();
        Session::install(nullptr);
        app.reset();
        ScreenTest::TearDown();
    }

    void launch(const platform::Json& options = platform::Json::object()) {
        window()->setHidden(true);
        platform::Application::shared().launch(options);
        settle();
        // As in the program: once the launch has drawn, the main thread never flushes to the disk.
        platform::Sandbox::refuseFlushesOnMainThread();
    }
    // Launches and waits out the launch picture (3 s, fading in 0.5 s).
    void launchPastPicture() {
        launch();
        advance(4);
    }
    // The application goes to the background and ends, as when a person closes it for good, and a new
    // one is made on the same sandbox, device and service, as a new process would start it: a context
    // of its own with session (none: the user centre's, which reads what the ended one wrote). Nothing
    // of the ended application's is kept but what it wrote. launch() then starts it.
    void restartApplication(std::shared_ptr<Session> session = nullptr) {
        auto& application = platform::Application::shared();
        application.enterBackground();
        if (app) app->cancelStartupRequests();
        application.terminate();
        platform::BackgroundThreads::waitAll();
        platform::TransferThreads::waitUntilIdle();
        settle();
        // What the ended process queued for the disk is there for the next one; what the disk refused and
        // the process kept in memory is gone with it.
        platform::CacheFiles::settleForTesting();
        platform::CredentialStore::shared().forgetUnwrittenForTesting();
        UserRecord::forgetUnwrittenForTesting();
        CrashHandler::uninstall();
        application.reset();
        platform::PushClient::shared().reset();
        AppDelegate::resetShared();
        app.reset();
        NTStaBaseDao::resetShared();
        UBaseDao::resetForTesting();
        platform::UserDefaults::reset();
        auto previous = context;
        context = AppContext::create();
        AppContext::install(context);
        std::weak_ptr<platform::View> weak = window();
        ViewDisplay::of(*context).setFirstWindowProvider([weak] { return weak.lock(); });
        appServices = std::make_shared<AppServices>();
        AppServices::attachTo(*context, appServices);
        context->setSession(std::move(session));
        previous.reset();
        app = AppDelegate::init(context);
        AppDelegate::setRandomSource([value = randomValue_] { return value; });
        application.setDelegate(app);
    }

    // The first button in view's tree, depth first.
    static std::shared_ptr<platform::Button> firstButton(const std::shared_ptr<platform::View>& view) {
        if (!view) return nullptr;
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) return button;
        for (const auto& sub : view->subviews())
            if (auto found = firstButton(sub)) return found;
        return nullptr;
    }
    // Taps the back button the bar of screen shows, as the reader does.
    bool tapBackOf(const std::shared_ptr<platform::ViewController>& screen) {
        for (const auto& item : screen->navigationItem()->leftBarButtonItems())
            if (item && item->customView()) return tap(item->customView()) != nullptr;
        ADD_FAILURE() << "no back button on " << screen->className();
        return false;
    }
    // Replaces what a field shows (the log-in screen offers the last account) as a person does.
    bool retype(const std::shared_ptr<platform::TextField>& field, const std::string& text) {
        if (!typeText(field, "")) return false;
        pressShortcut('a');
        pressKey(platform::HostKey::Backspace);
        return typeText(field, text);
    }
    // Fills the doctor's form as a person does: the name typed, 北京协和医院 through the place panel (province,
    // city, hospital), the last row of each wheel. The form is not sent.
    void fillTheDoctorForm(const std::shared_ptr<FormScreen>& form, const std::string& name) {
        ASSERT_TRUE(typeText(form->fieldView("name"), name));
        ASSERT_TRUE(tap(form->fieldView("place")));
        settle();
        ASSERT_TRUE(tapText("北京市"));  // the province
        ASSERT_TRUE(tapText("北京市"));  // its city
        ASSERT_TRUE(tapText("北京协和医院"));
        advance(1);
        for (const char* wheelKey : {"first", "second"}) {
            ASSERT_TRUE(tap(form->fieldView(wheelKey)));
            ASSERT_TRUE(form->picker() && form->picker()->superview());
            wheel(form->picker(), float(form->picker()->numberOfRowsInComponent(0)));
            ASSERT_TRUE(tapText("完成"));
        }
    }
    // What the stand-in's inbound endpoint holds: m "sms" (the texts sent to a "mobile") or "mail" (the
    // mails sent "to" an address).
    platform::Json inbox(const std::string& m, platform::Json params) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::AccountServlet::kInbox;
        params["m"] = m;
        for (const auto& [name, value] : params.items()) request.params[name] = value.get<std::string>();
        return platform::Json::parse(services.server->respond(request).body, nullptr, false)["obj"];
    }
    // The last code texted to mobile.
    std::string lastCode(const std::string& mobile) {
        const platform::Json sms = inbox("sms", {{"mobile", mobile}});
        return sms.is_array() && !sms.empty() ? platform::jsonText(sms.back(), "code").value_or("") : std::string();
    }
    // Taps the me button in the bar of the screen on top of nav (a tab's first screen).
    ::testing::AssertionResult tapMeButton(const std::shared_ptr<platform::NavigationController>& nav) {
        std::shared_ptr<platform::Button> meButton;
        for (const auto& item : nav->topViewController()->navigationItem()->leftBarButtonItems())
            if (!meButton && item->customView()) meButton = firstButton(item->customView());
        if (!meButton || !tap(meButton)) return ::testing::AssertionFailure() << "no me button";
        advance(1);
        return ::testing::AssertionSuccess();
    }
    // From the screen on top of nav (a tab's first screen): the me button, 登录 on the me page, then
    // the account (in place of the one the screen offers) with the stand-in's password on the log-in
    // screen, until its replies are in.
    ::testing::AssertionResult logInFromMe(const std::shared_ptr<platform::NavigationController>& nav,
                                           const std::string& account) {
        if (auto opened = tapMeButton(nav); !opened) return opened;
        if (!tapText("登录")) return ::testing::AssertionFailure() << "no 登录 on the me page";
        advance(1);
        auto login = std::dynamic_pointer_cast<ULoginViewController>(nav->topViewController());
        if (!login) return ::testing::AssertionFailure() << "no log-in screen";
        // The screen offers the last account: replaced as a person does.
        if (!typeText(login->fieldView("account"), "")) return ::testing::AssertionFailure() << "no account field";
        pressShortcut('a');
        pressKey(platform::HostKey::Backspace);
        if (!typeText(login->fieldView("account"), account) ||
            !typeText(login->fieldView("password"), standin::UserAccounts::kPassword) ||
            !tap(findLabelIn<platform::Button>(login, "提交")))
            return ::testing::AssertionFailure() << "the log-in form took no input";
        if (!waitIdle()) return ::testing::AssertionFailure() << "the log-in's replies never came";
        advance(2);
        return ::testing::AssertionSuccess();
    }

    // On the translation page: 登录，保存翻译记录, the account with the stand-in's password on the
    // sign-in page and 登录, then the link that hands the user over to the application. settled waits
    // for the page's replies after each tap.
    ::testing::AssertionResult signInOnTheWebPage(const std::shared_ptr<platform::WebView>& web,
                                                  const std::string& account, const std::function<bool()>& settled) {
        const auto tapWords = [&](const std::string& words) {
            const platform::Rect at = web->rectOfText(words);
            if (at.isEmpty()) return false;
            tapAt(web->convertRectToView(at, nullptr).center());
            return settled();
        };
        if (!tapWords("登录，保存翻译记录")) return ::testing::AssertionFailure() << "no sign-in link";
        for (const auto& [field, text] :
             {std::pair<std::string, std::string>{standin::WebPagesServlet::kSignInAccount, account},
              {standin::WebPagesServlet::kSignInPassword, standin::UserAccounts::kPassword}}) {
            auto box = findLabelIn<platform::TextField>(web, field);
            if (!box || !tap(box) || !typeText(box, text))
                return ::testing::AssertionFailure() << "the sign-in page took no " << field;
        }
        if (!tapWords("登录")) return ::testing::AssertionFailure() << "no 登录 on the sign-in page";
        if (!tapWords(standin::WebPagesServlet::kSignInDone))
            return ::testing::AssertionFailure() << "the sign-in page handed nobody over";
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<FakeUserCentre> userCentre = std::make_shared<FakeUserCentre>();
    std::shared_ptr<AppDelegate> app;

private:
    std::uint32_t randomValue_;
};

}  // namespace paperlark::testing
