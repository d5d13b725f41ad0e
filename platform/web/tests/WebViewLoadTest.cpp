/*
 * Takes web view loads through their possible courses: finished, refused, failed, stopped,
 * replaced, or cut off by the view's end. Links, taps and forms lead into the same path as
 * loadRequest, so the delegate's question comes first there too. Replies arrive from transfer
 * threads and are heard on the main loop. Tests that expect silence therefore wait for the
 * transfers to go idle and then run the loop, which gives a late reply its chance to show up.
 */
#include <algorithm>
#include <vector>

#include "WebTestSupport.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/web/WebDocument.h"
#include "platform/web/WebPageView.h"

using namespace platform;

TEST_F(WebViewTest, ALoadIsAskedForThenStartsAndFinishesOnLaterLoopTurns) {
    std::string url = server.url("/page1");
    web->loadRequest(URLRequest::requestWithURL(url, 15));
    // The question is put inside loadRequest itself; start and finish need the loop to run. The
    // view already counts as loading in between.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"should " + url + " " + url + " other"}));
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"should " + url + " " + url + " other", "start", "finish"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->request().url, url);
    EXPECT_EQ(web->pageTitle(), "第一页");
    EXPECT_NE(web->pageText().find("你好，医生"), std::string::npos);
    EXPECT_EQ(web->linkTexts(), (std::vector<std::string>{"下一页", "桥", "本页"}));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
}

TEST_F(WebViewTest, ScriptsNeverRun) {
    ASSERT_TRUE(load("/page1"));
    EXPECT_EQ(web->pageTitle(), "第一页");
    // Evaluating a script gives an empty string, even for an expression as simple as the title.
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), "");
}

TEST_F(WebViewTest, ARefusedLoadFetchesNothingAndSaysNothingMore) {
    delegate->refuse = "page1";
    web->loadRequest(URLRequest::requestWithURL(server.url("/page1")));
    RunLoop::main().runPending();
    // The first run of the loop would start a fetch, the wait would let it end, and the second run
    // would deliver its result. Leaving out one of them could hide a load that went on after the
    // refusal.
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().runPending();
    // The one event is the question that was refused.
    EXPECT_EQ(delegate->events.size(), 1u);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(server.hits("/page1"), 0);
}

struct FailureCase {
    const char* name;
    std::string url;  // "@" stands for the test server's address
    bool offline;
    int code;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class WebViewFailureTest : public WebViewTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebViewFailureTest, FailsWithTheCode) {
    const auto& c = GetParam();
    std::string url = c.url;
    // The cases are built before a test's server exists, so its address is filled in here:
    // "@/page1" becomes server.url("/page1").
    if (url.rfind("@", 0) == 0) url = server.url(url.substr(1));
    if (c.offline) OnlineStatus::setOnlineProvider([] { return false; });
    web->loadRequest(URLRequest::requestWithURL(url, 15));
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, c.code);
    EXPECT_FALSE(web->isLoading());
    // A first load that fails leaves neither a document nor a history entry.
    EXPECT_EQ(web->document(), nullptr);
    EXPECT_FALSE(web->canGoBack());
}

// Two cases fail in the network layer, offline and with no server at the port; the other three are
// addresses the view cannot show, including one without a scheme. The lambda makes each name part
// of the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Codes, WebViewFailureTest,
    ::testing::Values(FailureCase{"Offline", "@/page1", true, -1009},
                      FailureCase{"BridgeAddress", "objc://feedback,1", false, WebView::kCannotShowURL},
                      FailureCase{"FileAddress", "file:///etc/passwd", false, WebView::kCannotShowURL},
                      FailureCase{"NoScheme", "page1", false, WebView::kCannotShowURL},
                      FailureCase{"DeadServer", "http://127.0.0.1:1/page1", false, NetError::CannotConnectToHost}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, AnAddressItCannotShowIsStillPutToTheDelegateFirst) {
    web->loadRequest(URLRequest::requestWithURL("objc://qdv,example.com"));
    ASSERT_TRUE(waitForLoad());
    // There is no "start" between the two: the load fails before it counts as begun.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should objc://qdv,example.com objc://qdv,example.com other", "fail 101"}));
    EXPECT_EQ(delegate->errors[0].domain, WebView::kErrorDomain);
}

