#include <gtest/gtest.h>

#include "account/ProtectedKeys.h"
#include "account/UserCenterConfig.h"
#include "article/ArticleAddresses.h"
#include "article/SysWebViewController.h"
#include "article/UserContentViewController.h"
#include "article/WebBridge.h"
#include "article/WebScreens.h"
#include "article/WebViewController.h"
#include "article/tests/ArticlePageTest.h"
#include "core/data/ApplicationConfig.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/URLConnection.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/ShortMessageSlot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebView.h"
#include "stand-in/SharedCipher.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WebPagesServlet.h"

namespace paperlark::testing {
namespace {

using platform::Json;

class WebPagesTest : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        // Supplies the screens that open asks the screen table for by kind, so it comes before the
        // first page is opened.
        registerWebScreens(*context);
        // Below each page opened lie root and then middle. A page that closes itself therefore
        // ends on middle, while a call that goes back two screens ends on root, and the two
        // outcomes can be told apart.
        middle = PlaceholderScreen::init(*context, ScreenKind::kArticle);
        Navigator::of(*context)->push(root, middle, false);
        advance(1);
    }
    void TearDown() override {
        // The provider is shared by the whole process, and the offline tests replace it; left in
        // place it would make later tests offline too.
        platform::OnlineStatus::setOnlineProvider(nullptr);
        ArticlePageTest::TearDown();
    }
    // Reaches the same server on the same port by the name localhost. The pages are identical, but
    // the host is not the static page host, so their calls must be ignored.
    std::string otherHost(const std::string& path) {
        return "http://localhost:" + std::to_string(services.server->port()) + path;
    }
    // Pushes the screen made for kind over the middle screen and waits for its page.
    template <typename T>
    std::shared_ptr<T> open(const std::string& kind, const Json& args) {
        // The kind and T have to agree: a screen of another class casts to null, which the EXPECT
        // reports.
        auto screen = std::dynamic_pointer_cast<T>(ScreenTable::of(*context).make(kind, args));
        EXPECT_TRUE(screen);
        Navigator::of(*context)->push(middle, screen, false);
        EXPECT_TRUE(waitIdle());
        return screen;
    }
    // A page of the service's own host whose links are these addresses, each named by its number
    // ("链接1", "链接2", ...); its address.
    std::string linksPage(const std::vector<std::string>& links) {
        // The addresses go into the page as they are, with no escaping, so a link must not contain
        // a double quote.
        std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>";
        for (std::size_t i = 0; i < links.size(); ++i)
            html += "<p><a href=\"" + links[i] + "\">链接" + std::to_string(i + 1) + "</a></p>";
        html += "</body></html>";
        // The count gives each page a path of its own, links-1, links-2 and so on, so a later page
        // does not replace an earlier one in the same test.
        const std::string path = "/pages/links-" + std::to_string(++linkPages_) + ".html";
        // The handler runs after this method has returned, so it keeps its own copy of the page's
        // text.
        services.server->handle(path, "", [html](const standin::Request&) {
            return standin::Reply::text(html, 200, "text/html; charset=utf-8");
        });
        return platform::Settings::shared().staticPageHost() + path;
    }
    int linkPages_ = 0;
    std::shared_ptr<UserContentViewController> translation(const std::string& url) {
        return open<UserContentViewController>(ScreenKind::kTranslation, {{"url", url}, {"title", "翻译"}});
    }
    bool follow(const std::shared_ptr<platform::WebView>& web, const std::string& text) {
        // Goes by the link's text within the web view, without a touch on the screen; tapWords
        // instead touches the point where the words are drawn. The result is returned as well as
        // checked, so a caller can stop when the link is not there.
        const bool found = web->followLinkWithText(text);
        EXPECT_TRUE(found) << text;
        EXPECT_TRUE(waitIdle());
        return found;
    }
    // Taps the words of a link or a button where the page draws them.
    void tapWords(const std::shared_ptr<platform::WebView>& web, const std::string& text) {
        // The rectangle is empty when the page does not show the words. It is in the web view's
        // own coordinates, so it is converted before the tap, which takes a point on the window.
        const platform::Rect at = web->rectOfText(text);
        ASSERT_FALSE(at.isEmpty()) << text;
        tapAt(web->convertRectToView(at, nullptr).center());
    }
    // From the translation page: 登录，保存翻译记录, the account and password typed into the sign-in
    // page and 登录 tapped; then, when the page offers it, the link that hands the user over.
    void signIn(const std::shared_ptr<platform::WebView>& web, const std::string& account,
                const std::string& password = standin::UserAccounts::kPassword, bool onTheSignInPage = false) {
        // After a refused password the page already shows the sign-in form, so the link that leads
        // to it is skipped.
        if (!onTheSignInPage) {
            tapWords(web, "登录，保存翻译记录");
            ASSERT_TRUE(waitIdle());
        }
        // The names under which the form posts its values are also the labels by which its boxes
        // are found.
        for (const auto& [field, text] : {std::pair{standin::WebPagesServlet::kSignInAccount, account},
                                          std::pair{standin::WebPagesServlet::kSignInPassword, password}}) {
            auto box = findLabelIn<platform::TextField>(web, field);
            ASSERT_NE(box, nullptr) << field;
            tap(box);
            ASSERT_TRUE(typeText(box, text));
        }
        tapWords(web, "登录");
        ASSERT_TRUE(waitIdle());
        // The page offers this link after an accepted sign-in. When the sign-in is refused the
        // helper ends here without a failure, so the outcome is for the calling test to check.
        if (!web->rectOfText(standin::WebPagesServlet::kSignInDone).isEmpty()) {
            tapWords(web, standin::WebPagesServlet::kSignInDone);
            ASSERT_TRUE(waitIdle());
        }
    }
    // From the translation page: 注册新账号, a mobile number and a password typed into the form and 注册
    // tapped; then, when the page offers it, the link that hands the new account over.
    void registerOnThePage(const std::shared_ptr<platform::WebView>& web, const std::string& mobile) {
        tapWords(web, "注册新账号");
        ASSERT_TRUE(waitIdle());
        for (const auto& [field, text] :
             {std::pair{standin::WebPagesServlet::kRegisterMobile, mobile},
              std::pair{standin::WebPagesServlet::kRegisterPassword, std::string(standin::UserAccounts::kPassword)}}) {
            auto box = findLabelIn<platform::TextField>(web, field);
            // A failed ASSERT returns from this helper alone, which is why its callers wrap it in
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_NE(box, nullptr) << field;
            tap(box);
            ASSERT_TRUE(typeText(box, text));
        }
        tapWords(web, "提交注册");
        ASSERT_TRUE(waitIdle());
        // The registration becomes known to the application through this link, not through the
        // form that was posted before it.
        if (!web->rectOfText(standin::WebPagesServlet::kRegisterDone).isEmpty()) {
            tapWords(web, standin::WebPagesServlet::kRegisterDone);
            ASSERT_TRUE(waitIdle());
        }
    }
    // Writes text into the feedback page's box and taps 提交反馈, as a reader does.
    void sendFeedback(const std::shared_ptr<platform::WebView>& web, const std::string& text) {
        // The feedback box is a TextView, unlike the sign-in and registration boxes, so a search
        // for a TextField would not find it.
        auto box = findLabelIn<platform::TextView>(web, standin::WebPagesServlet::kFeedbackText);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(platform::ViewQuery::isVisible(box));
        tap(box);
        ASSERT_TRUE(typeText(box, text));
        tapWords(web, "提交反馈");
        ASSERT_TRUE(waitIdle());
    }
    // The page is loaded from the same path its form posts to, so the requests are sorted by
    // method; otherwise opening the page would count as feedback.
    std::vector<standin::Request> feedbackPosts() const {
        std::vector<standin::Request> posts;
        for (const auto& request : services.server->requestsFor(standin::WebPagesServlet::kFeedback, ""))
            if (request.method == "POST") posts.push_back(request);
        return posts;
    }
    // Counts how often the service was asked whose key it is. Zero means a call was dropped before
    // it got that far.
    std::size_t userChecks() { return services.server->requestsFor(standin::paths::kUserNew, "getUserInfo").size(); }
    static std::string lastEvent() {
        const auto events = platform::AnalyticsClient::shared().events();
        return events.empty() ? std::string() : events.back();
    }
    // Gives an empty string when no dialog is up, so comparing with "" checks that there is none.
    std::string alertTitle() {
        auto alert = topAlert();
        return alert ? alert->title() : std::string();
    }

