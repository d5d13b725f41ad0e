/*
 * Shows the user service's web page and turns the calls it makes into log-ins, dialogs and
 * navigation. A log-in or registration runs from bridge to handOver, which opens the sealed key
 * and has UserHandOver check it with the service; only an accepted answer reaches recordLogIn,
 * which stores the user and starts the InitData request. The page may be left at any moment, so
 * that answer and that request hold the page and the context weakly or not at all. The web view's
 * delegate is set only while the page is on screen, and the waiting indicator follows both page
 * loads and the check.
 */
#include "article/UserContentViewController.h"

#include "account/QDVAESCrypt.h"
#include "account/UserCenterConfig.h"
#include "account/UserHandOver.h"
#include "article/WebBridge.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/data/URLCache.h"
#include "core/net/AppServices.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "core/screens/WebAddress.h"
#include "core/views/AlertView.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <set>

namespace paperlark {

using namespace platform;

namespace {

// The page's own string table.
std::string localized(const std::string& key) {
    if (key == "service_error_message") return "服务器繁忙，请稍后再试";
    if (key == "network_not_connect_message") return "亲，好像未连接网络哦";
    if (key == "alert_cancel_string") return "确定";
    // An unknown key is shown as it is.
    return key;
}

void showDialog(const std::string& title, const std::string& button = "确定") {
    platform::AlertView::create(title, "", {}, button)->show();
}

// The "InitData" request lives on its own: the page closes right after starting it, and its reply
// goes to the application delegate, never to a page that is gone.
class InitDataRequest : public std::enable_shared_from_this<InitDataRequest> {
public:
    // context: whose stores the reply fills.
    static void start(const std::shared_ptr<AppContext>& context, const std::string& sessionKey) {
        auto request = std::make_shared<InitDataRequest>();
        request->context_ = context;
        // This set is what keeps the request alive until finish, and so what lets the callbacks
        // below hold a plain pointer.
        running().insert(request);
        Json params = {{"m", "InitData"}};
        // An empty key leaves the parameter out, so the request goes without a user.
        if (!sessionKey.empty()) params["sessionKey"] = percentEscape(sessionKey);
        InitDataRequest* self = request.get();
        SyncAnswers answers;
        // A cached answer fills the stores at once but does not finish the request, as the reply
        // or a failure is still to come.
        answers.cached = [self](const Json& cached) { self->apply(cached); };
        answers.succeeded = [self](const Json& reply) {
            self->apply(reply);
            self->finish();
        };
        answers.failed = [self](const NetError& error) { self->failed(error); };
        request->connection_ =
            SyncConnection::initWithParams(params, ServletAddress::literature(), request, std::move(answers));
    }

    void failed(const NetError& error) {
        auto context = context_.lock();
        // With the context gone there are no settings to consult and nobody to tell, but the
        // request must still leave the set.
        if (!context) {
            finish();
            return;
        }
        auto& share = context->settings();
        if (error.code == NetError::NotConnectedToInternet) {
            // The flag lives in the settings and is shared with the page's own load failures, so
            // the reader is told about a missing connection once, not by each request in turn,
            // until the flag is cleared.
            if (!share.warnIsNotConnected()) {
                share.setWarnIsNotConnected(true);
                showDialog(localized("network_not_connect_message"), localized("alert_cancel_string"));
            }
        } else {
            showDialog(localized("service_error_message"), localized("alert_cancel_string"));
        }
        finish();
    }

private:
    static std::set<std::shared_ptr<InitDataRequest>>& running() {
        static std::set<std::shared_ptr<InitDataRequest>> set;
        return set;
    }
    void finish() {
        // Erasing from the set may drop the last other reference; this one keeps the object alive
        // until the method returns.
        auto keep = shared_from_this();
        running().erase(keep);
    }
    // May run twice, for the cached answer and for the fresh one. Each list is handed over only
    // when the reply has it as an array, so a reply without it leaves the stored list alone.
    void apply(const Json& reply) {
        auto context = context_.lock();
        if (!context) return;
        auto& share = AppServices::of(*context).favorites();
        const Json& obj = jsonObject(reply, "obj");
        if (!obj.is_object()) return;
        if (obj.contains("userFavDataItemIDList") && obj["userFavDataItemIDList"].is_array())
            share.favoriteArray(obj["userFavDataItemIDList"]);
        if (obj.contains("adPicItemList") && obj["adPicItemList"].is_array()) share.adPicArray(obj["adPicItemList"]);
        if (obj.contains("wallpaperItemList") && obj["wallpaperItemList"].is_array())
            share.titlePicArray(obj["wallpaperItemList"]);
    }