TEST_F(WebViewTest, StopLoadingDropsTheLoadSilently) {
    web->loadRequest(URLRequest::requestWithURL(server.url("/slow")));
    RunLoop::main().runPending();
    // Waits until the server has the request, so that stopLoading meets a transfer under way and
    // not one still queued.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.hits("/slow") == 1; }, 20));
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    // Released after the stop, so the reply does come, and must change nothing: "start" stays the
    // last event and no document appears.
    server.releaseSlow();
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().runPending();
    EXPECT_EQ(delegate->events.back(), "start");
    EXPECT_EQ(web->document(), nullptr);
}

TEST_F(WebViewTest, ANewLoadReplacesARunningOne) {
    web->loadRequest(URLRequest::requestWithURL(server.url("/slow")));
    web->loadRequest(URLRequest::requestWithURL(server.url("/page2")));
    ASSERT_TRUE(waitForLoad());
    // The held reply of the first load is let go after the second has finished. It must neither
    // add a second "finish" nor replace the page.
    server.releaseSlow();
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().runPending();
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "finish"), 1);
    EXPECT_EQ(web->pageTitle(), "第二页");
    // The replaced load was never shown, so it is not in the history.
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewTest, ADestroyedViewHearsNothingAndLeavesNoTask) {
    web->loadRequest(URLRequest::requestWithURL(server.url("/page1")));
    web.reset();
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().runPending();
    // The question was asked before the view went; nothing may follow it.
    EXPECT_EQ(delegate->events.size(), 1u);
}

TEST_F(WebViewTest, ARedirectedPageResolvesLinksAgainstItsFinalAddress) {
    ASSERT_TRUE(load("/redirect"));
    EXPECT_EQ(web->pageTitle(), "第二页");
    delegate->events.clear();
    ASSERT_TRUE(web->followLinkWithText("再下一页"));
    // Against /redirect the link "page3?x=1" would give /page3?x=1; against the final /dir/page2
    // it gives /dir/page3?x=1. Only the question is looked at, so it does not matter that the
    // server has no such page.
    std::string next = server.url("/dir/page3?x=1");
    EXPECT_EQ(delegate->events.front(), "should " + next + " " + next + " link");
}

TEST_F(WebViewTest, ATapOnALinkGoesThroughTheDelegateCheck) {
    auto window = View::create({0, 0, 320, 480});
    window->addSubview(web);
    ASSERT_TRUE(load("/page1"));
    delegate->events.clear();
    delegate->refuse = "page2";
    // Inside the first link, which fills the top 100 px of the page. The refusal keeps the view on
    // this page for the steps below.
    auto touch = TouchDispatcher::makeTouch({40, 50});
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Began, 0);
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Ended, 0.1);
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should " + server.url("/page2") + " " + server.url("/page2") + " link"}));

    // A drag over the same link is a scroll, not a tap.
    delegate->events.clear();
    touch = TouchDispatcher::makeTouch({40, 90});
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Began, 0);
    // Moves 70 up and ends on the same link, so the distance alone tells the drag from a tap.
    TouchDispatcher::moveTouch(touch, {40, 20});
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Moved, 0.1);
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Ended, 0.2);
    EXPECT_TRUE(delegate->events.empty());
    // Far below the page's words there is no link.
    EXPECT_EQ(web->pageView()->linkAt({40, 400}), "");
}

TEST_F(WebViewTest, ALinkToAPlaceOnThePageLoadsNothing) {
    ASSERT_TRUE(load("/page1"));
    delegate->events.clear();
    ASSERT_TRUE(web->followLinkWithText("本页"));
    RunLoop::main().runPending();
    // The delegate is still asked, but no start or finish follows and the page is not fetched a
    // second time.
    EXPECT_EQ(delegate->events.size(), 1u);
    EXPECT_EQ(server.hits("/page1"), 1);
    // False means that no link has these words.
    EXPECT_FALSE(web->followLinkWithText("没有这个链接"));
}