    std::shared_ptr<PlaceholderScreen> middle;
};

TEST_F(WebPagesTest, TheBridgeReadsCallsAndChecksTheirArguments) {
    // Arguments come back percent-decoded: ab%2Bc%2F%3D reads ab+c/=, and %E5%BC%A0 is the single
    // character 张.
    const auto call = WebBridge::parse("objc://setLogin,%E5%BC%A0,20001,ab%2Bc%2F%3D");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "setLogin");
    EXPECT_EQ(call->arguments, (std::vector<std::string>{"张", "20001", "ab+c/="}));
    EXPECT_FALSE(WebBridge::parse("http://objc/x"));
    // A trailing comma is enough for a call to count as having arguments, and the feedback page's
    // closing depends on that difference. The bare scheme still parses, to a call with an empty
    // name, while an http address gives no call at all.
    EXPECT_FALSE(WebBridge::parse("objc://feedback")->hasArguments);
    EXPECT_TRUE(WebBridge::parse("objc://feedback,")->hasArguments);
    EXPECT_EQ(WebBridge::parse("objc://")->name, "");

    struct Case {
        const char* argument;
        const char* address;  // "" for refused
    };
    for (const Case& c :
         {Case{"weibo.com/morvenleaf", "http://weibo.com/morvenleaf"},
          Case{"127.0.0.1:8080/a?b=1", "http://127.0.0.1:8080/a?b=1"}, Case{"", ""}, Case{"javascript:alert(1)", ""},
          Case{"evil.com@bank.com", ""}, Case{"https://x.com", ""}, Case{"a b.com", ""}, Case{"/etc/passwd", ""}}) {
        const auto address = WebBridge::browserAddress(c.argument);
        EXPECT_EQ(address.value_or(""), c.address) << c.argument;
    }
    const std::string host = platform::Settings::shared().staticPageHost();
    for (const auto& [page, allowed] :
         std::vector<std::pair<std::string, bool>>{{host + "/Translate/t?key=x", true},
                                                   {host, true},
                                                   {otherHost("/Translate/t"), false},
                                                   {"http://user@" + host.substr(7) + "/x", false},
                                                   {host + ".evil.com/x", false},
                                                   {"", false},
                                                   {"about:blank", false}}) {
        EXPECT_EQ(WebBridge::isFromStaticPageHost(page), allowed) << page;
    }
}