    // The context of the page that started the request; the request is kept running by itself, so it
    // holds no context alive, and its reply fills nothing once that context is gone.
    std::weak_ptr<AppContext> context_;
    std::shared_ptr<SyncConnection> connection_;
};

}  // namespace

std::shared_ptr<UserContentViewController> UserContentViewController::init(AppContext& context) {
    auto page = make<UserContentViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

UserContentViewController::~UserContentViewController() {
    // Tells a check still under way that the page no longer listens.
    if (handOver_) handOver_->leave();
    if (webView_) {
        webView_->setDelegate({});
        webView_->stopLoading();
    }
}

void UserContentViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    auto backButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_back_n_2.png", "icon_header_back_p.png");
    // Weak, because the page owns the button through its navigation item and a strong pointer in
    // the handler would keep both alive.
    std::weak_ptr<UserContentViewController> weak = self<UserContentViewController>();
    backButton->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->backAction();
        },
        TouchUpInside);
    navigationItem()->setLeftBarButtonItems(backButton->items());
    if (auto nav = navigationController()) nav->setToolbarHidden(true, true);

    const Rect bounds = view()->bounds();
    webView_ = WebView::create({0, 0, bounds.width(), bounds.height()});
    webView_->setAccessibilityLabel("网页");
    webView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    view()->addSubview(webView_);
    waitingView_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    waitingView_->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    view()->addSubview(waitingView_);
}

// Runs at each appearance, so coming back from another screen loads the page afresh. It sets the
// delegate that viewWillDisappear clears.
void UserContentViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(title());
    waitingView_->setHidden(false);
    waitingView_->startAnimating();
    webView_->setDelegate(std::static_pointer_cast<WebViewDelegate>(self<UserContentViewController>()));
    if (isFetchableURL(url_)) {
        auto request = URLRequest::requestWithURL(url_, 15);
        request.cachePolicy = URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
        webView_->loadRequest(request);
    } else {
        // Nothing is loading, so no callback would ever take the indicator away.
        waitingView_->stopAnimating();
        waitingView_->setHidden(true);
    }
}

void UserContentViewController::viewWillDisappear(bool animated) {
    AnalyticsClient::shared().endLogPageView(title());
    // Cleared before stopping, so that a load cut short by leaving is not reported as a failure
    // with a dialog.
    webView_->setDelegate({});
    webView_->stopLoading();
    ScreenBase::viewWillDisappear(animated);
}

void UserContentViewController::backAction() {
    // A user handed over is at the service already: the check goes on without the page.
    if (handOver_) handOver_->leave();
    ScreenBase::backAction();
}

void UserContentViewController::linkAction(const std::string& url) {
    WebAddress::openOutside(url);
}

bool UserContentViewController::shouldStartLoadWithRequest(WebView& web, const URLRequest& request,
                                                           WebViewNavigationType type) {
    if (WebBridge::parse(request.url)) {
        bridge(web, request.url);
        return false;  // the web view cannot show a call; nothing loads for it
    }
    return WebAddress::pageMayLoad(request.url, type == WebViewNavigationType::LinkClicked);
}

