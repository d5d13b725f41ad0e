#include "platform/services/ShareMenu.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

const std::vector<std::string>& ShareMenu::targets() {
    static const std::vector<std::string> list{"sinaweibo", "qqweibo", "email", "sms", "weixin_session",
                                               "weixin_timeline"};
    return list;
}

ShareMenu& ShareMenu::shared() {
    static ShareMenu menu;
    return menu;
}

void ShareMenu::reset() {
    std::lock_guard guard(mutex_);
    weChatAppId_.clear();
    shown_.clear();
    handled_.clear();
    waiting_.reset();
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
    std::lock_guard guard(mutex_);
    shown_.push_back(content);
    waiting_ = std::move(listeners);
}

bool ShareMenu::answer(Outcome outcome, int code, const std::string& message) {
    ShareListeners listeners;
    {
        std::lock_guard guard(mutex_);
        if (!waiting_) return false;
        listeners = std::move(*waiting_);
        waiting_.reset();
    }
    RunLoop::main().post([listeners = std::move(listeners), outcome, code, message] {
        switch (outcome) {
        case Outcome::Cancel:
            if (listeners.cancel) listeners.cancel();
            break;
        case Outcome::Failure:
            if (listeners.failure) listeners.failure(code, message);
            break;
        case Outcome::Result:
            if (listeners.result) listeners.result();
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
