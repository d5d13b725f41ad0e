#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ShareSheetDelegate;
class View;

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
    // The target's own response, as the target words it.
    std::function<void(const std::string& response)> result;
};

// The social-share menu. Shown, it draws a sheet over the key window with its targets in a fixed
// order and 取消. None of the social services can be reached from this machine: a tap on a target
// tells the user so and reports a cancelled share, never a success; 取消 (or Escape) reports a
// cancel too. Mail is the exception where the application hands addresses to the desktop
// (Application::usesDesktopOpener) and a desktop session runs: "邮件" opens a new message in the
// user's mail program (a mailto: address with the title as subject, the description and address as
// text) and reports a result ("email"), or a failure when the opener could not start. Every menu shown is recorded for
// tests, which can also answer it themselves. The WeChat application id is registered before the menu is shown; URLs
// coming back from the social applications are handed to it, and it claims those whose scheme belongs to one of its
// targets.
class ShareMenu {
public:
    static const std::vector<std::string>& targets();  // "sinaweibo", "qqweibo", "email", "sms", ...
    // The sheet's titles of the targets, in the same order ("新浪微博", ...).
    static const std::vector<std::string>& targetTitles();

    static ShareMenu& shared();
    void reset();

    void registerWeChatAppId(const std::string& appId);
    std::string weChatAppId() const;
    void show(const ShareContent& content, ShareListeners listeners = {});
    // How the user's share of the last shown menu ended (the stand-in's way to answer; the sheet
    // closes); the matching listener runs on the main loop with code and message (a result's message
    // is the target's response). False when no menu waits for an answer.
    enum class Outcome { Cancel, Failure, Result };
    bool answer(Outcome outcome, int code = 0, const std::string& message = {});
    // True when url returns from one of the targets (schemes "wx<appid>", "sinaweibosso", "tencent",
    // "QQ"); such URLs are recorded.
    bool handleOpenURL(const std::string& url);

    std::vector<ShareContent> shown() const;
    std::vector<std::string> handledURLs() const;

private:
    ShareMenu() = default;
    void showSheet();
    void closeSheet();
    // A tap on the sheet's button index.
    void chosen(int index);
    friend class ShareSheetDelegate;

    mutable std::mutex mutex_;
    std::string weChatAppId_;
    std::vector<ShareContent> shown_;
    std::optional<ShareListeners> waiting_;
    std::vector<std::string> handled_;
    // The sheet on show and what hears its taps (main thread).
    std::shared_ptr<View> sheet_;
    std::shared_ptr<ShareSheetDelegate> sheetDelegate_;
};

}  // namespace platform
