/*
 * Lays the settings rows out once, then keeps them in step with the login state: reloadTheView
 * hides the account rows and moves the two switches, and it runs at load, on a login change and
 * after a log-out. Both switches treat selected as off, and their actions flip the button before
 * storing the setting from its new state. Rows that open another screen check the network first.
 * Logging out goes through a question whose answer comes back in clickedButtonAtIndex.
 */
#include "library/NewSettingViewController.h"

#include <cstdio>

#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/data/URLCache.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "library/MeRows.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace paperlark {

using platform::Color;

std::shared_ptr<NewSettingViewController> NewSettingViewController::init(AppContext& context) {
    auto page = make<NewSettingViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

void NewSettingViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("设置");
    auto root = view();
    root->setBackgroundColor(Color::fromHex(MeRows::kPageBackground));
    addBackButton();
    const float w = root->bounds().size.width;
    const float h = MeRows::kRowHeight;
    auto weak = weakSelf<NewSettingViewController>();
    // Turns a member function into a row callback. It holds the page weakly, since the page owns
    // its rows and a strong pointer would keep both alive.
    auto run = [weak](void (NewSettingViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };

    float y = 10;
    dropView_ = MeRows::row({0, y, w, h}, "清除缓存", weak, run(&NewSettingViewController::dropAction));
    // y is advanced inside the frame's braces, which are evaluated left to right, so a row's place
    // depends on the statements before it. With h as the row height, the tops from the cache row
    // down are 10, 11 + h, 21 + 2h, 31 + 3h, 32 + 4h and, for log-out, 42 + 5h.
    interestView_ =
        MeRows::row({0, y += h + 1, w, h}, "我的兴趣专科", weak, run(&NewSettingViewController::interestAction));
    interestView_->setAccessibilityLabel("我的兴趣专科");
    changePasswordView_ =
        MeRows::row({0, y += h + 10, w, h}, "修改密码", weak, run(&NewSettingViewController::changePasswordAction));
    changePasswordView_->setAccessibilityLabel("修改密码");
    // toggleRow hands the switch back through its button argument, so the label and action of
    // saveButton_ can be attached only after this call.
    saveView_ = MeRows::toggleRow({0, y += h + 10, w, h}, "非WiFi网络下载图片", saveButton_);
    saveView_->setAccessibilityLabel("非WiFi网络下载图片");
    sendMessageView_ = MeRows::toggleRow({0, y += h + 1, w, h}, "接收推送消息", sendMessageButton_, true);
    sendMessageView_->setAccessibilityLabel("接收推送消息");
    saveButton_->setAccessibilityLabel("非WiFi网络下载图片开关");
    sendMessageButton_->setAccessibilityLabel("接收推送消息开关");
    quiteView_ = MeRows::row({0, y + h + 10, w, h}, "退出登录", weak, run(&NewSettingViewController::quiteAction));
    quiteView_->setAccessibilityLabel("退出登录");
    for (const auto& row : {dropView_, changePasswordView_, saveView_, sendMessageView_, interestView_, quiteView_})
        root->addSubview(row);
    saveButton_->addAction(weak, &NewSettingViewController::saveAction);
    sendMessageButton_->addAction(weak, &NewSettingViewController::sendMessageAction);

    // The rows must all exist by now, as reloadTheView uses them without a null check. The login
    // callback is registered later for the same reason.
    reloadTheView();
    // The rows follow the reader, whatever changed who it is (a key found dead, say).
    Session::onLoginChanged(weak, [weak] {
        if (auto self = weak.lock()) self->reloadTheView();
    });
    auto& share = context()->settings();
    // The two settings have opposite senses: this button is selected when isLoadImageOn3G() is
    // false, the next one when isGetMessage() is true. The actions write them back in the same
    // senses.
    saveButton_->setSelected(!share.isLoadImageOn3G());
    sendMessageButton_->setSelected(share.isGetMessage());
}

// Can be repeated freely: the switches are placed from rows that never move, not from their own
// last position, so the shifts do not add up.
void NewSettingViewController::reloadTheView() {
    const bool in = context()->session().isLoggedIn();
    changePasswordView_->setHidden(!in);
    quiteView_->setHidden(!in);
    interestView_->setHidden(!in);
    // Logged out, the switches move up into the rows of the reader's own.
    const float h = MeRows::kRowHeight;
    // Logged in, the switches start below the password row, at 31 + 3h. Logged out, the first
    // takes the hidden interest row's place at 11 + h and the second follows at 12 + 2h.
    auto frame = in ? changePasswordView_->frame() : interestView_->frame();
    if (in) frame.origin.y += h + 10;
    saveView_->setFrame(frame);
    frame.origin.y += h + 1;
    sendMessageView_->setFrame(frame);
}

bool NewSettingViewController::needsNetwork() {
    if (context()->device().isConnect()) return true;
    showEndText(NTDataService::kOfflineMessage);
    return false;
}

// A megabyte counts as 1,000,000 bytes here. "%f" prints six decimals, so there are always at
// least four characters to keep: 12,345,678 bytes show as 12.3MB and 0 bytes as 0.00MB.
std::string NewSettingViewController::clearedText(std::uint64_t bytes) {
    const float megabytes = static_cast<float>(bytes) / 1000.0f / 1000.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(megabytes));
    return "缓存已清空" + std::string(text).substr(0, 4) + "MB";
}

