/*
 * Shows the share sheet, turns a tap on it into an outcome and passes that outcome to the
 * listeners of the last show(). The path runs from show() through the sheet and its delegate to
 * chosen(), which picks the outcome, and on to answer(), which posts the matching listener to the
 * main loop. A test can enter at answer() directly. The mutex guards the records and the waiting
 * listeners, while the sheet and its delegate are left to the main thread.
 */
#include "platform/services/ShareMenu.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopOpener.h"

namespace platform {

// Hears the sheet's taps for the menu.
class ShareSheetDelegate : public ActionSheetDelegate {
public:
    void clickedButtonAtIndex(ActionSheet&, int index) override { ShareMenu::shared().chosen(index); }
};

// Runs parallel to targetTitles(): a button's index selects from both lists, so an entry must be
// added, removed or moved in both. Index 2, for example, is "email" here and "邮件" there.
const std::vector<std::string>& ShareMenu::targets() {
    static const std::vector<std::string> list{"sinaweibo", "qqweibo",        "email",
                                               "sms",       "weixin_session", "weixin_timeline"};
    return list;
}

const std::vector<std::string>& ShareMenu::targetTitles() {
    static const std::vector<std::string> list{"新浪微博", "腾讯微博", "邮件", "短信", "微信好友", "微信朋友圈"};
    return list;
}

ShareMenu& ShareMenu::shared() {
    static ShareMenu menu;
    return menu;
}

// Waiting listeners are dropped without being called, and a sheet still on screen is let go of,
// not dismissed.
void ShareMenu::reset() {
    std::lock_guard guard(mutex_);
    weChatAppId_.clear();
    shown_.clear();
    handled_.clear();
    waiting_.reset();
    sheet_.reset();
    sheetDelegate_.reset();
}

void ShareMenu::registerWeChatAppId(const std::string& appId) {
    std::lock_guard guard(mutex_);
    weChatAppId_ = appId;
}

std::string ShareMenu::weChatAppId() const {
    std::lock_guard guard(mutex_);
    return weChatAppId_;
}

void ShareMenu::show(const ShareContent& content, ShareListeners listeners) {
    {
        std::lock_guard guard(mutex_);
        shown_.push_back(content);
        // A menu still waiting loses its listeners here without hearing an outcome. The lock ends
        // before the sheet work because answer() takes the same non-recursive mutex.
        waiting_ = std::move(listeners);
    }
    showSheet();
}

void ShareMenu::showSheet() {
    closeSheet();
    if (!sheetDelegate_) sheetDelegate_ = std::make_shared<ShareSheetDelegate>();
    auto sheet = ActionSheet::create("分享到", sheetDelegate_, "取消", "", targetTitles());
    // Nowhere to show it (no window): the menu only waits for an answer.
    if (sheet && sheet->showIn(nullptr)) sheet_ = sheet;
}

// Empties sheet_ before dismissing, so a call that comes back in during the dismissal finds no
// sheet. The explicit reset is needed because the cast can leave its source filled, for instance
// when it fails.
void ShareMenu::closeSheet() {
    auto sheet = std::dynamic_pointer_cast<ActionSheet>(std::move(sheet_));
    sheet_.reset();
    if (sheet && sheet->isVisible()) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
}

// Takes the sheet out of sheet_ first, so the closeSheet() inside answer() has nothing left to
// dismiss. The local copy is still needed to tell the cancel button from a target.
void ShareMenu::chosen(int index) {
    auto sheet = std::dynamic_pointer_cast<ActionSheet>(sheet_);
    sheet_.reset();
    const auto& titles = targetTitles();
    if (sheet && index != sheet->cancelButtonIndex() && index >= 0 && index < int(titles.size()) &&
        targets()[std::size_t(index)] == "email" && Application::shared().usesDesktopOpener() &&
        DesktopOpener::available()) {
        // Mail goes through the desktop's mail program: the content as a new message's subject and
        // text, and the screen hears the result.
        ShareContent content;
        {
            // Copied in a scope of its own, because answer() below locks the mutex again.
            std::lock_guard guard(mutex_);
            if (!shown_.empty()) content = shown_.back();
        }
        std::string text = content.description;
        // Description "D" and address "U" give "D\nU"; without a description the text is just "U",
        // with no blank first line.
        if (!content.url.empty()) text += (text.empty() ? "" : "\n") + content.url;
        if (Application::shared().openURL(DesktopOpener::mailtoAddress({}, content.title, text))) {
            answer(Outcome::Result, 0, "email");
            return;
        }
        answer(Outcome::Failure, -1, "邮件程序无法打开");
        return;
    }
    // Also takes "email" when the desktop opener is not in use or not available. The alert does
    // not end the method: control goes on to the cancel below, as it does for the cancel button
    // and an index out of range.
    if (sheet && index != sheet->cancelButtonIndex() && index >= 0 && index < int(titles.size())) {
        // No social service is reachable from here: the user hears so, the screen hears a cancel.
        auto alert = AlertView::create(
            "无法分享", "这台电脑无法连接" + titles[std::size_t(index)] + "，内容没有分享出去。", {}, "好");
        if (alert) alert->show();
    }
    answer(Outcome::Cancel);
}

// Moves the listeners out under the lock, so one show() gets at most one answer and a second call
// returns false.
bool ShareMenu::answer(Outcome outcome, int code, const std::string& message) {
    ShareListeners listeners;
    {
        std::lock_guard guard(mutex_);
        if (!waiting_) return false;
        listeners = std::move(*waiting_);
        waiting_.reset();
    }
    // The mutex does not cover sheet_, so it is touched here on the main thread alone.
    if (RunLoop::main().isMainThread()) closeSheet();
    // The closure owns the listeners and runs without the lock, so a listener may show the menu
    // again. An empty listener is skipped, and the call still counts as answered.
    RunLoop::main().post([listeners = std::move(listeners), outcome, code, message] {
        switch (outcome) {
            case Outcome::Cancel:
                if (listeners.cancel) listeners.cancel();
                break;
            case Outcome::Failure:
                if (listeners.failure) listeners.failure(code, message);
                break;
            case Outcome::Result:
                if (listeners.result) listeners.result(message);
                break;
        }
    });
    return true;
}

bool ShareMenu::handleOpenURL(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    std::lock_guard guard(mutex_);
    // "sinaweibosso" and the WeChat id must match the whole scheme, while "tencent" and "QQ" are
    // prefixes: "tencent123:" is claimed, "sinaweibosso2:" is not. Case matters. With no id
    // registered, no scheme counts as WeChat's.
    bool ours = scheme == "sinaweibosso" || scheme.rfind("tencent", 0) == 0 || scheme.rfind("QQ", 0) == 0 ||
                (!weChatAppId_.empty() && scheme == weChatAppId_);
    if (ours) handled_.push_back(url);
    return ours;
}

std::vector<ShareContent> ShareMenu::shown() const {
    std::lock_guard guard(mutex_);
    return shown_;
}

std::vector<std::string> ShareMenu::handledURLs() const {
    std::lock_guard guard(mutex_);
    return handled_;
}

}  // namespace platform
