#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/web/WebView.h"

namespace paperlark {

class UserHandOver;

// The in-app page of the service's own pages that can sign a user in or register one (the translation
// of a selected passage opens it). Pages from the static-page host call into the application through
// "objc://" addresses: setLogin and setRegister hand over a user (name, id, enciphered login key), a way
// in checked with the user service before anything is recorded (UserHandOver). The check goes to its end
// when the page is left: its log-in is recorded all the same and told over the window. The other calls
// open links in the system browser, record an event or close the page.
class UserContentViewController : public ScreenBase, public platform::WebViewDelegate {
public:
    PAPERLARK_SCREEN(UserContentViewController)
    static std::shared_ptr<UserContentViewController> init(AppContext& context);

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) { url_ = url; }

    void backAction() override;
    void linkAction(const std::string& url);
    // A user handed over by the page: user id, user name, enciphered login key.
    void setLogin(const std::string& userId, const std::string& userName, const std::string& key);
    void setRegister(const std::string& userId, const std::string& userName, const std::string& key);
    // The user's data after a log-in (favourites, advertisements, launch pictures), applied to the
    // application's context whether or not the page is still there.
    static void reloadInitData(AppContext& context, const std::string& sessionKey);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::NetError& error) override;

    ~UserContentViewController() override;

protected:
    explicit UserContentViewController(AppContext& context) : ScreenBase(context) {}

private:
    enum class Kind { Login, Register };
    struct Pending {
        Kind kind;
        std::string userId, userName, key;
    };
    void handOver(Kind kind, const std::string& userId, const std::string& userName, const std::string& sealedKey);
    void stopWaiting();
    // The log-in of a user the service confirmed (account: the user object it answered for the key),
    // recorded whether or not the page is still there; false when the device could not keep it.
    static bool recordLogIn(const std::shared_ptr<AppContext>& context, const Pending& user,
                            const platform::Json& account);
    // The page still on show: words said (the greeting, or why the log-in was not kept), then left.
    void verified(Kind kind, bool recorded, const std::string& words);
    void refused();
    void leaveAfterRecording(Kind kind);
    void bridge(platform::WebView& webView, const std::string& url);

    std::string url_;
    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<platform::ActivityIndicator> waitingView_;
    std::shared_ptr<UserHandOver> handOver_;
};

}  // namespace paperlark
