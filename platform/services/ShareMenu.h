#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What one share carries.
struct ShareContent {
    std::string url;
    std::string title;
    std::string description;
    std::string pictureUrl;
    bool hasPicture = false;  // a thumbnail picture goes along
};

// What the screen that shows the menu hears back, on the main loop.
struct ShareListeners {
    std::function<void()> cancel;
    std::function<void(int code, const std::string& message)> failure;
    std::function<void()> result;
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
    void show(const ShareContent& content, ShareListeners listeners = {});
    // How the user's share of the last shown menu ended (the stand-in's way to answer); the
    // matching listener runs on the main loop. False when no menu waits for an answer.
    enum class Outcome { Cancel, Failure, Result };
    bool answer(Outcome outcome, int code = 0, const std::string& message = {});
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
    std::optional<ShareListeners> waiting_;
    std::vector<std::string> handled_;
};

}  // namespace platform