TEST_F(WebPagesTest, ASignInFromTheTranslationPageIsCheckedRecordedOnceAndReturns) {
    // The settings start without a login entry, so one found later was written by the sign-in.
    ASSERT_TRUE(ApplicationConfig::write(Json{{"startTime", "x"}}));
    auto page = translation(ArticleAddresses::translationURL("heart failure & 心衰"));
    // The page repeats the words it was asked to translate, so finding them whole shows that the
    // spaces, the & and the Chinese characters survived the trip through the address.
    EXPECT_NE(findLabelIn<platform::WebView>(page, "网页")->pageText().find("heart failure & 心衰"), std::string::npos);
    // A wrong password is refused on the page: nobody is signed in.
    signIn(findLabelIn<platform::WebView>(page, "网页"), "13800000001", "wrong1");
    EXPECT_NE(findLabelIn<platform::WebView>(page, "网页")->pageText().find(standin::WebPagesServlet::kSignInRefused),
              std::string::npos);
    // A refused password brings no hand-over link, so the application has heard nothing: no login
    // is recorded and the service was not asked about a user.
    EXPECT_FALSE(ApplicationConfig::read().dictionary.contains("login"));
    EXPECT_EQ(userChecks(), 0u);
    // The page asks again: the right password signs in.
    signIn(findLabelIn<platform::WebView>(page, "网页"), "13800000001", standin::UserAccounts::kPassword, true);
    EXPECT_EQ(userChecks(), 1u);
    EXPECT_EQ(alertTitle(), "登陆成功");
    // The page has already closed itself while the dialog is still up.
    EXPECT_EQ(nav->topViewController(), middle);
    // Kept whole, because the second sign-in below has to leave these entries exactly as they are.
    const auto config = ApplicationConfig::read().dictionary;
    EXPECT_EQ(config.value("login", ""), "1");
    EXPECT_EQ(config.value("userID", ""), "20001");
    EXPECT_FALSE(config.value("loginName", "").empty());
    EXPECT_FALSE(config.contains("sessionKey"));
    // The key went to the credential store, deciphered, and the user's data was asked for with it.
    const auto key = ProtectedKeys::get(ProtectedKeys::kSessionKey);
    ASSERT_TRUE(key);
    const auto init = services.server->requestsFor(standin::paths::kLiterature, "InitData");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].param("sessionKey"), *key);
    EXPECT_EQ(share->favorites().favoriteArray().size(), 10u);  // the sample user's favourites
    EXPECT_TRUE(share->favorites().adPicArray().is_array());
    EXPECT_EQ(lastEvent(), "login loginSuccess");
    // Closed here so that the title read after the second sign-in belongs to a new dialog.
    tapAlertButton("确定");
    advance(1);

    // A second sign-in changes nothing in the settings file, but it is a log-in like the first: the key it
    // brought is the one stored, the data is loaded again and it says "登陆成功".
    page = translation(ArticleAddresses::translationURL("again"));
    signIn(findLabelIn<platform::WebView>(page, "网页"), "doctor01@example.com");
    EXPECT_EQ(ApplicationConfig::read().dictionary, config);
    const auto second = ProtectedKeys::get(ProtectedKeys::kSessionKey);
    if (!second) FAIL() << "no key stored";
    // The e-mail address used this time belongs to the same user as the mobile number did, which
    // is why the settings stay equal. Whose key was stored is settled by asking the server's
    // accounts.
    EXPECT_EQ(services.accounts->userOf(*second), standin::UserAccounts::kDoctorId);
    EXPECT_EQ(alertTitle(), "登陆成功");
    // The server's record covers the whole test, so two means one load for each sign-in.
    EXPECT_EQ(services.server->requestsFor(standin::paths::kLiterature, "InitData").size(), 2u);
    EXPECT_EQ(nav->topViewController(), middle);
}

