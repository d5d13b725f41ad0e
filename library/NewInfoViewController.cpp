#include "library/NewInfoViewController.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/screens/KeyWait.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "library/NewMoreViewController.h"
#include "library/NewSettingViewController.h"
#include "library/VersionCompare.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using platform::Color;
using platform::Json;

namespace {
// The tag of the dialog that offers a newer version from the store.
constexpr int kUpdateTag = -11111;
constexpr float kHeaderHeight = 90;
constexpr float kGap = 10;

// Answers the update dialog on its own: the dialog may come after the page that asked has closed.
struct StorePageOpener : platform::AlertViewDelegate {
    void clickedButtonAtIndex(platform::AlertView&, int index) override {
        if (index == 1) platform::Application::shared().openURL(VersionCheckUpdate::storePageURL());
    }
};
}  // namespace

std::shared_ptr<NewInfoViewController> NewInfoViewController::init(AppContext& context) {
    auto page = make<NewInfoViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

std::shared_ptr<platform::Button> NewInfoViewController::addRow(float y, const std::string& title,
                                                                void (NewInfoViewController::*action)()) {
    const float w = view()->bounds().size.width;
    auto weak = weakSelf<NewInfoViewController>();
    auto button = MeRows::row({0, y, w, MeRows::kRowHeight}, title, weak, [weak, action] {
        if (auto self = weak.lock()) ((*self).*action)();
    });
    scrollView_->addSubview(button);
    return button;
}

void NewInfoViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("我");
    auto root = view();
    root->setBackgroundColor(Color::fromHex(MeRows::kPageBackground));
    addBackButton();
    const float w = root->bounds().size.width;
    auto weak = weakSelf<NewInfoViewController>();
    // The header follows every change of who is logged in, wherever it was made; a page under others
    // redraws when it shows again.
    Session::onLoginChanged(weak, [weak] {
        if (auto page = weak.lock(); page && page->view()->window()) page->reloadTheView();
    });
    // So does every change of the user's own fields (a save answered after its screen was left).
    Session::onUserChanged(weak, [weak] {
        if (auto page = weak.lock(); page && page->view()->window()) page->reloadTheView();
    });

    scrollView_ = platform::ScrollView::create(root->bounds());
    scrollView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    root->addSubview(scrollView_);

    // Logged-out header: log-in and registration.
    loadView_ = platform::View::create({0, kGap, w, kHeaderHeight});
    loadView_->setAccessibilityLabel("登录提示");
    loadView_->setBackgroundColor(Color::white());
    auto hint = platform::Label::create({15, 10, w - 30, 20});
    hint->setText("登录后可同步收藏与关注");
    hint->setFont(platform::Font::systemFontOfSize(13));
    hint->setTextColor(Color::fromHex("#AAAAAA"));
    loadView_->addSubview(hint);
    const float buttonWidth = (w - 45) / 2;
    loginButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    loginButton_->setFrame({15, 38, buttonWidth, 40});
    loginButton_->setBackgroundColor(Color::fromHex("#DDDDDD"));
    loginButton_->setTitle("登录", platform::StateNormal);
    loginButton_->setTitleColor(Color::fromHex("#333333"), platform::StateNormal);
    loginButton_->addAction(weak, &NewInfoViewController::loginAction);
    loadView_->addSubview(loginButton_);
    registerButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    registerButton_->setFrame({30 + buttonWidth, 38, buttonWidth, 40});
    registerButton_->setBackgroundColor(Color::fromHex("#AE2C27"));
    registerButton_->setTitle("注册", platform::StateNormal);
    registerButton_->setTitleColor(Color::white(), platform::StateNormal);
    registerButton_->addAction(weak, &NewInfoViewController::registerAction);
    loadView_->addSubview(registerButton_);
    scrollView_->addSubview(loadView_);

    // Logged-in header: badge, name and place; a tap opens the profile.
    messageView_ = platform::View::create({0, kGap, w, kHeaderHeight});
    messageView_->setAccessibilityLabel("个人信息");
    messageView_->setBackgroundColor(Color::white());
    userImage_ = platform::ImageView::create({15, 15, 60, 60});
    messageView_->addSubview(userImage_);
    tureNameLabel_ = platform::Label::create({90, 20, w - 110, 24});
    tureNameLabel_->setAccessibilityLabel("姓名");
    tureNameLabel_->setFont(platform::Font::boldSystemFontOfSize(17));
    tureNameLabel_->setTextColor(Color::fromHex("#AE2C27"));
    messageView_->addSubview(tureNameLabel_);
    whereLabel_ = platform::Label::create({90, 48, w - 110, 20});
    whereLabel_->setAccessibilityLabel("单位");
    whereLabel_->setFont(platform::Font::systemFontOfSize(13));
    whereLabel_->setTextColor(Color::fromHex("#666666"));
    messageView_->addSubview(whereLabel_);
    auto tap = platform::TapGestureRecognizer::create(weak, [weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->imageAction();
    });
    messageView_->addGestureRecognizer(tap);
    scrollView_->addSubview(messageView_);

    float y = kGap + kHeaderHeight + kGap;
    addRow(y, "设置", &NewInfoViewController::settingAction);
    addRow(y += MeRows::kRowHeight + 1, "我的兴趣专科", &NewInfoViewController::interestAction);
    y += MeRows::kRowHeight + kGap;
    addRow(y, "产品反馈", &NewInfoViewController::feedbackAction);
    addRow(y += MeRows::kRowHeight + 1, "推荐给好友", &NewInfoViewController::moreAppAction);
    auto update = addRow(y += MeRows::kRowHeight + 1, "检查更新", &NewInfoViewController::updataAppAction);
    updataAppLabel_ = platform::Label::create({w - 180, 0, 145, MeRows::kRowHeight});
    updataAppLabel_->setAccessibilityLabel("版本");
    updataAppLabel_->setTextAlignment(platform::TextAlignment::Right);
    updataAppLabel_->setFont(platform::Font::systemFontOfSize(13));
    updataAppLabel_->setUserInteractionEnabled(false);
    update->addSubview(updataAppLabel_);
    addRow(y += MeRows::kRowHeight + 1, "更多", &NewInfoViewController::moreAction);
    y += MeRows::kRowHeight + kGap;

    quiteView_ = platform::View::create({0, y, w, MeRows::kRowHeight});
    quiteView_->setAccessibilityLabel("退出登录");
    quiteButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    quiteButton_->setFrame({0, 0, w, MeRows::kRowHeight});
    quiteButton_->setBackgroundColor(Color::white());
    quiteButton_->setTitle("退出登录", platform::StateNormal);
    quiteButton_->setTitleColor(Color::fromHex("#AE2C27"), platform::StateNormal);
    quiteButton_->addAction(weak, &NewInfoViewController::quiteAction);
    quiteView_->addSubview(quiteButton_);
    scrollView_->addSubview(quiteView_);
    scrollView_->setContentSize({0, quiteView_->frame().origin.y + quiteView_->frame().size.height + 20});

    // The version row says what the last check found; a check made here shows on the next opening.
    if (context()->settings().isHaveNewVersion()) {
        updataAppLabel_->setText("有新版本");
        updataAppLabel_->setTextColor(Color::fromHex("#AE2C27"));
    } else {
        updataAppLabel_->setText("当前版本：" + platform::Bundle::main().shortVersion());
        updataAppLabel_->setTextColor(Color::fromHex("#AAAAAA"));
    }
}

void NewInfoViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    reloadTheView();
}

void NewInfoViewController::reloadTheView() {
    if (!isViewLoaded()) return;
    auto& current = context()->session();
    const bool loggedIn = current.isLoggedIn();
    loadView_->setHidden(loggedIn);
    messageView_->setHidden(!loggedIn);
    quiteView_->setHidden(!loggedIn);
    // A question of an earlier reload still under way is not heard any more.
    typeQuestion_ = std::make_shared<int>(0);
    if (!loggedIn) {
        showUserImage(0);
        return;
    }
    // The badge by the user's type, which the user centre may ask the server for: the page goes on
    // meanwhile, and the badge shows once the answer is there.
    if (userImageName_.empty()) showUserImage(0);
    auto weak = weakSelf<NewInfoViewController>();
    current.whenUserTypeKnown(typeQuestion_, [weak](long long type) {
        if (auto page = weak.lock()) page->showUserImage(type);
    });
    tureNameLabel_->setText(current.getUserTrueName().value_or(""));
    tureNameLabel_->setTextColor(Color::fromHex("#AE2C27"));
    whereLabel_->setText(current.getUserHospitalOrUniversity().value_or(""));
}

void NewInfoViewController::showUserImage(long long type) {
    userImageName_ = "pic_bar_user_n.png";
    if (type == 100) userImageName_ = "pic_bar_user_yxs.png";
    if (type == 200) userImageName_ = "pic_bar_user_ys.png";
    userImage_->setImage(ViewEnvironment::imageNamed(userImageName_));
}

