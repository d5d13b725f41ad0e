#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// What one share carries.
struct ShareContent {
    std::string url;
    std::string title;
    std::string description;
    std::string pictureUrl;
};

// The outside social-share menu, as a recording stand-in. Its targets come in a fixed order; the
// WeChat application id is registered before the menu is shown; URLs coming back from the social
// applications are handed to it, and it claims those whose scheme belongs to one of its targets.
class ShareMenu {
public:
    static const std::vector<std::string>& targets();  // "sinaweibo", "qqweibo", "email", "sms", ...

    static ShareMenu& shared();
    void reset();

    void registerWeChatAppId(const std::string& appId);
    std::string weChatAppId() const;
    void show(const ShareContent& content);
    // True when url returns from one of the targets (schemes "wx<appid>", "sinaweibosso", "tencent",
    // "QQ"); such URLs are recorded.
    bool handleOpenURL(const std::string& url);

    std::vector<ShareContent> shown() const;
    std::vector<std::string> handledURLs() const;

private:
    ShareMenu() = default;

    mutable std::mutex mutex_;
    std::string weChatAppId_;
    std::vector<ShareContent> shown_;
    std::vector<std::string> handled_;
};

}  // namespace platform