// Carries out one call from the page. Unknown names, and named calls without arguments, are
// ignored.
void UserContentViewController::bridge(WebView& web, const std::string& url) {
    // Pages of any other host are not the service's: their calls are not calls.
    if (!WebBridge::isFromStaticPageHost(web.pageURL())) return;
    const auto call = WebBridge::parse(url);
    if (!call) return;
    if (!call->hasArguments) {
        if (call->name.empty()) Log::line("doFunc1");
        return;
    }
    const auto& args = call->arguments;
    if (call->name == "setLogin" || call->name == "setRegister") {
        if (args.size() < 3) return;  // short input is ignored
        // The page sends name, id, key, while handOver takes id, name, key. With the arguments
        // ann, 42 and a key, args[1] gives the user id 42 and args[0] the name ann.
        handOver(call->name == "setLogin" ? Kind::Login : Kind::Register, args[1], args[0], args[2]);
    } else if (call->name == "registerClick") {
        AnalyticsClient::shared().event("login", "register");
    } else if (call->name == "feedback") {
        backAction();
    } else if (call->name == "modifyUserClick") {
        showDialog("修改成功");
        backAction();
    } else if (call->name == "weibo" || call->name == "qdv" || call->name == "recommendApp") {
        // These calls share one form, with the address as first argument. When browserAddress
        // makes nothing of it, nothing opens.
        if (auto address = WebBridge::browserAddress(args[0])) linkAction(*address);
    }
}

void UserContentViewController::setLogin(const std::string& userId, const std::string& userName,
                                         const std::string& key) {
    handOver(Kind::Login, userId, userName, key);
}

void UserContentViewController::setRegister(const std::string& userId, const std::string& userName,
                                            const std::string& key) {
    handOver(Kind::Register, userId, userName, key);
}

// Both the page's calls and setLogin or setRegister come through here. Input that fails the checks
// is refused at once, without asking the service.
void UserContentViewController::handOver(Kind kind, const std::string& userId, const std::string& userName,
                                         const std::string& sealedKey) {
    // A second call during a check is dropped; once the check is over, a new one takes its place
    // in handOver_.
    if (handOver_ && handOver_->isUnderWay()) return;  // one hand-over at a time
    // The key arrives encrypted. A failed decryption and an empty result are both treated as a
    // refusal.
    const auto key = QDVAESCrypt::qdvdecrypt(sealedKey, UserCenterConfig::cipherPassword());
    if (!WebBridge::isUserId(userId) || userName.empty() || !key || key->empty()) {
        refused();
        return;
    }
    // Nothing is recorded before the user service confirms that the key belongs to that user.
    const Pending user{kind, userId, userName, *key};
    waitingView_->setHidden(false);
    waitingView_->startAnimating();
    // The log-in is recorded whether or not the page is still there; the page hears the rest while it
    // listens (until Back).
    UserHandOver::Answers answers;
    // Both weak, because the answer may come after the page, or even the context, is gone.
    std::weak_ptr<UserContentViewController> page = self<UserContentViewController>();
    std::weak_ptr<AppContext> appContext = context();
    answers.accepted = [page, appContext, user](const Json& account, bool listened) {
        // A page that has stopped listening counts as gone even if the object still exists.
        const auto onShow = listened ? page.lock() : nullptr;
        // Comes before the context check, so the indicator stops in either case.
        if (onShow) onShow->stopWaiting();
        const auto context = appContext.lock();
        if (!context) return;
        const bool recorded = recordLogIn(context, user, account);
        // The write error is read right after the failed write, before another write can replace
        // it.
        const std::string words = !recorded                  ? Sandbox::writeFailureText(Sandbox::lastWriteError())
                                  : user.kind == Kind::Login ? "登陆成功"
                                                             : "注册成功";
        if (onShow) return onShow->verified(user.kind, recorded, words);
        // Left before the answer: the reader is told over the window, wherever they are now.
        paperlark::AlertView::sayOverTheWindow(ViewDisplay::of(*context), words);
    };
    // These two use the page directly, so they depend on not being called once the page has left.
    answers.refused = [this] {
        stopWaiting();
        refused();
    };
    answers.failed = [this](const NetError& error) {
        stopWaiting();
        showEndText(error.code == NetError::NotConnectedToInternet ? "亲，好像未连接网络哦" : "网络连接不畅");
    };
    // Kept in a member so that Back and the destructor can leave it and a second call can see that
    // it is running.
    handOver_ = UserHandOver::start(userId, *key, self<UserContentViewController>(), std::move(answers));
}