bool NewInfoViewController::needsNetwork() {
    if (context()->device().isConnect()) return true;
    showEndText(NTDataService::kOfflineMessage);
    return false;
}

void NewInfoViewController::pushKind(const std::string& kind, const Json& args) {
    navigator()->push(self<platform::ViewController>(), ScreenTable::of(*context()).make(kind, args), true);
}

void NewInfoViewController::imageAction() {
    if (!needsNetwork()) return;
    // Asked of the user centre, which asks the server when the device holds no final type: an identity
    // chosen elsewhere opens its profile although the header does not show it yet. The page waits for
    // the answer without holding the main thread; Back leaves it, and the answer is dropped.
    auto weak = weakSelf<NewInfoViewController>();
    LoginFlows::whenUserTypeKnown(self(), [weak](long long type) {
        auto page = weak.lock();
        if (!page) return;
        if (type == 200) page->pushKind(ScreenKind::kDoctorProfile);
        if (type == 100) page->pushKind(ScreenKind::kStudentProfile);
    });
}

void NewInfoViewController::settingAction() {
    navigator()->push(self<platform::ViewController>(), NewSettingViewController::init(*context()), true);
}

void NewInfoViewController::feedbackAction() {
    if (!needsNetwork()) return;
    // The address carries the login key: a device without one waits for its registration, the page
    // showing that it waits and staying usable (Back leaves it, and nothing opens then).
    auto weak = weakSelf<NewInfoViewController>();
    KeyWait::whenKeyReady(self(), [weak](const std::string& key) {
        auto page = weak.lock();
        if (!page) return;
        const std::string address = platform::Settings::shared().staticPageHost() + "/feedback2.html?" +
                                    "sessionKey=" + platform::percentEscape(key);
        page->navigator()->openServicePage(page->self<platform::ViewController>(), address, "产品反馈");
    });
}

void NewInfoViewController::moreAppAction() {
    auto& menu = platform::ShareMenu::shared();
    const std::string configured = platform::Settings::shared().text("meWeChatAppId");
    menu.registerWeChatAppId(configured.empty() ? platform::Settings::shared().weChatAppId() : configured);
    platform::ShareContent content;
    content.url = platform::Settings::shared().host("downloadPageHost") + "/products/mobileDownload_wx.html";
    content.title = "MorvenleafPaperlark";
    content.description =
        "分享一个医学资料库给你，它可以查药典，看指南，读图书，还有许多检验手册和计量工具，非常推荐你用哦。下载地址：";
    platform::ShareListeners listeners;
    listeners.cancel = [] { platform::Log::line("OnCancel: share is cancelled"); };
    listeners.failure = [](int code, const std::string& message) {
        platform::Log::line("OnFailure: " + std::to_string(code) + "  " + message);
    };
    listeners.result = [](const std::string& response) { platform::Log::line("OnResult: " + response); };
    menu.show(content, listeners);
}