TEST_F(WebPagesTest, AKeyThatIsNotTheUsersRecordsNothing) {
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    // This text deciphers properly, but to something that is no user's key. That sets it apart
    // from the abc below, which fails at the deciphering itself.
    const std::string forged = standin::SharedCipher::encrypt("not-a-key");
    // A real key of the doctor handed over as the student's.
    auto reply = platform::URLConnection::sendSynchronous(platform::URLRequest::formPost(
        platform::Settings::shared().staticPageHost() + standin::WebPagesServlet::kSignIn,
        std::string(standin::WebPagesServlet::kSignInAccount) + "=13800000001&" +
            standin::WebPagesServlet::kSignInPassword + "=" + standin::UserAccounts::kPassword));
    // The answer to an accepted sign-in carries the hand-over call as a link, so the call is cut
    // out from its scheme up to the closing quote.
    const auto at = reply.body.find("objc://setLogin,");
    ASSERT_NE(at, std::string::npos);
    const std::string doctor = reply.body.substr(at, reply.body.find('"', at) - at);
    // The key is the last argument, so what follows the last comma of the doctor's call is a real
    // key, still escaped as the page wrote it. In the last entry 2000%31x decodes to 20001x: it
    // begins with the doctor's id but is not a number as a whole.
    const std::vector<std::string> calls = {
        "objc://setLogin,x,20001," + platform::percentEscape(forged),       // an unknown key
        "objc://setLogin,x,20002," + doctor.substr(doctor.rfind(',') + 1),  // another user's id
        "objc://setLogin,x,20001,abc",                                      // a key that does not decipher
        "objc://setLogin,x,2000%31x,abc",                                   // an id that is no number
    };
    // The page the reader is on carries the forged calls as its links; each is tapped.
    auto page = translation(linksPage(calls));
    auto web = findLabelIn<platform::WebView>(page, "网页");
    ASSERT_TRUE(web);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i]);
        tapWords(web, "链接" + std::to_string(i + 1));
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(ApplicationConfig::read().dictionary.contains("login"));
        // The page has to stay on top after each refusal, also because the next link is tapped on
        // it.
        EXPECT_EQ(nav->topViewController(), page);
    }
    // None of the four calls may lead to a user's data being loaded.
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "InitData").empty());
}