void UserContentViewController::stopWaiting() {
    waitingView_->stopAnimating();
    waitingView_->setHidden(true);
}

void UserContentViewController::refused() {
    showEndText("登录失败，请重新登录");
}

// Static, and given everything it needs, because it also runs when the page is gone. Returns false
// only when the log-in could not be stored.
bool UserContentViewController::recordLogIn(const std::shared_ptr<AppContext>& context, const Pending& user,
                                            const Json& account) {
    const bool login = user.kind == Kind::Login;
    // A log-in like the others: the user's fields and key in one write, in place of whoever was logged
    // in, then recorded and announced once by the session (the favourites are asked for on hearing it).
    Json signedIn = account.is_object() ? account : Json::object();
    // stoll throws on text that is no number or does not fit; handOver has put the id through
    // isUserId before it gets here.
    signedIn["id"] = std::stoll(user.userId);
    // The service's own name wins; the one sent by the page only fills a gap.
    if (!jsonText(signedIn, "username")) signedIn["username"] = user.userName;
    // A failed write ends everything here: no event is counted, no data is asked for and the
    // configuration stays as it was.
    if (!context->session().logInWith(signedIn, user.key)) return false;
    AnalyticsClient::shared().event(login ? "login" : "register", login ? "loginSuccess" : "registerSuccess");
    InitDataRequest::start(context, user.key);
    const auto config = ApplicationConfig::read();
    // Written only when the file could be read and has no "login" entry yet. An unreadable file is
    // left alone, and so is an existing entry.
    if (config.state == ApplicationConfig::State::Readable && !config.dictionary.contains("login")) {
        ApplicationConfig::update(
            [&](Json& dictionary) {
                dictionary["login"] = "1";
                dictionary["loginName"] = user.userName;
                dictionary["userID"] = user.userId;
            },
            false);
    }
    return true;
}

// When the write failed, the page stays open and shows the reason; otherwise the dialog goes up
// and the page closes behind it.
void UserContentViewController::verified(Kind kind, bool recorded, const std::string& words) {
    if (!recorded) return showEndText(words);
    showDialog(words);
    leaveAfterRecording(kind);
}

void UserContentViewController::leaveAfterRecording(Kind kind) {
    auto nav = navigationController();
    // A registration goes back two screens, past the one that opened it. With four screens on the
    // stack the target is index 4 - 3 = 1, the second; with three it is the root. A shorter stack,
    // like a log-in, goes back in the usual way.
    if (kind == Kind::Register && nav && nav->viewControllers().size() >= 3) {
        const auto& stack = nav->viewControllers();
        nav->popToViewController(stack[stack.size() - 3], true);
        return;
    }
    ScreenBase::backAction();
}

// For callers without such a page. The context must already be owned by a shared pointer, or
// shared_from_this throws.
void UserContentViewController::reloadInitData(AppContext& context, const std::string& sessionKey) {
    InitDataRequest::start(context.shared_from_this(), sessionKey);
}

void UserContentViewController::webViewDidFinishLoad(WebView&) {
    waitingView_->stopAnimating();
    waitingView_->setHidden(true);
    // There may be no cache, and then nothing is saved.
    if (auto cache = context()->replies().shareCatch()) cache->saveInfo();
}

void UserContentViewController::didFailLoadWithError(WebView&, const NetError& error) {
    waitingView_->stopAnimating();
    waitingView_->setHidden(true);
    if (error.code == NetError::NotConnectedToInternet) {
        auto& share = context()->settings();
        // The reader has been told already, here or by the InitData request, so the failure passes
        // silently.
        if (share.warnIsNotConnected()) return;
        share.setWarnIsNotConnected(true);
        showDialog("亲，好像未连接网络哦");
    } else if (error.code != WebView::kCannotShowURL) {
        showDialog("网络连接不畅");
    }
}

}  // namespace paperlark