TEST_F(WebViewTest, LoadHTMLStringShowsThePageAndResolvesLinksAgainstTheBase) {
    web->loadHTMLString("<html><head><title>本地</title></head><body><a href='page2'>去</a></body></html>",
                        server.url("/"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(web->pageTitle(), "本地");
    delegate->events.clear();
    ASSERT_TRUE(web->followLinkWithText("去"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(web->pageTitle(), "第二页");
    ASSERT_TRUE(web->canGoBack());
    // A page given as text has its place in the history like a fetched one and can be shown again.
    web->goBack();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(web->pageTitle(), "本地");
}

TEST_F(WebViewTest, BodiesBecomeUtf8Pages) {
    ASSERT_TRUE(load("/gbk"));
    EXPECT_EQ(web->pageText(), "中文");
    ASSERT_TRUE(load("/plain"));
    // Plain text is shown as it is: "<" and "&" are not read as markup.
    EXPECT_EQ(web->pageText(), "a < b & 中文");
    // The address of a picture gives a document too, with that picture as its one image.
    ASSERT_TRUE(load("/pic.png"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->document()->loadedImageCount() == 1; }, 20));
}

TEST_F(WebViewTest, ThePageAddressIsWhereThePageCameFromAfterRedirects) {
    // Empty until a page has been shown.
    EXPECT_EQ(web->pageURL(), "");
    ASSERT_TRUE(load("/redirect"));
    EXPECT_EQ(web->pageURL(), server.url("/dir/page2"));
    // A page given as text counts as coming from the address it was given with.
    delegate->events.clear();
    web->loadHTMLString("<html><head><base href=\"http://elsewhere.test/\"></head><body>x</body></html>",
                        "http://given.test/p");
    ASSERT_TRUE(waitForLoad());
    // The page's own base tag names another host but does not change the address reported here.
    EXPECT_EQ(web->pageURL(), "http://given.test/p");
}

TEST_F(WebViewTest, PagesBeyondTheBoundsFailWithoutTakingTheApplicationDown) {
    struct Case {
        const char* name;
        std::string html;
        int code;  // 0: loads
    };
    // An empty close leaves the elements open, so the parser has to cope with the depth without
    // end tags.
    auto nested = [](const std::string& open, const std::string& close, int levels) {
        std::string out = "<html><body>";
        for (int i = 0; i < levels; ++i) out += open;
        out += "x";
        for (int i = 0; i < levels && !close.empty(); ++i) out += close;
        return out + "</body></html>";
    };
    // Grows just past 50 × 2^20 = 52,428,800 bytes with short sibling paragraphs, so the size is
    // the limit it meets and not the depth.
    std::string huge = "<html><body>";
    while (huge.size() < (50u << 20)) huge += "<p>line of a very long page</p>";
    // A new <p> closes the one before it, so 5000 unclosed ones are siblings at one depth and
    // load, while "<div><span>" goes two levels deeper each time.
    const Case cases[] = {
        {"100,000 nested elements", nested("<div>", "</div>", 100000), WebView::kPageTooDeep},
        {"100,000 unclosed elements", nested("<div><span>", "", 100000), WebView::kPageTooDeep},
        {"a 50 MB page", huge, WebView::kPageTooLarge},
        {"deep enough for a real page", nested("<div>", "</div>", 100), 0},
        {"many unclosed paragraphs stay flat", nested("<p>", "", 5000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        web->loadHTMLString(c.html, server.url("/"));
        // A page over a bound ends in an ordinary failure, so the same view goes on to the next
        // case.
        ASSERT_TRUE(waitForLoad());
        EXPECT_EQ(delegate->events.back(), c.code ? "fail " + std::to_string(c.code) : std::string("finish"));
    }
}

// A page's text fields are text fields of the platform over the boxes the page draws; a tap on a
// form's submit button sends that form's hidden and text fields (only that form's), encoded, as a
// FormSubmitted load: a GET form in the query of its action, a POST form in the body.
TEST_F(WebViewTest, AFormSendsWhatItsFieldsHoldWhenItsButtonIsTapped) {
    auto window = View::create({0, 0, 320, 480});
    window->addSubview(web);
    web->loadHTMLString(
        "<html><body>"
        "<form action='find?old=1#top' method='get'><input type='hidden' name='k' value='a b'>"
        "<input name='q' value='心衰'><button>查找</button></form>"
        "<form action='send' method='post'><textarea name='text'></textarea>"
        "<input type='submit' value='ignored'><button type='submit'>发送</button></form>"
        "<input name='outside' value='x'>"
        "</body></html>",
        server.url("/forms/"));
    ASSERT_TRUE(waitForLoad());
    // Lays out the window before the frames of the field views are read.
    window->layoutIfNeeded();
    const auto& fields = web->fieldViews();
    // The text input, the text area and the input outside the forms, in page order. The hidden
    // input and the submit buttons get no view.
    ASSERT_EQ(fields.size(), 3u);
    auto query = std::dynamic_pointer_cast<TextField>(fields[0]);
    auto text = std::dynamic_pointer_cast<TextView>(fields[1]);
    ASSERT_TRUE(query && text);
    EXPECT_EQ(query->text(), "心衰");
    // The label is the field's name attribute.
    EXPECT_EQ(text->accessibilityLabel(), "text");
    EXPECT_GT(text->frame().height(), query->frame().height()) << "a text area is taller than a line";
    EXPECT_GT(query->frame().width(), 100);
    query->setText("heart & lung=1");
    text->setText("两行\n文字");

    delegate->refuse = "/forms/";  // what is sent is seen, nothing is fetched
    // The web view sits at the window's origin, so a rectangle of the page serves as a place in
    // the window. A failed ASSERT leaves just this lambda, which is why the callers check for
    // events before they use back().
    const auto tapWords = [&](const std::string& words) {
        const Rect at = web->rectOfText(words);
        ASSERT_FALSE(at.isEmpty()) << words;
        auto touch = TouchDispatcher::makeTouch(at.center());
        TouchDispatcher::dispatch(window, {touch}, TouchPhase::Began, 0);
        TouchDispatcher::dispatch(window, {touch}, TouchPhase::Ended, 0.1);
    };
    delegate->events.clear();
    tapWords("查找");
    ASSERT_FALSE(delegate->events.empty());
    // The form's fields replace the action's own query, so old=1 is gone, and #top is dropped. A
    // space becomes %20, "&" becomes %26 and "=" becomes %3D, so the typed text cannot be taken
    // for further fields.
    const std::string get = server.url("/forms/find?k=a%20b&q=heart%20%26%20lung%3D1");
    EXPECT_EQ(delegate->events.back(), "should " + get + " " + get + " form");

    delegate->events.clear();
    tapWords("发送");
    ASSERT_FALSE(delegate->events.empty());
    const std::string post = server.url("/forms/send");
    EXPECT_EQ(delegate->events.back(), "should " + post + " " + post + " form");
    EXPECT_EQ(delegate->requests.back().method, "POST");
    // The line break travels as a single %0A. The submit input has no name, so its value is not
    // sent.
    EXPECT_EQ(delegate->requests.back().body, "text=%E4%B8%A4%E8%A1%8C%0A%E6%96%87%E5%AD%97");

    // Words that are neither a link nor a button send nothing.
    EXPECT_TRUE(web->rectOfText("心衰").isEmpty());
}

// A password field takes text like any line, shows dots for it, and sends what was typed.
TEST_F(WebViewTest, APasswordFieldHidesWhatIsTypedAndSendsIt) {
    auto window = View::create({0, 0, 320, 480});
    window->addSubview(web);
    web->loadHTMLString(
        "<html><body><form action='in' method='post'><input name='account'>"
        "<input type='password' name='password'><button>登录</button></form></body></html>",
        server.url("/forms/"));
    ASSERT_TRUE(waitForLoad());
    window->layoutIfNeeded();
    const auto& fields = web->fieldViews();
    ASSERT_EQ(fields.size(), 2u);
    auto account = std::dynamic_pointer_cast<TextField>(fields[0]);
    auto password = std::dynamic_pointer_cast<TextField>(fields[1]);
    // Both are single-line fields of the same class; the checks below show that the input's type
    // sets the secure flag.
    ASSERT_TRUE(account && password);
    EXPECT_FALSE(account->isSecureTextEntry());
    EXPECT_TRUE(password->isSecureTextEntry());
    account->setText("doctor01");
    password->setText("abc123");
    // Matches the form's target, so the request is recorded but not sent.
    delegate->refuse = "/forms/";
    const Rect at = web->rectOfText("登录");
    ASSERT_FALSE(at.isEmpty());
    auto touch = TouchDispatcher::makeTouch(at.center());
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Began, 0);
    TouchDispatcher::dispatch(window, {touch}, TouchPhase::Ended, 0.1);
    ASSERT_FALSE(delegate->requests.empty());
    // The body holds the typed characters, not the dots, with the fields in page order.
    EXPECT_EQ(delegate->requests.back().body, "account=doctor01&password=abc123");
}