TEST_F(WebPagesTest, EachCallFromTheStaticHostActs) {
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    const std::string site = platform::Settings::shared().staticPageHost();
    auto& application = platform::Application::shared();
    struct Case {
        const char* link;
        const char* opened;  // the address opened in the browser, or ""
        const char* event;   // the last analytics event, or ""
        const char* alert;   // the dialog, or ""
        bool closes;         // back on the screen that opened the page
        bool backToRoot;     // back on the screen below that one
    };
    for (const Case& c :
         {Case{"关注我们的微博", "/static/public/aboutUs.html", "", "", false, false},
          Case{"关于Morvenleaf", "/static/public/aboutUs.html", "", "", false, false},
          Case{"推荐应用", "/static/public/contact.html", "", "", false, false},
          Case{"为什么要注册？", "", "login register", "", false, false}, Case{"返回文献", "", "", "", true, false},
          Case{"修改个人资料", "", "", "修改成功", true, false},
          Case{"注册新账号", "", "register registerSuccess", "注册成功", false, true}}) {
        SCOPED_TRACE(c.link);
        // Emptied for each row, so that no row starts with what an earlier one wrote.
        ApplicationConfig::write(Json::object());
        // The application is shared and its list of opened addresses grows from row to row, so
        // each row compares with the count at its own start.
        const auto before = application.openedURLs().size();
        auto page = translation(ArticleAddresses::translationURL("x"));
        // The other rows need one link followed, but a registration passes through a form and its
        // hand-over link.
        if (std::string(c.link) == "注册新账号") {
            // The page asks for the new account's number and password before it hands the account over.
            ASSERT_NO_FATAL_FAILURE(registerOnThePage(findLabelIn<platform::WebView>(page, "网页"), "13912340001"));
        } else {
            ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), c.link));
        }
        if (*c.opened) {
            ASSERT_EQ(application.openedURLs().size(), before + 1);
            EXPECT_EQ(application.openedURLs().back(), site + c.opened);
        } else {
            EXPECT_EQ(application.openedURLs().size(), before);
        }
        // A row without an event is not checked, since lastEvent may still give the one an earlier
        // row left behind.
        if (*c.event) {
            EXPECT_EQ(lastEvent(), c.event);
        }
        // An empty alert in the row demands that no dialog is up.
        EXPECT_EQ(alertTitle(), c.alert);
        if (topAlert()) tapAlertButton("确定");
        auto top = nav->topViewController();
        // Read in order: backToRoot decides first, then closes, and otherwise the page is still on
        // top. The casts bring the three screens to one type, which the conditional operator
        // needs.
        EXPECT_EQ(top, c.backToRoot ? std::shared_ptr<platform::ViewController>(root)
                       : c.closes   ? std::shared_ptr<platform::ViewController>(middle)
                                    : std::shared_ptr<platform::ViewController>(page));
        // Brings the stack back to root and middle for the next row: a page that stayed is popped,
        // and middle is pushed again where the registration removed it.
        if (top == page) Navigator::of(*context)->pop(page, false);
        if (top == root) Navigator::of(*context)->push(root, middle, false);
        advance(1);
    }
}

TEST_F(WebPagesTest, TheSameCallsFromAnotherHostDoNothing) {
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    auto& application = platform::Application::shared();
    // Taken before the page opens and compared at the very end, so it covers the links, the
    // registration and the sign-in together.
    const auto opened = application.openedURLs().size();
    auto page = translation(otherHost(std::string(standin::WebPagesServlet::kTranslation) + "?key=x&vPage="));
    // Shows that the page really loaded from the other host; a blank page would pass the checks
    // below without proving anything.
    ASSERT_NE(findLabelIn<platform::WebView>(page, "网页")->pageText().find("译文"), std::string::npos);
    for (const char* link : {"返回文献", "修改个人资料", "关于Morvenleaf", "为什么要注册？"}) {
        ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), link));
        EXPECT_EQ(nav->topViewController(), page) << link;
    }
    // The address is unchanged after all four links, so none of them was followed as an ordinary
    // link either.
    EXPECT_EQ(findLabelIn<platform::WebView>(page, "网页")->pageURL(),
              otherHost(std::string(standin::WebPagesServlet::kTranslation) + "?key=x&vPage="));
    // The registration page of that host hands over nobody either.
    ASSERT_NO_FATAL_FAILURE(registerOnThePage(findLabelIn<platform::WebView>(page, "网页"), "13912340002"));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_FALSE(ApplicationConfig::read().dictionary.contains("login"));
    EXPECT_FALSE(topAlert());
    // The registration has led the web view away from the translation page, where signIn begins,
    // so a new one is opened.
    page = translation(otherHost(std::string(standin::WebPagesServlet::kTranslation) + "?key=x&vPage="));
    // The sign-in page of that host hands over nobody either.
    signIn(findLabelIn<platform::WebView>(page, "网页"), "13800000001");
    EXPECT_EQ(nav->topViewController(), page);
    // The hand-over is dropped for its host alone, before the service is asked about the key.
    EXPECT_EQ(userChecks(), 0u);
    EXPECT_FALSE(ApplicationConfig::read().dictionary.contains("login"));
    EXPECT_EQ(application.openedURLs().size(), opened);
    EXPECT_FALSE(topAlert());
}

TEST_F(WebPagesTest, ShortBridgeInputIsIgnored) {
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    // Each call falls short in its own way: setLogin with two arguments instead of three,
    // setRegister and weibo with an empty one, setLogin with none, a call without a name, and
    // feedback without an argument.
    const std::vector<std::string> calls = {"objc://setLogin,name,20001",
                                            "objc://setRegister,",
                                            "objc://setLogin",
                                            "objc://weibo,",
                                            "objc://",
                                            "objc://feedback"};
    auto page = translation(linksPage(calls));
    auto web = findLabelIn<platform::WebView>(page, "网页");
    ASSERT_TRUE(web);
    const std::string shown = web->pageURL();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i]);
        tapWords(web, "链接" + std::to_string(i + 1));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_EQ(web->pageURL(), shown) << "nothing loads for a call";
    }
    // No call got as far as a question to the service, the incomplete setLogin included.
    EXPECT_EQ(userChecks(), 0u);
}