void NewSettingViewController::dropAction() {
    // The lists and the read marks (closed, removed and reopened); the count is what really went.
    const std::uint64_t removed = ReadPlist().removeAllList(context()->replies().readMarks());
    URLCache::init()->removeAllCachedResponses();
    showEndText(clearedText(removed));
}

void NewSettingViewController::changePasswordAction() {
    if (!needsNetwork()) return;
    navigator()->push(self<platform::ViewController>(), ScreenTable::of(*context()).make(ScreenKind::kChangePassword),
                      true);
}

void NewSettingViewController::saveAction() {
    // Flipped first, because the next line stores what the new state means: a tap that selects the
    // button stores false.
    saveButton_->setSelected(!saveButton_->isSelected());
    context()->settings().setLoadImageOn3GWith(!saveButton_->isSelected());
}

void NewSettingViewController::sendMessageAction() {
    sendMessageButton_->setSelected(!sendMessageButton_->isSelected());
    auto& app = platform::Application::shared();
    // Selected means no push messages. A tap that selects the button unregisters the device and
    // stores true, which viewDidLoad later reads back as selected.
    const bool off = sendMessageButton_->isSelected();
    if (off) {
        app.unregisterForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(platform::RemoteNotificationBadge | platform::RemoteNotificationSound |
                                               platform::RemoteNotificationAlert);
    }
    context()->settings().setGetMessageWith(off);
}

void NewSettingViewController::interestAction() {
    if (!needsNetwork()) return;
    navigator()->push(self<platform::ViewController>(), ScreenTable::of(*context()).make(ScreenKind::kInterests), true);
}

// Only asks the question; the session stays as it is until clickedButtonAtIndex gets the answer.
void NewSettingViewController::quiteAction() {
    LoginFlows::askLogout(weakSelf<NewSettingViewController>());
}

void NewSettingViewController::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    // Button 1 confirms the log-out. Another button, or an alert with a different tag, changes
    // nothing.
    if (alert.tag() != LoginFlows::kLogoutTag || index != 1) return;
    // The record says logged out at once and every screen hears it; the device's fresh key comes in
    // the background, and what needs it waits for it.
    std::weak_ptr<NewSettingViewController> weak = weakSelf<NewSettingViewController>();
    // The page may be gone when the callback runs, hence the weak pointer.
    signOutOfSession(context()->session(), [weak] {
        if (auto page = weak.lock()) {
            page->showEndText(LoginFlows::kLoggedOut);
            page->reloadTheView();
        }
    });
}

}  // namespace paperlark