void NewInfoViewController::updataAppAction() {
    if (!needsNetwork()) return;
    // Held until the check ends: a result after the page closed is still recorded and its dialog shown.
    VersionCheckUpdate::init()->checkUpdatesVersionWithDelegate(
        std::static_pointer_cast<VersionCheckUpdateDelegate>(self<NewInfoViewController>()));
}

void NewInfoViewController::moreAction() {
    navigator()->push(self<platform::ViewController>(), NewMoreViewController::init(*context()), true);
}

void NewInfoViewController::loginAction() {
    if (!needsNetwork()) return;
    if (context()->session().isCanSSO())
        pushKind(ScreenKind::kSSOLogin);
    else
        pushKind(ScreenKind::kLogin, {{"isNeedBack", true}});
}

void NewInfoViewController::registerAction() {
    if (!needsNetwork()) return;
    pushKind(ScreenKind::kRegister);
}

void NewInfoViewController::interestAction() {
    if (!needsNetwork()) return;
    pushKind(ScreenKind::kInterests);
}

void NewInfoViewController::quiteAction() {
    LoginFlows::askLogout(weakSelf<NewInfoViewController>());
}

void NewInfoViewController::backAction() {
    auto navigation = navigationController();
    if (!navigation) {
        ScreenBase::backAction();
        return;
    }
    auto me = self<platform::ViewController>();
    auto nav = navigator();
    platform::Animation::transition(navigation->view(), 0.5, platform::ViewTransition::FlipFromLeft,
                                    [&] { nav->pop(me, false); });
}

void NewInfoViewController::urlVersionCheckUpdateDidFinishLoadingDidSuccessWithData(VersionCheckUpdate&,
                                                                                    const Json& reply) {
    auto& share = context()->settings();
    const std::string installed = platform::Bundle::main().shortVersion();
    if (!reply.is_object() || !reply.contains("results") || !reply["results"].is_array()) {
        // An answer that is not the store's: nothing is known, so the stored finding stays.
        showEndText(NTDataService::kFailureMessage);
        return;
    }
    std::optional<std::string> store;
    for (const auto& entry : reply["results"]) store = platform::jsonText(entry, "version");
    if (store && isNewerVersion(*store, installed)) {
        share.writeVersionWith(true);
        // Answered without the page, which may have closed while the check ran.
        static const auto storeOpener = std::make_shared<StorePageOpener>();
        auto alert =
            platform::AlertView::create("当前版本" + installed, "有新版本", storeOpener, "知道了", {"版本更新"});
        alert->setTag(kUpdateTag);
        alert->show();
        return;
    }
    share.writeVersionWith(false);
    showEndText("已经是最新版本了");
}

void NewInfoViewController::urlVersionCheckUpdateDidFinishLoadingDidFailWithError(VersionCheckUpdate&,
                                                                                  const platform::NetError& error) {
    showEndText(error.code == platform::NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage
                                                                         : NTDataService::kFailureMessage);
}

void NewInfoViewController::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    if (index != 1) return;
    if (alert.tag() == kUpdateTag) {
        platform::Application::shared().openURL(VersionCheckUpdate::storePageURL());
    } else if (alert.tag() == LoginFlows::kLogoutTag) {
        // The record says logged out at once and every screen hears it; the device's fresh key comes in
        // the background, and what needs it waits for it.
        std::weak_ptr<NewInfoViewController> weak = weakSelf<NewInfoViewController>();
        signOutOfSession(context()->session(), [weak] {
            if (auto page = weak.lock()) {
                page->showEndText(LoginFlows::kLoggedOut);
                page->reloadTheView();
            }
        });
    }
}

// The session announces and records the log-in; the header follows it through its observer.
void NewInfoViewController::UserInfoSucceedwithData(const Json&, int) {}

}  // namespace paperlark