TEST_F(WebPagesTest, OfflineTheTranslationPageWarnsOnce) {
    // The test server stays up; what changes is only the answer to whether the device is online.
    platform::OnlineStatus::setOnlineProvider([] { return false; });
    auto page = translation(ArticleAddresses::translationURL("x"));
    EXPECT_EQ(alertTitle(), "亲，好像未连接网络哦");
    // The flag is kept in the shared settings and not in the page, so it outlasts the first page
    // and the second one opens without a dialog.
    EXPECT_TRUE(share->settings().warnIsNotConnected());
    tapAlertButton("确定");
    Navigator::of(*context)->pop(page, false);
    advance(1);
    translation(ArticleAddresses::translationURL("y"));
    EXPECT_FALSE(topAlert());
}

TEST_F(WebPagesTest, TheInitDataReplyNeverNeedsThePage) {
    // The reply is held back until the block that asked for it has ended, so it arrives when
    // nothing of the caller is left, and it still has to fill the shared data.
    holdReplies(standin::paths::kLiterature);
    {
        UserContentViewController::reloadInitData(*context, "");
        ASSERT_TRUE(waitHeld());
    }
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(share->favorites().adPicArray().is_array());
    // A failing request says so in a dialog of the application's own.
    services.server->setFailure(standin::paths::kLiterature, "InitData", standin::Failure::drop());
    // Called with no page again, so the failure has no screen of its own on which to appear.
    UserContentViewController::reloadInitData(*context, "");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "服务器繁忙，请稍后再试");
}

TEST_F(WebPagesTest, TheFeedbackPageClosesOnlyOnAFeedbackCallWithAnArgument) {
    {
        // A page of the service's host whose link calls feedback without an argument: it stays.
        auto bare = open<SysWebViewController>(ScreenKind::kFeedback,
                                               {{"url", linksPage({"objc://feedback"})}, {"title", "产品反馈"}});
        tapWords(findLabelIn<platform::WebView>(bare, "网页"), "链接1");
        ASSERT_TRUE(waitIdle());
        // The page is of the right host, so it is the lacking argument alone that keeps it open.
        EXPECT_EQ(nav->topViewController(), bare);
        Navigator::of(*context)->pop(bare, false);
        advance(1);
    }
    const std::string url = ArticleAddresses::feedbackURL("a+b/c");
    // A plain + in a query would be read as a space, so the key a+b/c has to go out as a%2Bb%2Fc.
    EXPECT_NE(url.find("sessionKey=a%2Bb%2Fc"), std::string::npos);
    auto page = open<SysWebViewController>(ScreenKind::kFeedback, {{"url", url}, {"title", "产品反馈"}});
    EXPECT_EQ(page->title(), "产品反馈");
    EXPECT_NE(findLabelIn<platform::WebView>(page, "网页")->pageText().find("产品反馈"), std::string::npos);
    const auto opened = platform::Application::shared().openedURLs().size();
    // The link opens the site's page outside the application: the count of opened addresses rises
    // by one and the feedback page stays where it is.
    ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), "访问Morvenleaf网站"));
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), opened + 1);
    EXPECT_EQ(platform::Application::shared().openedURLs().back(),
              platform::Settings::shared().staticPageHost() + standin::WebPagesServlet::kAbout);
    EXPECT_EQ(nav->topViewController(), page);
    // Sending the text does not close the page. The call that does so is behind the link on the
    // answer, followed two lines below.
    sendFeedback(findLabelIn<platform::WebView>(page, "网页"), "希望增加夜间模式");
    EXPECT_EQ(nav->topViewController(), page);
    ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), standin::WebPagesServlet::kFeedbackDone));
    EXPECT_EQ(nav->topViewController(), middle);

    // Presented (a push message), the same call dismisses the presented stack.
    auto presented = std::dynamic_pointer_cast<SysWebViewController>(ScreenTable::of(*context).make(
        ScreenKind::kFeedback, {{"url", url}, {"title", "产品反馈"}, {"isPresent", true}}));
    ASSERT_TRUE(Navigator::of(*context)->present(middle, presented, false));
    ASSERT_TRUE(waitIdle());
    sendFeedback(findLabelIn<platform::WebView>(presented, "网页"), "很好用");
    ASSERT_TRUE(follow(findLabelIn<platform::WebView>(presented, "网页"), standin::WebPagesServlet::kFeedbackDone));
    // A presented screen is not on the stack above middle, so its closing shows in middle having
    // nothing presented any more.
    EXPECT_FALSE(middle->presentedViewController());
}

// The feedback page's box takes the reader's words; 提交反馈 sends them with the page's key to the
// service, whose answer thanks the reader and offers 返回, which the call bridge turns into closing
// the page. An empty box sends nothing worth keeping: the page asks for words first.
TEST_F(WebPagesTest, TheFeedbackWrittenOnThePageReachesTheServiceAndIsConfirmed) {
    const std::string url = ArticleAddresses::feedbackURL("user-key");
    auto page = open<SysWebViewController>(ScreenKind::kFeedback, {{"url", url}, {"title", "产品反馈"}});
    auto web = findLabelIn<platform::WebView>(page, "网页");
    ASSERT_NE(web, nullptr);
    EXPECT_NE(web->pageText().find("请在这里写下您的建议"), std::string::npos);

    // Tapped with the box still empty, to see the page ask for words before it thanks anybody.
    tapWords(web, "提交反馈");
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(web->pageText().find("请先写下您的建议"), std::string::npos) << web->pageText();
    EXPECT_EQ(web->pageText().find(standin::WebPagesServlet::kFeedbackThanks), std::string::npos);

    // The &, = and % have meanings of their own in a posted form, so these words arrive unchanged
    // only if they are escaped on the way out and decoded on the way in.
    const std::string words = "希望能按期刊筛选 & 收藏=100%";
    sendFeedback(web, words);
    const auto posts = feedbackPosts();
    // The empty attempt was posted as well, so the written feedback is the second of the two and
    // is read with back().
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts.back().param(standin::WebPagesServlet::kFeedbackText), words);
    EXPECT_EQ(posts.back().body.find("user-key"), std::string::npos) << "the login key stays out of the page";
    EXPECT_NE(web->pageText().find(standin::WebPagesServlet::kFeedbackThanks), std::string::npos) << web->pageText();
    // The answer repeats the words, which shows that the & also survives being written into a
    // page.
    EXPECT_NE(web->pageText().find(words), std::string::npos);
    EXPECT_EQ(nav->topViewController(), page) << "the confirmation shows until the reader goes back";

    tapWords(web, standin::WebPagesServlet::kFeedbackDone);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(nav->topViewController(), middle);
}

TEST_F(WebPagesTest, TheFeedbackPageFromAnotherHostCannotClose) {
    auto page = open<SysWebViewController>(ScreenKind::kFeedback,
                                           {{"url", otherHost(standin::WebPagesServlet::kFeedback)}, {"title", ""}});
    const auto opened = platform::Application::shared().openedURLs().size();
    ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), "访问Morvenleaf网站"));
    // The form still works here, because posting it is ordinary web traffic to the same server.
    // What has no effect is the closing call behind the link that follows.
    sendFeedback(findLabelIn<platform::WebView>(page, "网页"), "别处的页面");
    ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), standin::WebPagesServlet::kFeedbackDone));
    EXPECT_EQ(nav->topViewController(), page);
    // Opening an address outside is a bridge call too, so it is ignored for this host just as
    // closing is.
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), opened);
}

// A page's links to addresses nothing here opens (a bridge call, a file, a telephone number) load nothing,
// and the reader hears why.
TEST_F(WebPagesTest, ABrowsedPagesLinksThatNothingHereOpensSaySo) {
    services.server->handle("/pages/forged.html", "", [](const standin::Request&) {
        return standin::Reply::text(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
            "<p><a href=\"objc://feedback,x\">桥接调用</a></p><p><a href=\"file:///etc/passwd\">本机文件</a></p>"
            "<p><a href=\"tel:10086\">拨打电话</a></p></body></html>",
            200, "text/html; charset=utf-8");
    });
    const std::string first = baseUrl() + "/pages/forged.html";
    // The first link, feedback with an argument, would close the feedback screen. The browsing
    // screen has no such call and treats it like any other address it cannot open.
    auto page = open<WebViewController>(ScreenKind::kWebPage, {{"url", first}, {"title", ""}});
    auto web = findLabelIn<platform::WebView>(page, "网页");
    ASSERT_TRUE(web);
    const auto opened = platform::Application::shared().openedURLs().size();
    for (const char* link : {"桥接调用", "本机文件", "拨打电话"}) {
        SCOPED_TRACE(link);
        tapWords(web, link);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(web->pageURL(), first);
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_TRUE(isShowing(platform::Application::kCannotOpenText));
        // Waits until the message has gone, so that the one seen for the next link is its own and
        // not left over from this one.
        advance(platform::Application::kCannotOpenSeconds + 0.5);
    }
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), opened);
}

TEST_F(WebPagesTest, TheBrowserGoesBackAndForwardAndOpensItsFirstAddressOutside) {
    const std::string first = platform::Settings::shared().staticPageHost() + standin::WebPagesServlet::kFeedback;
    auto page = open<WebViewController>(ScreenKind::kWebPage, {{"url", first}, {"title", ""}});
    auto bar = findFirst<NTWebToolBar>();
    ASSERT_TRUE(bar);
    // At the first page there is no history in either direction, but reloading is possible.
    EXPECT_FALSE(bar->goBackButton()->isEnabled());
    EXPECT_FALSE(bar->goForwardButton()->isEnabled());
    EXPECT_TRUE(bar->refreshButton()->isEnabled());
    EXPECT_SCREEN_GOLDEN("web-page");
    ASSERT_TRUE(follow(findLabelIn<platform::WebView>(page, "网页"), "联系客服"));
    EXPECT_TRUE(bar->goBackButton()->isEnabled());
    ASSERT_TRUE(tap(bar->goBackButton()));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(findLabelIn<platform::WebView>(page, "网页")->pageURL(), first);
    // Back at the first page the two buttons change places: nothing lies behind it, and the page
    // just left lies ahead.
    EXPECT_FALSE(bar->goBackButton()->isEnabled());
    EXPECT_TRUE(bar->goForwardButton()->isEnabled());
    ASSERT_TRUE(tap(bar->goForwardButton()));
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(findLabelIn<platform::WebView>(page, "网页")->pageText().find("客服电话"), std::string::npos);
    ASSERT_TRUE(tap(findLabelIn<platform::Button>(bar, "在浏览器中打开")));
    // The web view shows the second page by now, yet the address handed to the browser is the one
    // the screen was opened with.
    EXPECT_EQ(platform::Application::shared().openedURLs().back(), first);
    tapBack(page);
    advance(1);
    EXPECT_EQ(nav->topViewController(), middle);
}

TEST_F(WebPagesTest, TheBackToTopButtonShowsBeyond400Points) {
    const std::string terms = platform::Settings::shared().staticPageHost() + standin::WebPagesServlet::kPrivacy;
    auto page = open<WebViewController>(ScreenKind::kWebPage, {{"url", terms}, {"title", "服务和隐私条款"}});
    auto scroller = findLabelIn<platform::WebView>(page, "网页")->scrollView();
    // The furthest offset is the content's height less the visible height, so the page must be
    // longer than 401 points plus one screenful, or the first drag would stop short.
    ASSERT_GT(scroller->contentSize().height, 401 + scroller->bounds().height());
    // The page dragged down and back a step at a time (each step longer than a tap's slop).
    for (const auto& [offset, shown] :
         std::vector<std::pair<float, bool>>{{401, true}, {430, true}, {400, false}, {0, false}}) {
        // Each drag covers the difference to the wanted offset, which makes 401, 29, -30 and -400
        // points in turn.
        drag(scroller, offset - scroller->contentOffset().y);
        advance(1);
        ASSERT_FLOAT_EQ(scroller->contentOffset().y, offset);
        // The limit itself does not count as beyond: the button is hidden at 400 and shown at 401.
        EXPECT_EQ(!findLabelIn<platform::Button>(page->view(), "回到顶部")->isHidden(), shown) << offset;
    }
}

TEST_F(WebPagesTest, OfflineTheBrowserSaysSoBrieflyAndCanReload) {
    platform::OnlineStatus::setOnlineProvider([] { return false; });
    auto page = std::dynamic_pointer_cast<WebViewController>(ScreenTable::of(*context).make(
        ScreenKind::kWebPage,
        {{"url", platform::Settings::shared().staticPageHost() + standin::WebPagesServlet::kAbout}}));
    // The open helper would wait until everything is idle before returning. Here runUntil watches
    // for the short message from the push onwards.
    Navigator::of(*context)->push(middle, page, false);
    ASSERT_TRUE(runUntil([&] { return isShowing("亲，好像未连接网络哦"); }));
    auto bar = findFirst<NTWebToolBar>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->refreshButton()->isEnabled());
    // How long the message stays is worked out from its text, so the wait uses the same words,
    // with a tenth of a second on top.
    advance(platform::ShortMessageSlot::readingSeconds("亲，好像未连接网络哦") + 0.1);
    EXPECT_FALSE(isShowing("亲，好像未连接网络哦"));
}

}  // namespace
}  // namespace paperlark::testing
